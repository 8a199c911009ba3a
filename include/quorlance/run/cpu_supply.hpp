// How many CPUs are free for a run right now, which decides whether the
// `automatic` stream thread is taken. A look at the system, kept nowhere:
// callers read it once and pass the count on (RunOptions::free_cpus).
#pragma once

#include <string_view>

namespace quorlance {

struct CpuSupply {
  int allowed = 1;         // CPUs in the calling thread's affinity mask
  int online = 1;          // CPUs of the machine
  int others_running = 0;  // runnable threads other than the caller
};

// The affinity mask (sched_getaffinity) and the runnable threads of the whole
// machine (procs_running of /proc/stat, the caller's own thread taken off),
// the middle of three readings a millisecond apart so that one short-lived
// process does not decide. Where /proc/stat cannot be read, no other thread
// is counted.
CpuSupply read_cpu_supply();

// The CPUs free for this process: the machine's CPUs that no other runnable
// thread holds, at most the allowed ones (threads elsewhere are taken to run
// outside the mask as far as the CPUs there go, as on a cluster node whose
// jobs keep to their own CPUs). The caller's thread is one of them.
int free_cpus(const CpuSupply& supply);

// procs_running of a /proc/stat text, or -1 when it has none.
int procs_running_of(std::string_view proc_stat);

}  // namespace quorlance
