#!/usr/bin/env bash
# Runs one reference case: copies its input/ into a fresh directory, runs the
# program there with the case's args (and any further arguments given here,
# which must not change a byte), and compares every file of expected/
# (stderr.txt and exit.txt included) byte for byte.
set -u
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")  # the run happens elsewhere
case_dir=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -d "$case_dir/input" ] && cp -r "$case_dir/input/." "$work/"
chmod -R u+w "$work"
args=""
[ -f "$case_dir/args" ] && args=$(cat "$case_dir/args")
(
  cd "$work" || exit 1
  # shellcheck disable=SC2086  # args are split on blanks on purpose
  timeout 120 "$bin" $args "$@" 2>stderr.txt </dev/null
  echo $? >exit.txt
)
status=0
for f in "$case_dir"/expected/*; do
  name=$(basename "$f")
  if ! cmp -s "$f" "$work/$name"; then
    echo "differs: $name"
    if [ -f "$work/$name" ]; then
      diff <(cat -A "$f") <(cat -A "$work/$name") | head -20
    else
      echo "  (not written)"
    fi
    status=1
  fi
done
# No file beyond the expected ones may appear.
for f in "$work"/*; do
  name=$(basename "$f")
  [ -e "$case_dir/expected/$name" ] || [ -e "$case_dir/input/$name" ] || { echo "unexpected file: $name"; status=1; }
done
exit $status
