#!/usr/bin/env bash
# examples/snakemake on this machine (profile `local`) or on a one-node Slurm
# cluster (profile `slurm`, scripts/slurm_cluster.sh): the workflow writes the
# files of `quorlance --replicas 4 --seed 20` and the report of
# `quorlance-report --replicas 4 --seed 20`, and a failing replica makes it
# exit non-zero.
#   snakemake_example.sh local|slurm BIN_DIR REPORT_BIN_DIR SOURCE_DIR
set -euo pipefail
profile=$1
bin_dir=$2
report_dir=$3
source=$4
if ! command -v snakemake >/dev/null; then
  echo "snakemake $profile: SKIPPED, no snakemake (Debian's package snakemake; scripts/run_tests.sh installs it)"
  exit 77
fi
if [ "$profile" = slurm ] && [ "$(id -u)" -ne 0 ]; then
  echo "snakemake $profile: SKIPPED, the test cluster's daemons run as root (run the suite as root to try the Slurm profile)"
  exit 77
fi
export PATH="$bin_dir:$report_dir:$PATH"
# Snakemake looks at its cluster jobs every 10 s, every second with CI=true.
export CI=true
t0=$(date +%s.%N)
elapsed() { printf '%.1f s' "$(echo "$(date +%s.%N) - $t0" | bc)"; }
say() { echo "snakemake $profile [$(elapsed)]: $*"; }

work=$(mktemp -d /tmp/quorlance-snakemake-XXXXXX)
chmod 0755 "$work"  # munged wants its socket's folders searchable by all
cleanup() {
  if [ "$profile" = slurm ]; then
    "$source/scripts/slurm_cluster.sh" down "$work/cluster" | sed 's/^/  /'
    say "cluster down"
  fi
  rm -rf "$work"
}
trap cleanup EXIT
if [ "$profile" = slurm ]; then
  "$source/scripts/slurm_cluster.sh" up "$work/cluster" | sed 's/^/  /'
  export SLURM_CONF=$work/cluster/slurm.conf
  say "cluster up"
fi

for d in together workflow failing; do cp -r "$source/examples/protease" "$work/$d"; done
(cd "$work/together" && quorlance --replicas 4 --seed 20 protease.inp 2>/dev/null &&
  quorlance-report --replicas 4 --seed 20 protease.inp >report.txt 2>/dev/null)

# As the README says, from the job's folder.
workflow() {
  (cd "$work/$1" && snakemake -s "$source/examples/snakemake/Snakefile" \
    --profile "$source/examples/snakemake/profiles/$profile" --config first_seed=20 >snakemake.log 2>&1)
}
status=0
workflow workflow || {
  echo "the workflow failed:"
  tail -n 30 "$work/workflow/snakemake.log"
  exit 1
}
say "done: $(grep -E 'steps \(100%\) done' "$work/workflow/snakemake.log")"
cmp -s "$work/together/report.txt" "$work/workflow/quorlance_report.txt" ||
  { echo "quorlance_report.txt differs from quorlance-report --replicas 4 --seed 20"; status=1; }
count=0
for f in "$work"/together/*; do
  name=$(basename "$f")
  case "$name" in *.inp | *.dat | report.txt) continue ;; esac
  count=$((count + 1))
  if [[ $name == *.json ]]; then
    # the same report but for how long its steps took
    cmp -s <(sed -E 's/,"timings_s":\{[^}]*\}//' "$f") <(sed -E 's/,"timings_s":\{[^}]*\}//' "$work/workflow/$name" 2>/dev/null) ||
      { echo "$name differs from the report of --replicas"; status=1; }
  else
    cmp -s "$f" "$work/workflow/$name" || { echo "$name differs from --replicas (or is missing)"; status=1; }
  fi
done
[ "$count" -ge 12 ] || { echo "expected the 12 files of 4 replicas and the report's, found $count"; status=1; }
[ $status -eq 0 ] || exit 1
say "compared: $count files and the report equal to --replicas 4 --seed 20"

# Replica 22 cannot write its PDB file: a directory stands in its way.
mkdir "$work/failing/protease_s22.pdb"
if workflow failing; then
  echo "the workflow exited 0 though replica 22 failed"
  exit 1
fi
say "failing replica: exit non-zero; $(grep -h -m1 ERROR "$work/failing/logs/quorlance_s22.log" | sed 's/^ *//')"
[ ! -e "$work/failing/quorlance_report.txt" ] || { echo "the report ran after a failed replica"; exit 1; }
