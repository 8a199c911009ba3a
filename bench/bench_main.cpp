// The program's hot paths on generated networks. One command runs them all:
//   build-bench/bench/quorlance_bench
// Cycle counts come from the time-stamp counter, converted to core cycles
// with a chain of dependent integer adds (one per core cycle) timed the same
// way, so they hold also when the core clock differs from the counter rate.
#include <benchmark/benchmark.h>
#include <x86intrin.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "network.hpp"
#include "quorlance/core/capacity.hpp"
#include "quorlance/core/console.hpp"
#include "quorlance/fluct/fluctuation.hpp"
#include "quorlance/model/ensemble.hpp"
#include "quorlance/model/minimizer.hpp"
#include "quorlance/model/random_source.hpp"
#include "quorlance/output/model_writer.hpp"
#include "quorlance/output/povray_writer.hpp"

namespace qb = quorlance::bench;
using namespace quorlance;

namespace {

// Time-stamp counter ticks per core cycle.
double ticks_per_cycle() {
  static const double ratio = [] {
    double best = 1e9;
    for (int trial = 0; trial < 20; ++trial) {
      unsigned long long x = 0;
      const unsigned long long t0 = __rdtsc();
      for (int k = 0; k < 1000; ++k) {
        asm volatile(".rept 1000\n\taddq $1, %0\n\t.endr" : "+r"(x));
      }
      const unsigned long long t1 = __rdtsc();
      best = std::min(best, static_cast<double>(t1 - t0) / 1e6);
    }
    return best;
  }();
  return ratio;
}

// The steps' console text is formatted as in a run and then dropped.
Console quiet_console() {
  return Console([](std::string_view) {});
}

// The gradient threshold of the relaxations, as in the largest job.
constexpr double relax_threshold = 0.05;

const qb::Network& network(int labels, int pairs) {
  static std::map<std::pair<int, int>, qb::Network> made;
  auto [it, fresh] = made.try_emplace({labels, pairs});
  if (fresh) it->second = qb::make_network(labels, pairs);
  return it->second;
}

const qb::LoadedNetwork& loaded_network(int labels, int pairs) {
  static std::map<std::pair<int, int>, std::unique_ptr<qb::LoadedNetwork>> made;
  auto [it, fresh] = made.try_emplace({labels, pairs});
  if (fresh) it->second = std::make_unique<qb::LoadedNetwork>(qb::load_network(network(labels, pairs)));
  return *it->second;
}

void set_cycle_counters(benchmark::State& state, unsigned long long ticks, double units) {
  state.counters["tsc_per_unit"] = static_cast<double>(ticks) / units;
  state.counters["cycles_per_unit"] = static_cast<double>(ticks) / units / ticks_per_cycle();
}

// One uniform deviate through the public call, as the acceptance test of the
// fluctuation analysis draws it.
void BM_UniformDev(benchmark::State& state) {
  RandomSource random(default_seed);
  constexpr int batch = 4096;
  unsigned long long ticks = 0;
  double units = 0;
  for (auto _ : state) {
    const unsigned long long t0 = __rdtsc();
    for (int k = 0; k < batch; ++k) benchmark::DoNotOptimize(random.uniform_dev(random.rng_seed));
    ticks += __rdtsc() - t0;
    units += batch;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(units));
  set_cycle_counters(state, ticks, units);
}
BENCHMARK(BM_UniformDev);

// The kicks of one minimizer pass: 3 * labels Gaussian deviates, eight
// uniform deviates each. The cycle counters are per uniform deviate.
void time_gauss_fill(benchmark::State& state, RandomSource& random) {
  const auto n = static_cast<std::size_t>(3 * state.range(0));
  std::vector<double> out(n);
  unsigned long long ticks = 0;
  double units = 0;
  for (auto _ : state) {
    const unsigned long long t0 = __rdtsc();
    random.gauss_fill(std::span<double>(out));
    benchmark::DoNotOptimize(out.data());
    ticks += __rdtsc() - t0;
    units += 8.0 * static_cast<double>(n);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(units));
  set_cycle_counters(state, ticks, units);
}

void BM_GaussFill(benchmark::State& state) {
  RandomSource random(default_seed);
  time_gauss_fill(state, random);
}
BENCHMARK(BM_GaussFill)->Arg(399)->Arg(10);

// The same deviates read from the stream thread: the rate of its producer's
// chain, as long as the reader waits for it. The cycle counters are per
// uniform deviate.
void BM_StreamFill(benchmark::State& state) {
  RandomSource random(default_seed);
  if (!random.start_stream()) {
    state.SkipWithError("no stream thread");
    return;
  }
  time_gauss_fill(state, random);
}
BENCHMARK(BM_StreamFill)->Arg(399)->Arg(10);

// Seconds per gauss_fill of `count` deviates, best of several rounds: on
// this thread, or from the stream thread when it runs.
double draw_seconds(RandomSource& random, int count) {
  std::vector<double> out(static_cast<std::size_t>(count));
  const int reps = std::max(20, 2000000 / count);
  double best = 1e9;
  for (int round = 0; round < 5; ++round) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int r = 0; r < reps; ++r) {
      random.gauss_fill(std::span<double>(out));
      benchmark::DoNotOptimize(out.data());
    }
    const std::chrono::duration<double> dt = std::chrono::steady_clock::now() - t0;
    best = std::min(best, dt.count() / reps);
  }
  return best;
}

// Whole relaxations (random start and minimization to threshold 0.05); the
// time per pass is the total over the passes made. `draw_ratio` compares it
// with drawing the pass's 3 * labels Gaussian deviates alone on this thread,
// in this run. With a third argument of 1 the deviates come from the stream
// thread, and `stream_ratio` compares the pass with reading them alone from
// it (the rate of the producer's chain).
void BM_MinimizerPass(benchmark::State& state) {
  const int labels = static_cast<int>(state.range(0));
  const int pairs = static_cast<int>(state.range(1));
  const bool streamed = state.range(2) != 0;
  const qb::LoadedNetwork& net = loaded_network(labels, pairs);
  const Console console = quiet_console();
  RandomSource random(default_seed);
  if (streamed && !random.start_stream()) {
    state.SkipWithError("no stream thread");
    return;
  }
  Minimizer minimizer;
  WorkingConfiguration config;
  double passes = 0;
  double seconds = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    random_start(net.labels.n_labels, random, config);
    benchmark::DoNotOptimize(
        minimizer.minimize_configuration(net.labels, net.distances, relax_threshold, random, config, console));
    const std::chrono::duration<double> dt = std::chrono::steady_clock::now() - t0;
    seconds += dt.count();
    passes += minimizer.last_pass_count();
  }
  const double pass = seconds / passes;
  state.counters["passes"] = passes;
  state.counters["pass_us"] = pass * 1e6;
  if (streamed) {
    const double stream_draws = draw_seconds(random, 3 * labels);
    state.counters["stream_draws_us"] = stream_draws * 1e6;
    state.counters["stream_ratio"] = pass / stream_draws;
    random.stop_stream();
  }
  const double draws = draw_seconds(random, 3 * labels);
  state.counters["draws_us"] = draws * 1e6;
  state.counters["draw_ratio"] = pass / draws;
}
BENCHMARK(BM_MinimizerPass)
    ->Args({399, 1999, 1})
    ->Args({399, 1999, 0})
    ->Args({10, 25, 1})
    ->Args({10, 25, 0})
    ->Unit(benchmark::kMillisecond);

// An aligned-looking ensemble: the network's point cloud with some noise in
// every configuration.
void fill_ensemble(const qb::Network& net, int configs, Ensemble& ensemble) {
  std::mt19937_64 engine(7);
  std::normal_distribution<double> noise(0.0, 1.0);
  auto& [ens_x, ens_y, ens_z, ens_energy] = ensemble;
  const int n_labels = static_cast<int>(net.id.size());
  for (int j = 0; j < n_labels; ++j) {
    for (int r = 0; r < configs; ++r) {
      ens_x[j][r] = net.x[j] + noise(engine);
      ens_y[j][r] = net.y[j] + noise(engine);
      ens_z[j][r] = net.z[j] + noise(engine);
      ens_energy[j][r] = std::abs(noise(engine)) * 3.0;
    }
  }
}

// The ensemble size of the writer benchmarks, as in the largest job.
constexpr int ensemble_configs = 2000;

// Fluctuation analysis of 399 labels: with one configuration it is mostly the
// building of the neighbour lists, with 2000 the whole analysis.
void BM_Fluctuation(benchmark::State& state) {
  const int configs = static_cast<int>(state.range(0));
  const qb::LoadedNetwork& net = loaded_network(399, 1999);
  const Console console = quiet_console();
  // A fresh run's state for every analysis, made and freed outside the timing.
  std::unique_ptr<RandomSource> random;
  std::unique_ptr<WorkingConfiguration> config;
  std::unique_ptr<Ensemble> ensemble;
  for (auto _ : state) {
    state.PauseTiming();
    random = std::make_unique<RandomSource>(default_seed);
    config = std::make_unique<WorkingConfiguration>();
    ensemble = std::make_unique<Ensemble>();
    fill_ensemble(network(399, 1999), configs, *ensemble);
    state.ResumeTiming();
    fluctuation_analysis(configs, net.labels, net.distances, *random, *config, *ensemble, console);
  }
}
BENCHMARK(BM_Fluctuation)->Arg(1)->Arg(2000)->Unit(benchmark::kMillisecond);

std::string scratch_file(const char* name) {
  return (std::filesystem::temp_directory_path() / (std::string("quorlance_bench_") + name)).string();
}

// The PDB ensemble file for 2000 configurations of 399 labels.
void BM_WriteModels(benchmark::State& state) {
  const qb::LoadedNetwork& net = loaded_network(399, 1999);
  const Console console = quiet_console();
  Ensemble ensemble;
  fill_ensemble(network(399, 1999), ensemble_configs, ensemble);
  const std::string path = scratch_file("models.pdb");
  for (auto _ : state) {
    write_model_file(path, models_announcement, 1.0, ensemble_configs, net.labels, ensemble, console);
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
  std::filesystem::remove(path);
}
BENCHMARK(BM_WriteModels)->Unit(benchmark::kMillisecond);

// The POV-Ray scene for 2000 configurations of 399 labels.
void BM_WritePovray(benchmark::State& state) {
  const qb::LoadedNetwork& net = loaded_network(399, 1999);
  const Console console = quiet_console();
  Ensemble ensemble;
  fill_ensemble(network(399, 1999), ensemble_configs, ensemble);
  const std::string path = scratch_file("scene.pov");
  for (auto _ : state) {
    write_povray(path, ensemble_configs, net.labels, ensemble, console);
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
  std::filesystem::remove(path);
}
BENCHMARK(BM_WritePovray)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
