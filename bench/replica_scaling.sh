#!/usr/bin/env bash
# Wall time of --replicas on a generated network for several thread counts,
# interleaved so that a change in the machine's load touches every count:
#   bench/replica_scaling.sh BUILD_DIR [REPLICAS [LABELS PAIRS CONFIGS [ROUNDS]]]
# Prints the median wall time per thread count and the speed-up against one
# thread. The replicas run without stream threads (STREAM_THREAD=auto or on
# to change that), so that every count compares the same work per thread;
# with them the one-thread baseline would run faster on its second CPU.
set -euo pipefail
build=$(cd "$1" && pwd)
replicas=${2:-15}
labels=${3:-36}
pairs=${4:-120}
configs=${5:-200}
rounds=${6:-3}
stream=${STREAM_THREAD:-off}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/quorlance_make_network" "$work/job" "$labels" "$pairs" "$configs"
cpus=$(nproc)
counts=()
for t in 1 2 4 8 15; do [ "$t" -le "$cpus" ] && counts+=("$t"); done
declare -A times
for round in $(seq "$rounds"); do
  for t in "${counts[@]}"; do
    start=$(date +%s.%N)
    (cd "$work/job" && "$build/quorlance" --replicas "$replicas" --threads "$t" --stream-thread "$stream" job.inp 2>/dev/null)
    end=$(date +%s.%N)
    times[$t]+="$(echo "$end - $start" | bc) "
  done
done
echo "replicas=$replicas labels=$labels pairs=$pairs configs=$configs cpus=$cpus rounds=$rounds stream-thread=$stream"
base=""
for t in "${counts[@]}"; do
  median=$(echo "${times[$t]}" | tr ' ' '\n' | grep . | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
  [ -z "$base" ] && base=$median
  printf 'threads %2d  wall %7.2f s  speed-up %5.2f  (%.2f x threads)\n' "$t" "$median" \
    "$(echo "$base / $median" | bc -l)" "$(echo "$base / $median / $t" | bc -l)"
done
