#!/bin/bash
# Submits COUNT replicas as one Slurm array job and the report on all of
# them as a job that starts when every task has finished.
#   examples/replicas/submit_slurm.sh CONTROL COUNT [FIRST_SEED]
set -euo pipefail
control=${1:?usage: submit_slurm.sh CONTROL COUNT [FIRST_SEED]}
count=${2:?usage: submit_slurm.sh CONTROL COUNT [FIRST_SEED]}
first=${3:-1566}
here=$(cd "$(dirname "$0")" && pwd)
array=$(FIRST_SEED=$first sbatch --parsable --export=ALL --array=0-$((count - 1)) "$here/slurm_array.sh" "$control")
sbatch --dependency=afterok:"$array" --job-name=quorlance-report --output=quorlance_report_%j.log \
  --wrap "quorlance-report --seed $first --replicas $count $control"
