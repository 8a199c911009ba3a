#!/usr/bin/env bash
# Replicas with GNU parallel: one seed per job, as many jobs at once as
# there are cores (or hosts, with parallel's --sshlogin). Writes the same
# files as `quorlance --replicas COUNT --seed FIRST CONTROL`.
#
#   examples/replicas/parallel_seeds.sh CONTROL [FIRST [COUNT]]
set -euo pipefail
control=${1:?usage: parallel_seeds.sh CONTROL [FIRST_SEED [COUNT]]}
first=${2:-1566}
count=${3:-4}
seq "$first" $((first + count - 1)) |
  parallel --will-cite --halt now,fail=1 quorlance --seed {} "$control"
