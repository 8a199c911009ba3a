#!/usr/bin/env bash
# examples/replicas/submit_slurm.sh on a real (one-node) Slurm cluster, run as
# the README says: the array tasks and the report job give the files and the
# report of `quorlance --replicas 4 --seed 20` and `quorlance-report
# --replicas 4 --seed 20`. Then one task fails: its report job must be
# cancelled (DependencyNeverSatisfied) within a minute, not left pending.
#   slurm_example.sh BIN_DIR REPORT_BIN_DIR SOURCE_DIR
set -euo pipefail
bin_dir=$1
report_dir=$2
source=$3
if [ "$(id -u)" -ne 0 ]; then
  echo "slurm example: SKIPPED, the test cluster's daemons run as root (run the suite as root to try the Slurm example)"
  exit 77
fi
export PATH="$bin_dir:$report_dir:$PATH"
t0=$(date +%s.%N)
elapsed() { printf '%.1f s' "$(echo "$(date +%s.%N) - $t0" | bc)"; }
say() { echo "slurm example [$(elapsed)]: $*"; }

work=$(mktemp -d /tmp/quorlance-slurm-XXXXXX)
chmod 0755 "$work"  # munged wants its socket's folders searchable by all
cluster=$work/cluster
cleanup() {
  "$source/scripts/slurm_cluster.sh" down "$cluster" | sed 's/^/  /'
  say "down"
  [ -n "${KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
"$source/scripts/slurm_cluster.sh" up "$cluster" | sed 's/^/  /'
export SLURM_CONF=$cluster/slurm.conf
say "up"

# The job's state as Slurm remembers it (no accounting here: squeue keeps
# finished jobs for MinJobAge), polled every 0.2 s up to LIMIT seconds until
# it is no longer PENDING or RUNNING.
wait_job() {
  local id=$1 limit=$2 state=""
  for _ in $(seq $((limit * 5))); do
    state=$(squeue -h -t all -j "$id" -o %T 2>/dev/null | head -n1)
    case "$state" in PENDING | RUNNING | CONFIGURING | COMPLETING | "") sleep 0.2 ;; *) break ;; esac
  done
  echo "$state"
}

# Byte for byte; the report's JSON apart from its timings.
same() {
  case "$1" in
    *.json) [ -f "$2" ] && cmp -s <(sed -E 's/,"timings_s":\{[^}]*\}//' "$1") <(sed -E 's/,"timings_s":\{[^}]*\}//' "$2") ;;
    *) cmp -s "$1" "$2" ;;
  esac
}

for d in together slurm failing; do cp -r "$source/examples/protease" "$work/$d"; done
(cd "$work/together" && quorlance --replicas 4 --seed 20 protease.inp 2>/dev/null &&
  quorlance-report --replicas 4 --seed 20 protease.inp >report.log 2>&1)

# As the README says, from the job's folder.
line=$(cd "$work/slurm" && "$source/examples/replicas/submit_slurm.sh" protease.inp 4 20)
say "submitted: $line"
[ "$(echo "$line" | wc -l)" -eq 1 ] || { echo "submit_slurm.sh printed more than one line"; exit 1; }
report_job=${line##* }
[[ $report_job =~ ^[0-9]+$ ]] || { echo "the line does not end in the report job's id: $line"; exit 1; }
state=$(wait_job "$report_job" 120)
say "done: report job $report_job $state"
status=0
[ "$state" = COMPLETED ] || { echo "report job $report_job ended $state, expected COMPLETED"; status=1; }
log=$work/slurm/quorlance_report_$report_job.log
if [ -f "$log" ]; then
  cmp -s "$work/together/report.log" "$log" || {
    echo "the report job's log differs from quorlance-report --replicas 4 --seed 20:"
    diff "$work/together/report.log" "$log" | head -20
    status=1
  }
else
  echo "no report log $log"
  status=1
fi
count=0
for f in "$work"/together/*; do
  name=$(basename "$f")
  case "$name" in *.inp | *.dat | report.log) continue ;; esac
  count=$((count + 1))
  same "$f" "$work/slurm/$name" || { echo "$name differs from --replicas (or is missing)"; status=1; }
done
[ "$count" -ge 12 ] || { echo "expected the 12 files of 4 replicas and the report's, found $count"; status=1; }
[ $status -eq 0 ] || exit 1
say "compared: $count files and the report log equal to --replicas 4 --seed 20"

# Task 2 (seed 22) cannot write its PDB file: a directory stands in its way.
mkdir "$work/failing/protease_s22.pdb"
start=$(date +%s.%N)
line=$(cd "$work/failing" && "$source/examples/replicas/submit_slurm.sh" protease.inp 4 20)
report_job=${line##* }
say "submitted with a failing task: $line"
state=$(wait_job "$report_job" 60)
took=$(printf '%.1f' "$(echo "$(date +%s.%N) - $start" | bc)")
array_job=$(squeue -h -t all -j "$report_job" -o %E | sed -n 's/.*afterok:\([0-9]*\).*/\1/p')
task=$(squeue -h -t all -j "${array_job}_2" -o '%T %r' 2>/dev/null || true)
reason=$(squeue -h -t all -j "$report_job" -o %r)
say "failing task: task 2 $task; report job $report_job $state ($reason) after $took s"
if [ "$state" != CANCELLED ]; then
  echo "the report job after a failed task was not cancelled within a minute (state ${state:-unknown})"
  exit 1
fi
grep -h ERROR "$work"/failing/quorlance_"${array_job}"_2.log | sed 's/^/  task 2 says: /' || true
[ ! -e "$work/failing/quorlance_report_$report_job.log" ] || { echo "the cancelled report job ran"; exit 1; }
