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

#include "report/readers/ensemble_file.hpp"
#include "report/bench/synthetic_job.hpp"
#include "report/readers/network_input.hpp"
#include "report/analysis/report.hpp"

namespace {

using quorlance::report::bench::Job;
using quorlance::report::bench::make_job;
using quorlance::report::bench::n_known;
using quorlance::report::bench::n_labels;
using quorlance::report::bench::n_models;
using quorlance::report::bench::n_pairs;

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
    state.counters["passes"] = r.spread_passes;  // of the iterated superposition behind the spreads
    state.counters["soft"] = static_cast<double>(r.soft_sigma.size());
    state.counters["soft_s"] = r.timings.soft_directions;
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
