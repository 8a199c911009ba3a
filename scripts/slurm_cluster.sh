#!/usr/bin/env bash
# A one-node Slurm cluster on this machine, to try the cluster examples
# without a cluster: munged, slurmctld and slurmd run as root with their key,
# sockets, pid files, logs and state all under DIR.
#
#   scripts/slurm_cluster.sh up DIR     # then: export SLURM_CONF=DIR/slurm.conf
#   scripts/slurm_cluster.sh down DIR
#
# `up` installs Debian's munge, slurmctld, slurmd and slurm-client when they
# are missing, refuses when a slurmctld or slurmd already runs or Slurm's
# ports (6817, 6818) are taken, writes DIR/slurm.conf for this machine
# (`slurmd -C`: no cgroups, no accounting, loopback only) and waits until the
# node is idle. On failure it prints the daemons' logs and stops what it
# started. `down` cancels every job, stops the daemons by their pid files
# and leaves no job step behind. The ports are fixed: one cluster at a time.
set -euo pipefail

usage() {
  echo "usage: slurm_cluster.sh up|down DIR" >&2
  exit 2
}
[ $# -eq 2 ] || usage
action=$1
dir=$2
case "$action" in up | down) ;; *) usage ;; esac
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
conf=$dir/slurm.conf
export SLURM_CONF=$conf
up_seconds=${SLURM_CLUSTER_UP_SECONDS:-30}

say() { echo "slurm_cluster: $*"; }

# The pid in DIR/NAME.pid when that process is still the named program.
daemon_pid() {
  local file=$dir/$1.pid pid
  [ -f "$file" ] || return 1
  pid=$(tr -dc 0-9 <"$file")
  [ -n "$pid" ] && [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = "$1" ] && echo "$pid"
}

# TERM to the named daemons at once, then KILL to any still there after 10 s.
stop_daemons() {
  local name pid pids=() names=()
  for name in "$@"; do
    if pid=$(daemon_pid "$name"); then
      kill -TERM "$pid" 2>/dev/null || true
      pids+=("$pid")
      names+=("$name")
    fi
    rm -f "$dir/$name.pid"
  done
  local i
  for i in "${!pids[@]}"; do
    for _ in $(seq 100); do
      [ "$(cat "/proc/${pids[$i]}/comm" 2>/dev/null)" = "${names[$i]}" ] || break
      sleep 0.05
    done
    if [ "$(cat "/proc/${pids[$i]}/comm" 2>/dev/null)" = "${names[$i]}" ]; then
      say "${names[$i]} (${pids[$i]}) did not stop on TERM, killing it"
      kill -KILL "${pids[$i]}" 2>/dev/null || true
    fi
    say "stopped ${names[$i]} (${pids[$i]})"
  done
}

# Processes of this cluster's jobs that outlived slurmd: the job steps
# (slurmstepd, started by our slurmd with SLURM_CONF naming DIR) and the
# jobs' own processes (they carry SLURM_JOB_ID and our cluster's name).
leftover_pids() {
  local p comm env joined
  local IFS=$'\n'
  for p in /proc/[0-9]*; do
    [ "${p#/proc/}" = "$$" ] && continue
    { read -r comm <"$p/comm" && mapfile -d '' env <"$p/environ"; } 2>/dev/null || continue
    joined=$'\n'"${env[*]}"$'\n'
    if [ "$comm" = slurmstepd ]; then
      [[ $joined == *$'\n'"SLURM_CONF=$conf"$'\n'* ]] && echo "${p#/proc/}"
    elif [[ $joined == *$'\n'SLURM_JOB_ID=* && $joined == *$'\n'"SLURM_CLUSTER_NAME=$cluster"$'\n'* ]]; then
      echo "${p#/proc/}"
    fi
  done
}

cluster=quorlance-test-$(printf '%s' "$dir" | cksum | cut -d' ' -f1)

down() {
  if daemon_pid slurmctld >/dev/null; then
    local jobs
    jobs=$(squeue -h -o %A 2>/dev/null | sort -u | tr '\n' ' ')
    if [ -n "${jobs// /}" ]; then
      say "cancelling jobs $jobs"
      # shellcheck disable=SC2086  # a list of job ids
      scancel $jobs 2>/dev/null || true
      # Their steps end through slurmd: wait for them before stopping it.
      for _ in $(seq 100); do
        [ -z "$(squeue -h -o %A 2>/dev/null)" ] && break
        sleep 0.1
      done
    fi
  fi
  stop_daemons slurmd slurmctld munged
  local left
  left=$(leftover_pids | tr '\n' ' ')
  if [ -n "${left// /}" ]; then
    say "killing left-over job processes $left"
    # shellcheck disable=SC2086
    kill -KILL $left 2>/dev/null || true
  fi
  say "down ($dir)"
}

if [ "$action" = down ]; then
  down
  exit 0
fi

[ "$(id -u)" -eq 0 ] || { say "must run as root (the daemons run as root here)"; exit 1; }

packages=(munge slurmctld slurmd slurm-client)
missing=()
for p in "${packages[@]}"; do dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p"); done
if [ ${#missing[@]} -gt 0 ]; then
  say "installing ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" >"$dir/apt.log" 2>&1 ||
    { apt-get update -q >>"$dir/apt.log" 2>&1 &&
      DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" >>"$dir/apt.log" 2>&1; } ||
    { cat "$dir/apt.log"; say "could not install ${missing[*]}"; exit 1; }
fi

for name in slurmctld slurmd; do
  if pid=$(pgrep -x "$name"); then
    say "a $name already runs (pid $(echo $pid)): stop it first (one cluster at a time)"
    exit 1
  fi
done
if pid=$(daemon_pid munged); then
  say "munged of $dir already runs (pid $pid): run down first"
  exit 1
fi
# Listening TCP sockets, ports in hex: 1AA1 = 6817, 1AA2 = 6818.
if awk '$4 == "0A" && $2 ~ /:(1AA1|1AA2)$/ {found = 1} END {exit !found}' /proc/net/tcp /proc/net/tcp6 2>/dev/null; then
  say "port 6817 or 6818 is taken: another Slurm runs here"
  exit 1
fi

fail() {
  say "$*"
  for log in "$dir"/log/*.log; do
    [ -f "$log" ] || continue
    echo "----- $log"
    tail -n 40 "$log"
  done
  down
  exit 1
}

# munged refuses a socket in a folder that others cannot search, down to /.
ancestor=$dir
while ancestor=$(dirname "$ancestor") && [ "$ancestor" != / ]; do
  if [ "$(( $(stat -c '%#a' "$ancestor") & 0111 ))" -ne $((0111)) ]; then
    say "munged needs every folder above its socket searchable by all: chmod a+x $ancestor (or choose another DIR)"
    exit 1
  fi
done
mkdir -p "$dir/munge" "$dir/state" "$dir/spool" "$dir/log"
chmod 0755 "$dir" "$dir/munge"
rm -f "$dir"/munge/munge.socket.2*
if [ ! -f "$dir/munge/munge.key" ]; then
  dd if=/dev/urandom of="$dir/munge/munge.key" bs=1024 count=1 status=none
fi
chmod 0600 "$dir/munge/munge.key"

node=$(slurmd -C | awk 'NR == 1')
node_name=$(sed -n 's/^NodeName=\([^ ]*\).*/\1/p' <<<"$node")
cpus=$(sed -n 's/.* CPUs=\([0-9]*\).*/\1/p' <<<"$node")
memory=$(sed -n 's/.* RealMemory=\([0-9]*\).*/\1/p' <<<"$node")
[ -n "$node_name" ] && [ -n "$cpus" ] && [ -n "$memory" ] || fail "cannot read this machine from slurmd -C: $node"
# Every CPU usable by a task of the default size (without a default, each
# task asks for the whole node's memory and they run one after another).
mem_per_cpu=$((memory / cpus))
: >"$dir/plugstack.conf"
cat >"$conf" <<EOF
# One-node test cluster written by scripts/slurm_cluster.sh; all under $dir.
ClusterName=$cluster
SlurmctldHost=$node_name(127.0.0.1)
SlurmctldPort=6817
SlurmdPort=6818
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$dir/munge/munge.socket.2
StateSaveLocation=$dir/state
SlurmdSpoolDir=$dir/spool
SlurmctldPidFile=$dir/slurmctld.pid
SlurmdPidFile=$dir/slurmd.pid
SlurmctldLogFile=$dir/log/slurmctld.log
SlurmdLogFile=$dir/log/slurmd.log
PlugStackConfig=$dir/plugstack.conf
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
MpiDefault=none
SwitchType=switch/none
SchedulerType=sched/backfill
# Batch jobs scheduled at once, not after the default 3 s.
SchedulerParameters=batch_sched_delay=0
SelectType=select/cons_tres
SelectTypeParameters=CR_Core_Memory
DefMemPerCPU=$mem_per_cpu
DependencyParameters=kill_invalid_depend
MailProg=/bin/true
ReturnToService=2
SlurmctldTimeout=30
SlurmdTimeout=30
$node NodeAddr=127.0.0.1 NodeHostname=$node_name State=UNKNOWN
PartitionName=test Nodes=$node_name Default=YES MaxTime=INFINITE State=UP
EOF

munged --key-file="$dir/munge/munge.key" --socket="$dir/munge/munge.socket.2" \
  --pid-file="$dir/munged.pid" --log-file="$dir/log/munged.log" --seed-file="$dir/munge/munged.seed" ||
  fail "munged did not start"
slurmctld -f "$conf" || fail "slurmctld did not start"
slurmd -f "$conf" || fail "slurmd did not start"

state=""
for _ in $(seq $((up_seconds * 10))); do
  state=$(sinfo -h -n "$node_name" -o %T 2>/dev/null || true)
  [ "$state" = idle ] && break
  sleep 0.1
done
[ "$state" = idle ] || fail "node $node_name not idle after $up_seconds s (state: ${state:-none})"
say "up: node $node_name idle, $cpus CPUs, ${mem_per_cpu} MB a CPU ($conf)"
echo "export SLURM_CONF=$conf"
