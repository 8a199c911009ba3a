#!/usr/bin/env bash
# memcheck.sh <valgrind> <quorlance> <example dir>: runs the worked example,
# with 5 configurations instead of 50, under memcheck. Any memory error or
# leak fails; the summary lines are printed either way.
set -euo pipefail
valgrind=$1
bin=$2
example=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The inputs only: a run there before leaves its outputs beside them.
cp "$example"/*.inp "$example"/*.dat "$work"/
cd "$work"
control=$(ls ./*.inp)
sed -i 's/^50 /5  /' "$control"
grep -q '^5  ' "$control" || { echo "configuration line not found in $control"; exit 1; }
status=0
"$valgrind" --tool=memcheck --error-exitcode=99 --leak-check=full --show-leak-kinds=definite,indirect,possible \
  --errors-for-leak-kinds=definite,indirect,possible --log-file=memcheck.log \
  "$bin" "$control" 2>run.stderr || status=$?
grep -E 'ERROR SUMMARY|total heap usage|in use at exit|definitely lost|indirectly lost|possibly lost|still reachable|All heap blocks' memcheck.log | sed 's/^==[0-9]*== //'
if [ "$status" -ne 0 ]; then
  echo "exit status $status"
  cat memcheck.log
  exit 1
fi
