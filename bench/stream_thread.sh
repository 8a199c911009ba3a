#!/usr/bin/env bash
# The stream thread's automatic choice, side by side and interleaved:
#
#   bench/stream_thread.sh BUILD [OLD_BUILD] [ROUNDS]
#
# 1. idle: the 399-label, 20-model job on the CPUs $IDLE_CPUS (default 0,1),
#    --stream-thread auto (the default), on and off, and OLD_BUILD's quorlance
#    (a build from before the stream thread) when given;
# 2. loaded: the same job while busy loops (started and stopped here) occupy
#    every CPU of the machine but the first of $IDLE_CPUS: auto, on and off;
# 3. replicas: --replicas $REPLICAS (default 8 and 24) of the 36-label,
#    100-model network with --stream-thread off, --threads 8 against
#    --threads 1, on the CPUs $REPLICA_CPUS (default 0-7).
#
# Each round runs every variant of a case once, in turn (the order reversed
# every other round), so that a change of the machine's load touches them
# all. Printed per variant: the median wall time and its range, the CPU time
# per wall second (about 1 without a stream thread, up to 2 with one), the
# machine's runnable threads (procs_running) seen before each run, and the
# median and range of the rounds' ratios to a base variant. The machine's
# other load adds to every figure: see QUIET below.
set -euo pipefail
build=$(cd "$1" && pwd)
old=${2:+$(cd "$2" && pwd)}
rounds=${3:-5}
idle_cpus=${IDLE_CPUS:-0,1}
replica_cpus=${REPLICA_CPUS:-0-7}
replica_counts=${REPLICAS:-8 24}
cases=${CASES:-idle loaded replicas}
work=$(mktemp -d)
loops=()
stop_loops() {
  [ ${#loops[@]} -eq 0 ] || kill "${loops[@]}" 2>/dev/null || true
  wait "${loops[@]}" 2>/dev/null || true
  loops=()
}
trap 'stop_loops; rm -rf "$work"' EXIT

"$build/bench/quorlance_make_network" "$work/big" 399 1999 20
"$build/bench/quorlance_make_network" "$work/small" 36 120 100
running() { awk '$1 == "procs_running" {print $2}' /proc/stat; }
echo "date $(date -u '+%F %T') UTC; $(nproc) CPUs; load average $(cut -d' ' -f1-3 /proc/loadavg)"

declare -A wall cpu seen
# run NAME DIR CPUS COMMAND...: one timed run, its wall and CPU seconds kept.
run() {
  local name=$1 dir=$2 cpus=$3
  shift 3
  seen[$name]+="$(running) "
  local t
  (cd "$dir" && /usr/bin/time -o "$work/time" -f '%e %U %S' taskset -c "$cpus" "$@" >/dev/null 2>&1)
  t=$(tail -n1 "$work/time")
  wall[$name]+="$(awk '{print $1}' <<<"$t") "
  cpu[$name]+="$(awk '{printf "%.2f", ($2 + $3) / ($1 > 0 ? $1 : 1)}' <<<"$t") "
}
# With QUIET=N, each round first waits (QUIET_WAIT seconds at most, default
# 300) until the machine has had at most N runnable threads besides the
# benchmark's busy loops for 2 s, so that the rounds fall where it is quiet.
wait_quiet() {
  [ -n "${QUIET:-}" ] || return 0
  local limit=$((QUIET + ${#loops[@]})) calm=0 deadline=$((SECONDS + ${QUIET_WAIT:-300}))
  while [ $SECONDS -lt $deadline ]; do
    if [ "$(running)" -le "$limit" ]; then
      calm=$((calm + 1))
      [ $calm -ge 10 ] && return 0
    else
      calm=0
    fi
    sleep 0.2
  done
  echo "  (round started without a quiet moment: $(running) running)"
}
median() { tr ' ' '\n' | grep . | sort -g | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
range() { tr ' ' '\n' | grep . | sort -g | awk 'NR == 1 {lo = $1} {hi = $1} END {print lo "-" hi}'; }
# The ratio of NAME's wall time to BASE's in each round, over the rounds:
# pairs taken close together, so a change of load between rounds cancels.
ratios() {
  paste -d' ' <(tr ' ' '\n' <<<"${wall[$1]}" | grep .) <(tr ' ' '\n' <<<"${wall[$2]}" | grep .) |
    awk '{printf "%.3f ", $1 / $2}'
}
report() {
  local base=$1
  shift
  for name in "$@"; do
    local r
    r=$(ratios "$name" "$base")
    printf '  %-22s wall %6.2f s (%s)  cpu/wall %s  procs_running %s  / %s: %.2f (rounds %s)\n' "$name" \
      "$(median <<<"${wall[$name]}")" "$(range <<<"${wall[$name]}")" "$(median <<<"${cpu[$name]}")" \
      "$(range <<<"${seen[$name]}")" "${base##* }" "$(median <<<"$r")" "$(range <<<"$r")"
  done
}

first_cpu=$(taskset -c "$idle_cpus" sh -c 'taskset -cp $$' | sed 's/.*: //; s/[,-].*//')
for c in $cases; do
  case "$c" in
    idle | loaded)
      names=(auto on off)
      [ -n "$old" ] && names=(old "${names[@]}")
      if [ "$c" = loaded ]; then
        for cpu in $(seq 0 $(($(nproc) - 1))); do
          [ "$cpu" -eq "$first_cpu" ] && continue
          taskset -c "$cpu" sh -c 'while :; do :; done' &
          loops+=("$!")
        done
        sleep 1
      fi
      for round in $(seq "$rounds"); do
        # forward in odd rounds, backward in even ones: no variant always
        # follows the same one
        wait_quiet
        order=("${names[@]}")
        [ $((round % 2)) -eq 0 ] && order=($(printf '%s\n' "${names[@]}" | tac))
        for name in "${order[@]}"; do
          if [ "$name" = old ]; then
            run "$c $name" "$work/big" "$idle_cpus" "$old/quorlance" job.inp
          else
            run "$c $name" "$work/big" "$idle_cpus" "$build/quorlance" --stream-thread "$name" job.inp
          fi
        done
      done
      stop_loops
      echo "$c: 399 labels, 1999 pairs, 20 models on CPUs $idle_cpus$([ "$c" = loaded ] && echo ", busy loops on every other CPU but $first_cpu"), $rounds rounds"
      [ -z "$old" ] || report "$c old" "$c old" "$c auto" "$c on" "$c off"
      report "$c off" "$c auto" "$c on"
      ;;
    replicas)
      for k in $replica_counts; do
        for round in $(seq "$rounds"); do
          wait_quiet
          order=(1 8)
          [ $((round % 2)) -eq 0 ] && order=(8 1)
          for t in "${order[@]}"; do
            run "replicas $k threads $t" "$work/small" "$replica_cpus" \
              "$build/quorlance" --replicas "$k" --threads "$t" --stream-thread off job.inp
          done
        done
        echo "replicas: --replicas $k of 36 labels, 120 pairs, 100 models, --stream-thread off, on CPUs $replica_cpus, $rounds rounds"
        report "replicas $k threads 1" "replicas $k threads 1" "replicas $k threads 8"
        speedup=$(median <<<"$(ratios "replicas $k threads 1" "replicas $k threads 8")")
        printf '  speed-up (median of the rounds) %.2f = %.2f x 8\n' "$speedup" "$(echo "$speedup / 8" | bc -l)"
      done
      ;;
  esac
done
