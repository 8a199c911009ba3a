#include "quorlance/run/replicas.hpp"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>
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
      console_.progress(static_cast<int>(done_ - 1), static_cast<int>(total_));
      console_.say("\b\b\b\b%3d%%", percent);
    }
  }

  void start() {
    const std::lock_guard lock(mutex_);
    console_.progress(0, static_cast<int>(total_));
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

int replica_stream_threads(StreamThread choice, int replica_threads, int free_cpus) {
  switch (choice) {
    case StreamThread::on:
      return replica_threads;
    case StreamThread::off:
      return 0;
    case StreamThread::automatic:
      break;
  }
  return std::clamp(free_cpus - replica_threads, 0, replica_threads);
}

std::vector<ReplicaResult> run_replicas(const JobInput& input, int first_seed, int count, int threads,
                                        const Console& console, TempFileWatch* watch, RunOptions options) {
  std::vector<ReplicaResult> results(static_cast<std::size_t>(std::max(0, count)));
  for (int r = 0; r < count; ++r) results[r].seed = first_seed + r;
  const long long per_replica = static_cast<long long>(input.params.n_configs) * (input.params.fluctuation_on() ? 2 : 1);
  SetProgress progress(console, per_replica * count);

  std::atomic<int> next{0};
  std::atomic<bool> cancelled{false};
  std::mutex poll_mutex;  // the caller's cancel check is called from one thread at a time
  const int n_threads = std::clamp(threads, 1, std::max(1, count));
  const int streamed = replica_stream_threads(options.stream_thread, n_threads, free_cpus_for(options));
  // Worker t's replicas get a stream thread when t < streamed.
  auto worker = [&](int t) {
    const RunOptions job_options{t < streamed ? StreamThread::on : StreamThread::off};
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
        check_outputs(input, output_paths(input, result.seed));
        Job job(input, result.seed, job_options);
        job.compute(replica_console);
        job.write_outputs(replica_console, watch);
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
  {
    // Every worker is started before any replica runs, so that a thread the
    // system refuses ends the set with nothing computed or written.
    std::mutex gate_mutex;
    std::condition_variable gate;
    enum class Gate { closed, open, abandoned } state = Gate::closed;
    auto gated_worker = [&](int t) {
      {
        std::unique_lock lock(gate_mutex);
        gate.wait(lock, [&] { return state != Gate::closed; });
        if (state == Gate::abandoned) return;
      }
      worker(t);
    };
    std::vector<std::jthread> pool;
    std::string refused;
    try {
      pool.reserve(static_cast<std::size_t>(n_threads - 1));
      for (int t = 1; t < n_threads; ++t) pool.emplace_back(gated_worker, t);
    } catch (const std::system_error& e) {
      refused = e.code().message();
    } catch (const std::bad_alloc&) {
      refused = "out of memory";
    }
    if (refused.empty()) progress.start();
    {
      const std::lock_guard lock(gate_mutex);
      state = refused.empty() ? Gate::open : Gate::abandoned;
    }
    gate.notify_all();
    if (!refused.empty()) {
      pool.clear();  // joins the workers started, which do nothing
      fail("\n\nERROR:  Could not start %d threads for the replicas (%s); try fewer --threads.\n\n", n_threads,
           refused.c_str());
    }
    worker(0);
  }
  if (cancelled) throw Cancelled();
  show_done(console);
  return results;
}

}  // namespace quorlance
