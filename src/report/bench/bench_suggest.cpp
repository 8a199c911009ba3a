// Suggestions for the next 10 distances on the largest ensemble a run can
// write: 2000 models of 399 labels over 1999 pairs that fit their data (the
// synthetic job of the report benchmark, built the same way). The report is
// made once, outside the timing: the figure is the time beyond it.
//
//   quorlance_suggest_bench [benchmark flags]
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <set>
#include <string>

#include "report/readers/ensemble_file.hpp"
#include "report/bench/synthetic_job.hpp"
#include "report/readers/network_input.hpp"
#include "report/analysis/report.hpp"
#include "report/analysis/suggest.hpp"

namespace {

using quorlance::report::bench::Job;
using quorlance::report::bench::make_job;
using quorlance::report::bench::n_known;
using quorlance::report::bench::n_labels;
using quorlance::report::bench::n_models;
using quorlance::report::bench::n_pairs;

struct Prepared {
  Job job;
  quorlance::report::Report report;
};

const Prepared& prepared() {
  static const Prepared p = [] {
    Prepared out{make_job(), {}};
    out.report = quorlance::report::make_report(out.job.net, out.job.ensembles, {});
    return out;
  }();
  return p;
}

void run(benchmark::State& state, const quorlance::report::Report& report, double sigma = 0.0) {
  const Prepared& p = prepared();
  quorlance::report::SuggestOptions options;
  options.count = 10;
  options.sigma_given = sigma > 0.0;
  options.sigma = sigma;
  options.threads = static_cast<int>(state.range(0));
  for (auto _ : state) {
    const auto s = quorlance::report::suggest_pairs(p.job.net, p.job.ensembles, report, options);
    benchmark::DoNotOptimize(s.picks.data());
    state.counters["picks"] = static_cast<double>(s.picks.size());
    state.counters["in_range"] = s.in_range;
    state.counters["by_disagreement"] = s.disagreement_done + s.singular_picks;
  }
}

// The report's own verdict (DETERMINED here): ten picks by the linearized rule.
void BM_suggest(benchmark::State& state) {
  const Prepared& p = prepared();
  state.counters["determined"] = p.report.verdict == quorlance::report::Verdict::determined;
  state.counters["good"] = p.report.good_models;
  run(state, p.report);
}
BENCHMARK(BM_suggest)->Arg(0)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The slowest path: the same report read as NOT_CONVERGED with eleven
// clusters, and a new distance assumed as precise as 0.05 A, so that the
// models' spread stays above 2 sigma and all ten picks go by the
// disagreement of 200 of the good models, each conditioning the covariance
// of 77,000 candidate distances.
void BM_suggest_disagreement(benchmark::State& state) {
  quorlance::report::Report report = prepared().report;
  report.verdict = quorlance::report::Verdict::not_converged;
  report.clusters.resize(11, report.clusters.front());
  run(state, report, 0.05);
}
BENCHMARK(BM_suggest_disagreement)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak resident memory: %.1f MB\n", usage.ru_maxrss / 1024.0);
  return 0;
}
