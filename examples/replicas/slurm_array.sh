#!/bin/bash
# Replicas on a Slurm cluster: one seed per array task. Submit with
#   examples/replicas/submit_slurm.sh CONTROL COUNT
# or by hand:
#   sbatch --array=0-15 examples/replicas/slurm_array.sh job.inp
#SBATCH --job-name=quorlance
#SBATCH --cpus-per-task=1
#SBATCH --output=quorlance_%A_%a.log
set -euo pipefail
control=${1:?usage: slurm_array.sh CONTROL}
first=${FIRST_SEED:-1566}
quorlance --seed $((first + ${SLURM_ARRAY_TASK_ID:?run as a Slurm array task})) "$control"
