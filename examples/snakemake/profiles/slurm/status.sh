#!/usr/bin/env bash
# Snakemake's --cluster-status: running, success or failed for a Slurm job id
# (as sbatch --parsable printed it). Asks squeue, which knows finished jobs
# for MinJobAge (300 s by default) also where no accounting is kept, then
# sacct where there is one.
set -uo pipefail
id=${1%%;*}
state=$(squeue -h -t all -j "$id" -o %T 2>/dev/null | head -n1)
if [ -z "$state" ] && command -v sacct >/dev/null; then
  state=$(sacct -n -X -P -j "$id" -o State 2>/dev/null | head -n1 | cut -d' ' -f1)
fi
case "$state" in
  PENDING | CONFIGURING | RUNNING | COMPLETING | SUSPENDED | REQUEUED | RESIZING | SIGNALING | STAGE_OUT) echo running ;;
  COMPLETED) echo success ;;
  *) echo failed ;;  # FAILED, CANCELLED, TIMEOUT, ...; or unknown to Slurm
esac
