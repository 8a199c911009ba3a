#!/usr/bin/env bash
# Fails when the run library has a symbol in a writable data section
# (.data, .bss and their thread-local forms; .data.rel.ro is read-only once
# relocated): a run's state belongs in its objects, never in globals.
set -euo pipefail
library=$1
# Symbols the toolchain writes into the library on its own, with the reason
# (shell patterns):
allowed=(
  # pointers that the exception tables use to reach the personality routine
  # and the type of each catch clause; relocated at load, never written
  'DW.ref.*'
)
found=$(objdump -t "$library" |
  awk '$0 ~ /[ \t]\.(data|bss|tdata|tbss)([. \t]|$)/ && $0 !~ /\.data\.rel\.ro/ && $NF !~ /^\./ {print $NF}' |
  sort -u)
status=0
for symbol in $found; do
  ok=0
  for a in "${allowed[@]}"; do
    # shellcheck disable=SC2053  # a pattern on purpose
    [[ "$symbol" == $a ]] && ok=1
  done
  if [ $ok -eq 0 ]; then
    echo "writable global in the run library: $(c++filt "$symbol")"
    status=1
  fi
done
[ $status -eq 0 ] && echo "no writable globals in $(basename "$library")"
exit $status
