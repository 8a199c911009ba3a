// The whole report on the largest ensemble a run can write: 2000 models of
// 399 labels over 1999 pairs, synthetic but shaped like a run's output (a
// true point cloud, models scattered around it in random orientations, some
// mirrored, some stuck in a wrong shape). Peak resident memory is printed
// after the runs.
//
//   quorlance_report_bench [benchmark flags]
//   quorlance_report_bench --write-job DIR   (job.inp, positions.dat,
//       distances.dat and job.pdb, to time the command itself)
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <set>
#include <string>

#include "report/ensemble_file.hpp"
#include "report/network_input.hpp"
#include "report/report.hpp"

namespace {

using quorlance::report::Ensemble;
using quorlance::report::Network;

constexpr int n_labels = 399;
constexpr int n_pairs = 1999;
constexpr int n_models = 2000;
constexpr int n_known = 4;

struct Job {
  Network net;
  std::vector<Ensemble> ensembles;  // one
};

Job make_job() {
  std::mt19937_64 rng(20261222);
  std::normal_distribution<double> gauss(0.0, 1.0);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  Job job;
  Network& net = job.net;
  net.fluctuation = false;
  net.n_configs = n_models;
  // Points in a ball of the size of a large protein.
  std::vector<double> truth;
  while (static_cast<int>(truth.size()) < 3 * n_labels) {
    const double x = 2 * uniform(rng) - 1, y = 2 * uniform(rng) - 1, z = 2 * uniform(rng) - 1;
    if (x * x + y * y + z * z > 1) continue;
    truth.insert(truth.end(), {45 * x, 45 * y, 45 * z});
  }
  for (int l = 0; l < n_labels; ++l) {
    const bool known = l < n_known;
    net.labels.push_back({l + 1, known, true, known ? truth[3 * l] : 0.0, known ? truth[3 * l + 1] : 0.0,
                          known ? truth[3 * l + 2] : 0.0});
  }
  auto dist = [&](int a, int b) {
    const double dx = truth[3 * a] - truth[3 * b], dy = truth[3 * a + 1] - truth[3 * b + 1],
                 dz = truth[3 * a + 2] - truth[3 * b + 2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
  };
  std::set<std::pair<int, int>> used;
  auto add = [&](int a, int b, double sigma) {
    if (a == b || !used.insert(std::minmax(a, b)).second) return false;
    net.pairs.push_back({a + 1, b + 1, a, b, dist(a, b) + 0.3 * sigma * gauss(rng), sigma, false});
    return true;
  };
  // The known labels' pairs are appended as hard distances, as the program
  // does; the file pairs leave them out.
  std::vector<std::pair<int, int>> known_pairs;
  for (int a = 0; a < n_known; ++a) {
    for (int b = a + 1; b < n_known; ++b) known_pairs.push_back({a, b});
  }
  used.insert(known_pairs.begin(), known_pairs.end());
  const int file_pairs = n_pairs - static_cast<int>(known_pairs.size());
  // A spanning tree, so that the network is connected; the known labels
  // hang on unknown ones.
  for (int l = n_known; l < n_labels; ++l) add(l, static_cast<int>(uniform(rng) * l), 1.0 + 2.0 * uniform(rng));
  for (int l = 1; l < n_known; ++l) {
    while (!add(l, n_known + static_cast<int>(uniform(rng) * (n_labels - n_known)), 1.0 + 2.0 * uniform(rng))) {
    }
  }
  while (static_cast<int>(net.pairs.size()) < file_pairs) {
    add(static_cast<int>(uniform(rng) * n_labels), static_cast<int>(uniform(rng) * n_labels), 1.0 + 2.0 * uniform(rng));
  }
  for (const auto& [a, b] : known_pairs) net.pairs.push_back({a + 1, b + 1, a, b, dist(a, b), 0.0, true});

  job.ensembles.resize(1);
  Ensemble& e = job.ensembles.front();
  e.path = "job.pdb";
  e.n_models = n_models;
  e.n_labels = n_labels;
  e.xyz.resize(static_cast<std::size_t>(n_models) * n_labels * 3);
  for (int m = 0; m < n_models; ++m) {
    // A random rotation from a random unit quaternion.
    double q[4];
    double norm = 0;
    for (double& v : q) {
      v = gauss(rng);
      norm += v * v;
    }
    for (double& v : q) v /= std::sqrt(norm);
    const double w = q[0], x = q[1], y = q[2], z = q[3];
    const double r[9] = {1 - 2 * (y * y + z * z), 2 * (x * y - w * z),     2 * (x * z + w * y),
                         2 * (x * y + w * z),     1 - 2 * (x * x + z * z), 2 * (y * z - w * x),
                         2 * (x * z - w * y),     2 * (y * z + w * x),     1 - 2 * (x * x + y * y)};
    const double mirror = m % 10 == 3 ? -1.0 : 1.0;
    const double noise = m % 7 == 5 ? 6.0 : 0.4;  // every seventh model far from the truth
    double* out = e.model(m);
    for (int l = 0; l < n_labels; ++l) {
      const double p[3] = {mirror * truth[3 * l] + noise * gauss(rng), truth[3 * l + 1] + noise * gauss(rng),
                           truth[3 * l + 2] + noise * gauss(rng)};
      for (int k = 0; k < 3; ++k) {
        // Three decimals, as the PDB file holds them.
        out[3 * l + k] = std::round(1000 * (r[3 * k] * p[0] + r[3 * k + 1] * p[1] + r[3 * k + 2] * p[2])) / 1000;
      }
    }
  }
  return job;
}

const Job& job() {
  static const Job j = make_job();
  return j;
}

void BM_report(benchmark::State& state) {
  const Job& j = job();
  quorlance::report::Options options;
  options.threads = static_cast<int>(state.range(0));
  for (auto _ : state) {
    const auto r = quorlance::report::make_report(j.net, j.ensembles, options);
    benchmark::DoNotOptimize(r.verdict);
    state.counters["rmsd_s"] = r.timings.rmsd;
    state.counters["rank_s"] = r.timings.rank;
    state.counters["pinv_s"] = r.timings.pseudo_inverse;
    state.counters["free"] = r.network.free_motions;
    state.counters["good"] = r.good_models;
    state.counters["clusters"] = static_cast<double>(r.clusters.size());
  }
}
// 0: one thread per hardware thread.
BENCHMARK(BM_report)->Arg(0)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void write_job(const std::string& dir) {
  const Job& j = job();
  // Every value is followed by a blank: the reader ends a path there.
  std::ofstream(dir + "/job.inp") << "# synthetic ensemble for the report benchmark\n"
                                  << "positions.dat  ! positions file\ndistances.dat  ! distance file\n"
                                  << "job  ! PDB output\n"
                                  << n_models << "  ! configurations\n0.05  ! gradient threshold\n"
                                  << "FALSE  ! fluctuation analysis\n100  ! diffusion steps\n"
                                  << "FALSE  ! mirror file\nFALSE  ! POV-Ray scene\n";
  std::ofstream positions(dir + "/positions.dat");
  positions << "# label known fit [x y z]\n";
  char line[160];
  for (const auto& l : j.net.labels) {
    if (l.known) {
      std::snprintf(line, sizeof line, "%6d 1 1 %10.3f %10.3f %10.3f\n", l.number, l.x, l.y, l.z);
    } else {
      std::snprintf(line, sizeof line, "%6d 0 1\n", l.number);
    }
    positions << line;
  }
  positions << "     0 0 0\n";
  std::ofstream distances(dir + "/distances.dat");
  distances << "# label_a label_b distance sigma\n";
  for (const auto& p : j.net.pairs) {
    if (p.appended) continue;
    std::snprintf(line, sizeof line, "%6d %6d %9.3f %6.3f\n", p.number_a, p.number_b, p.distance, p.sigma);
    distances << line;
  }
  distances << "-9999 0 0.0 0.0\n";
  std::ofstream(dir + "/job.pdb") << quorlance::report::format_ensemble(j.ensembles.front(), j.net);
}

}  // namespace

int main(int argc, char** argv) {
  // As the command does (main.cpp): large blocks straight from the kernel.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  if (argc == 3 && std::strcmp(argv[1], "--write-job") == 0) {
    write_job(argv[2]);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak resident memory: %.1f MB\n", usage.ru_maxrss / 1024.0);
  return 0;
}
