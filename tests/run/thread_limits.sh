#!/usr/bin/env bash
# When the system refuses a thread: every thread's stack is made larger
# (RLIMIT_STACK) than the address space allowed (RLIMIT_AS), so that no
# thread can start while the process itself runs. The stream thread then
# gives way to the run's own thread, with the same bytes; the replicas and
# the report's workers end the command with a message and status 1, nothing
# written; nothing aborts.
# Usage: thread_limits.sh QUORLANCE QUORLANCE_REPORT|- SOURCE_DIR
set -uo pipefail
program=$1
report=$2
source=$3
command -v prlimit >/dev/null || { echo "no prlimit (util-linux): skipped"; exit 77; }
limits=(prlimit --as=2000000000 --stack=4000000000)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }
fresh() {
  rm -rf "$work/run" && mkdir "$work/run"
  for f in protease.inp positions.dat distances.dat; do cp "$source/examples/protease/$f" "$work/run/"; done
}
files() { (cd "$work/run" && ls | tr '\n' ' '); }
inputs="distances.dat positions.dat protease.inp "

# The replicas cannot start their threads: status 1, a message, no file.
fresh
(cd "$work/run" && "${limits[@]}" "$program" --replicas 3 --threads 3 protease.inp 2>"$work/err")
code=$?
[ "$code" -eq 1 ] || fail "replicas: exit status $code, expected 1"
grep -q "ERROR:  Could not start 3 threads for the replicas (Resource temporarily unavailable)" "$work/err" ||
  fail "replicas: no message: $(tail -3 "$work/err")"
[ "$(files)" = "$inputs" ] || fail "replicas wrote files: $(files)"

# The stream thread gives way: the same bytes as the reference run.
case_dir="$source/tests/golden/protease_all_switches"
rm -rf "$work/run" && mkdir "$work/run" && cp -r "$case_dir/input/." "$work/run/"
(cd "$work/run" && "${limits[@]}" "$program" --stream-thread on $(cat "$case_dir/args") 2>stderr.txt)
code=$?
[ "$code" -eq 0 ] || fail "stream thread: exit status $code"
for f in "$case_dir"/expected/*; do
  name=$(basename "$f")
  [ "$name" = exit.txt ] && continue
  cmp -s "$f" "$work/run/$name" || fail "stream thread: $name differs from the reference run"
done
# So do the stream threads of replicas run on the caller's thread.
fresh
(cd "$work/run" && "${limits[@]}" "$program" --replicas 2 --threads 1 --stream-thread on protease.inp 2>/dev/null)
code=$?
[ "$code" -eq 0 ] || fail "replicas on one thread: exit status $code"

if [ "$report" != "-" ]; then
  fresh
  (cd "$work/run" && "$program" protease.inp 2>/dev/null) || fail "the run for the report failed"
  before=$(files)
  (cd "$work/run" && "${limits[@]}" "$report" --threads 4 protease.inp >"$work/out" 2>"$work/err")
  code=$?
  [ "$code" -eq 1 ] || fail "report: exit status $code, expected 1"
  grep -q "quorlance-report: cannot start a worker thread (Resource temporarily unavailable)" "$work/err" ||
    fail "report: no message: $(tail -3 "$work/err")"
  [ ! -s "$work/out" ] || fail "report: a summary was printed"
  [ "$(files)" = "$before" ] || fail "report wrote files: $(files)"
  (cd "$work/run" && "${limits[@]}" "$report" --threads 1 protease.inp >/dev/null 2>&1) ||
    fail "report on one thread failed under the limits"
fi
[ $status -eq 0 ] && echo "no thread could start: the same bytes, or status 1 with a message; no abort"
exit $status
