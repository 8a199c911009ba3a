#!/bin/bash
# Submits COUNT replicas as one Slurm array job and the report on all of
# them as a job that starts when every task has finished; prints one line
# ending in the report job's id (its log: quorlance_report_<id>.log).
#   examples/replicas/submit_slurm.sh CONTROL COUNT [FIRST_SEED]
# When a task fails, Slurm cancels the report job (--kill-on-invalid-dep)
# instead of leaving it pending for ever.
set -euo pipefail
control=${1:?usage: submit_slurm.sh CONTROL COUNT [FIRST_SEED]}
count=${2:?usage: submit_slurm.sh CONTROL COUNT [FIRST_SEED]}
first=${3:-1566}
here=$(cd "$(dirname "$0")" && pwd)
array=$(FIRST_SEED=$first sbatch --parsable --export=ALL --array=0-$((count - 1)) "$here/slurm_array.sh" "$control")
array=${array%%;*}  # --parsable gives "id;cluster" on a federation
sbatch --dependency=afterok:"$array" --kill-on-invalid-dep=yes --job-name=quorlance-report \
  --output=quorlance_report_%j.log --wrap "quorlance-report --seed $first --replicas $count $(printf %q "$control")"
