/*
 * Runs many independent starts of the model search on several threads and pools what they find.
 * run_search checks the options, builds the network and the beam plan once, and gives each start a
 * method. Workers draw start indices from an atomic counter, call run_start and store the outcome
 * in that start's slot under a mutex. Meanwhile the calling thread sleeps on a condition variable
 * and wakes to show progress, poll for a cancel and enforce the time limit. Once the workers are
 * joined, it reads the slots in start order and hands the models to pool_models.
 */
#include "quorlance/search/search.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "quorlance/core/error.hpp"
#include "quorlance/run/replicas.hpp"
#include "search/beam.hpp"
#include "search/energy.hpp"
#include "search/geometry.hpp"
#include "search/lift.hpp"
#include "search/minimize.hpp"
#include "search/network.hpp"
#include "search/pool.hpp"
#include "search/random.hpp"
#include "search/repair.hpp"

namespace quorlance::search {

const char* name(Method method) {
  switch (method) {
    case Method::lift: return "lift";
    case Method::beam: return "beam";
    case Method::twin: return "twin";
  }
  return "";
}

// Gives the first option out of range as a message, or an empty string. run_search turns the
// message into an Error before any other work.
std::string check_options(const SearchOptions& o) {
  if (o.starts < 1 || o.starts > max_starts) return format_text("--starts needs a count from 1 to %d", max_starts);
  if (o.beam < 0 || o.beam > max_beam) return format_text("--beam needs a width from 0 (no beam) to %d", max_beam);
  if (o.dimensions < 3 || o.dimensions > max_dimensions) {
    return format_text("--dimensions needs a count from 3 to %d", max_dimensions);
  }
  // 0 passes here: run_search then takes the count from usable_cpus().
  if (o.threads < 0 || o.threads > 4096) return "--threads needs a count from 1 to 4096";
  if (o.seed < 0 || o.seed > max_seed) return format_text("--seed needs a number from 0 to %lld", max_seed);
  // The negated comparison also refuses NaN, for which every comparison is false. 0 passes and
  // means no limit.
  if (!(o.time_limit >= 0.0) || o.time_limit > 1e9) return "--time-limit needs seconds, above 0";
  if (!(o.duplicate_rmsd > 0.0) || o.duplicate_rmsd > 1e3) return "the duplicate RMSD must be above 0";
  return {};
}

namespace {

using Clock = std::chrono::steady_clock;

// Of a beam's distinct final models, the best this many are polished.
constexpr std::size_t beam_polished = 4;

double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// What one start leaves: its models (empty when it did not finish).
struct Outcome {
  // Cleared when the start was stopped, even if some of them were already polished.
  std::vector<std::vector<double>> models;
  bool finished = false;
  double seconds = 0.0;
};

// The generator is seeded from the seed and the start number alone, so a start draws the same
// numbers whichever thread runs it. Stopped ends here as an unfinished outcome; other exceptions
// go on to the worker.
Outcome run_start(const Network& net, const BeamPlan& plan, Method method, const SearchOptions& o, int start,
                  const StopFlag& stop) {
  const auto t0 = Clock::now();
  Outcome out;
  Rng rng(static_cast<std::uint64_t>(o.seed), static_cast<std::uint64_t>(start));
  try {
    if (method == Method::beam) {
      // Beam members often end in the same minimum: one copy of each is kept.
      for (auto& xyz : beam_models(net, plan, o.beam, hard_sigma, rng, stop)) {
        bool seen = false;
        for (const auto& kept : out.models) {
          // Once `seen` is true, the short circuit spares the remaining superpositions. The
          // earliest of several near-equal models is the one that stays.
          seen = seen || superposed_rmsd(kept.data(), xyz.data(), net.fit_list, true) < o.duplicate_rmsd;
        }
        if (!seen) out.models.push_back(std::move(xyz));
      }
      // The beam's best few are polished; the others are written as they are.
      for (std::size_t m = 0; m < out.models.size() && m < beam_polished; ++m) {
        polish_model(net, out.models[m], hard_sigma, rebuild_width, rng, stop);
      }
    } else {
      out.models.push_back(lifted_model(net, o.dimensions, hard_sigma, rng, stop));
      polish_model(net, out.models.front(), hard_sigma, rebuild_width, rng, stop);
    }
    out.finished = true;
  } catch (const Stopped&) {
    out.models.clear();
  }
  out.seconds = seconds_since(t0);
  return out;
}

}  // namespace

SearchResult run_search(const JobInput& input, const SearchOptions& options, const Console& console) {
  const std::string problem = check_options(options);
  if (!problem.empty()) throw Error("\n\nERROR: " + problem + ".\n\n");
  const auto t0 = Clock::now();
  const Network net = make_network(input);
  const BeamPlan plan = plan_beam(net);

  SearchResult result;
  result.beam_possible = plan.possible;
  result.beam_note = plan.note;
  const int n_starts = options.starts;
  // Starts are lift starts unless the loop below makes them beam starts.
  std::vector<Method> methods(static_cast<std::size_t>(n_starts), Method::lift);
  for (int s = 0; s < n_starts; ++s) {
    // s counts from 0, so the first start is a beam start whenever the beam is wanted and
    // possible, then every beam_every-th one.
    if (options.beam > 0 && plan.possible && s % beam_every == 0) methods[static_cast<std::size_t>(s)] = Method::beam;
    (methods[static_cast<std::size_t>(s)] == Method::beam ? result.beam_starts : result.lift_starts) += 1;
  }
  // More threads than starts would idle: 3 starts on 16 CPUs give 3 threads.
  const int threads = std::min(n_starts, options.threads > 0 ? options.threads : usable_cpus());
  result.threads = threads;

  // Workers take the starts in order; the calling thread watches the clock,
  // the cancel check and the progress, and is the only one to use the console.
  std::vector<Outcome> outcomes(static_cast<std::size_t>(n_starts));
  std::atomic<bool> stop_flag{false};
  const StopFlag stop{&stop_flag};
  // Each fetch_add hands out a different index, so no start runs twice. The value runs past
  // n_starts as the workers find nothing left.
  std::atomic<int> next{0};
  std::mutex mutex;
  std::condition_variable changed;
  // Guarded by `mutex`, as are `failure` and the slots of `outcomes` while workers run.
  int done = 0;
  std::exception_ptr failure;
  auto work = [&] {
    for (;;) {
      const int s = next.fetch_add(1);
      if (s >= n_starts || stop.raised()) return;
      Outcome o;
      try {
        o = run_start(net, plan, methods[static_cast<std::size_t>(s)], options, s + 1, stop);
      } catch (...) {
        // Only the first exception is kept, and the flag makes the other workers stop. This lock
        // ends with the handler, so the one below can be taken; the failed start still counts as
        // done, with an empty outcome.
        const std::lock_guard lock(mutex);
        if (!failure) failure = std::current_exception();
        stop_flag = true;
      }
      const std::lock_guard lock(mutex);
      outcomes[static_cast<std::size_t>(s)] = std::move(o);
      ++done;
      changed.notify_all();
    }
  };
  std::vector<std::thread> pool;
  pool.reserve(static_cast<std::size_t>(threads));
  for (int t = 0; t < threads; ++t) pool.emplace_back(work);
  auto join_all = [&] {
    for (auto& t : pool) t.join();
  };
  console.progress(0, n_starts);
  try {
    std::unique_lock lock(mutex);
    int shown = 0;
    while (done < n_starts && !stop.raised()) {
      // At most 0.2 s of sleep, so the console is polled even while no start ends. The time limit
      // shortens it: with a limit of 10 s and 9.95 s gone, the wait is 0.05 s.
      auto wait = std::chrono::duration<double>(0.2);
      if (options.time_limit > 0.0) {
        wait = std::min(wait, std::chrono::duration<double>(std::max(0.0, options.time_limit - seconds_since(t0))));
      }
      changed.wait_for(lock, wait);
      if (done != shown) {
        shown = done;
        // The console is used without the lock, so workers can store results meanwhile. `shown`
        // was copied first; a start that ends now shows in the next round.
        lock.unlock();
        console.progress(shown, n_starts);
        lock.lock();
      }
      lock.unlock();
      console.poll();
      lock.lock();
      if (options.time_limit > 0.0 && seconds_since(t0) >= options.time_limit) {
        // Stays false when the last start ended in this same round.
        result.time_limit_reached = done < n_starts;
        stop_flag = true;
      }
    }
  } catch (...) {
    // Unwinding has already released the lock, which workers need to finish. They must be joined
    // before the exception leaves, as they use this function's locals.
    stop_flag = true;
    join_all();
    throw;
  }
  join_all();
  // Only after the join: no worker can still be writing `failure` or `outcomes`.
  if (failure) std::rethrow_exception(failure);

  std::vector<Found> found;
  // Start order, not order of finishing, so the pool's input does not depend on thread timing when
  // every start finishes.
  for (int s = 0; s < n_starts; ++s) {
    Outcome& o = outcomes[static_cast<std::size_t>(s)];
    StartRecord record;
    record.start = s + 1;
    record.method = methods[static_cast<std::size_t>(s)];
    record.finished = o.finished;
    record.seconds = o.seconds;
    record.models = static_cast<int>(o.models.size());
    // Stays 0 for a start without models; `models` tells that case apart.
    record.best_chi2 = 0.0;
    for (std::size_t m = 0; m < o.models.size(); ++m) {
      const double c = chi2(net, o.models[m].data());
      if (m == 0 || c < record.best_chi2) record.best_chi2 = c;
    }
    if (o.finished) ++result.finished;
    // Moves the coordinates out, so the count and chi2 above have to be taken first.
    for (auto& xyz : o.models) found.push_back({std::move(xyz), s + 1, record.method});
    result.starts.push_back(record);
  }
  result.models = pool_models(net, std::move(found), options.duplicate_rmsd, max_configs, result.left_out);
  result.seconds = seconds_since(t0);
  console.progress(n_starts, n_starts);
  return result;
}

}  // namespace quorlance::search
