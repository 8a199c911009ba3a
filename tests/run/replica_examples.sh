#!/usr/bin/env bash
# The cluster examples write the files of `quorlance --replicas 4`: GNU
# parallel for real, the Slurm array task body once per task id.
set -euo pipefail
bin_dir=$1
source=$2
export PATH="$bin_dir:$PATH"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The example's inputs only: a Quick start run leaves its outputs beside them.
for d in together parallel slurm; do
  mkdir "$work/$d"
  for f in protease.inp positions.dat distances.dat; do cp "$source/examples/protease/$f" "$work/$d/"; done
done
(cd "$work/together" && quorlance --replicas 4 --seed 20 protease.inp 2>/dev/null)
(cd "$work/parallel" && "$source/examples/replicas/parallel_seeds.sh" protease.inp 20 4 2>/dev/null)
for task in 0 1 2 3; do
  (cd "$work/slurm" && FIRST_SEED=20 SLURM_ARRAY_TASK_ID=$task bash "$source/examples/replicas/slurm_array.sh" protease.inp 2>/dev/null)
done
status=0
count=0
for f in "$work"/together/*.pdb "$work"/together/*.pov; do
  name=$(basename "$f")
  count=$((count + 1))
  for d in parallel slurm; do
    cmp -s "$f" "$work/$d/$name" || { echo "$d: $name differs from --replicas"; status=1; }
  done
done
[ "$count" -eq 12 ] || { echo "expected 12 files of 4 replicas, found $count"; status=1; }
[ $status -eq 0 ] && echo "parallel and Slurm examples: the 12 files of --replicas 4"
exit $status
