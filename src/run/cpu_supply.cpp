#include "quorlance/run/cpu_supply.hpp"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <string>
#include <thread>

namespace quorlance {

namespace {

// procs_running as /proc/stat says it now, or -1.
int read_procs_running() {
  std::FILE* f = std::fopen("/proc/stat", "re");
  if (f == nullptr) return -1;
  // The counters follow a line per CPU and one of every interrupt's count,
  // tens of kilobytes on large machines.
  std::string text;
  char buffer[8192];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
  std::fclose(f);
  return procs_running_of(text);
}

}  // namespace

int procs_running_of(std::string_view proc_stat) {
  constexpr std::string_view key = "\nprocs_running ";
  const std::size_t at = proc_stat.find(key);
  if (at == std::string_view::npos) return -1;
  const char* first = proc_stat.data() + at + key.size();
  int value = -1;
  const auto [end, error] = std::from_chars(first, proc_stat.data() + proc_stat.size(), value);
  if (error != std::errc() || end == first || value < 0) return -1;
  return value;
}

CpuSupply read_cpu_supply() {
  CpuSupply supply;
  cpu_set_t set;
  CPU_ZERO(&set);
  supply.allowed = sched_getaffinity(0, sizeof set, &set) == 0
                       ? std::max(1, CPU_COUNT(&set))
                       : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  supply.online = std::max(supply.allowed, static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)));
  int readings[3];
  for (int i = 0; i < 3; ++i) {
    if (i > 0) {
      const timespec pause{0, 1000000};
      nanosleep(&pause, nullptr);
    }
    readings[i] = read_procs_running();
    if (readings[i] < 0) return supply;
  }
  std::sort(readings, readings + 3);
  // The reading thread is running while it reads, so it is counted.
  supply.others_running = std::max(0, readings[1] - 1);
  return supply;
}

int free_cpus(const CpuSupply& supply) {
  return std::clamp(supply.online - supply.others_running, 0, supply.allowed);
}

}  // namespace quorlance
