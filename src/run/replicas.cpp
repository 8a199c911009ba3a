#include "quorlance/run/replicas.hpp"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include "quorlance/core/error.hpp"
#include "quorlance/core/progress.hpp"

namespace quorlance {

int usable_cpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

namespace {

// The shared percentage: every configuration started (and, with the
// fluctuation analysis, every one resampled) counts one step. Steps are
// counted under a lock and each new percentage is shown once, so the text
// is the same whatever the threads' timing.
class SetProgress {
 public:
  SetProgress(const Console& console, long long total) : console_(console), total_(std::max(1LL, total)) {}

  void step() {
    const std::lock_guard lock(mutex_);
    ++done_;
    const int percent = static_cast<int>(done_ * 100 / total_);
    if (percent > shown_) {
      shown_ = percent;
      console_.say("\b\b\b\b%3d%%", percent);
    }
  }

  void start() {
    const std::lock_guard lock(mutex_);
    console_.say("\b\b\b\b%3d%%", 0);
  }

 private:
  const Console& console_;
  const long long total_;
  std::mutex mutex_;
  long long done_ = 0;
  int shown_ = 0;
};

}  // namespace

std::vector<ReplicaResult> run_replicas(const JobInput& input, int first_seed, int count, int threads,
                                        const Console& console) {
  std::vector<ReplicaResult> results(static_cast<std::size_t>(std::max(0, count)));
  for (int r = 0; r < count; ++r) results[r].seed = first_seed + r;
  const long long per_replica = static_cast<long long>(input.params.n_configs) * (input.params.fluctuation_on() ? 2 : 1);
  SetProgress progress(console, per_replica * count);
  progress.start();

  std::atomic<int> next{0};
  std::atomic<bool> cancelled{false};
  std::mutex poll_mutex;  // the caller's cancel check is called from one thread at a time
  auto worker = [&] {
    for (int r = next++; r < count && !cancelled; r = next++) {
      ReplicaResult& result = results[r];
      const Console replica_console(
          [&](std::string_view text) { result.text.append(text); },
          [&] {
            if (cancelled) return true;
            const std::lock_guard lock(poll_mutex);
            try {
              console.poll();
            } catch (const Cancelled&) {
              cancelled = true;
            }
            return cancelled.load();
          },
          [&](int, int) { progress.step(); });
      try {
        Job job(input, result.seed);
        job.compute(replica_console);
        job.write_outputs(replica_console);
        result.finished = true;
      } catch (const Error& e) {
        result.error = e.what();
      } catch (const Cancelled&) {
        cancelled = true;
      } catch (const std::bad_alloc&) {
        result.error = "\n\nERROR:  Out of memory.\n\n";
      }
    }
  };
  const int n_threads = std::clamp(threads, 1, std::max(1, count));
  {
    std::vector<std::jthread> pool;
    for (int t = 1; t < n_threads; ++t) pool.emplace_back(worker);
    worker();
  }
  if (cancelled) throw Cancelled();
  show_done(console);
  return results;
}

}  // namespace quorlance
