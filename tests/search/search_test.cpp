// The search library: its energy, what it finds on networks whose answer is
// known, and that its models do not depend on the threads or the clock.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <random>

#include "quorlance/core/error.hpp"
#include "quorlance/run/job.hpp"
#include "quorlance/search/search.hpp"
#include "search/energy.hpp"
#include "search/geometry.hpp"
#include "search/network.hpp"
#include "search_fixtures.hpp"
#include "test_support.hpp"

namespace quorlance::search {
namespace {

using testing::TempDir;

// The job is read from inside its folder, because job.inp names the other files by relative paths.
// The working directory belongs to the whole process, so this has to happen before a search starts
// its threads; in the calls below it does, even where read_in is an argument of run_search.
JobInput read_in(const TempDir& dir) {
  const auto here = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  JobInput in = read_job("job.inp", Console());
  std::filesystem::current_path(here);
  return in;
}

// Puts the coordinates one after another, x, y, z for each label, so label index l starts at 3 *
// l. This is the layout in which the models' xyz is read below.
std::vector<double> flat(const fixtures::Points& p) {
  std::vector<double> out;
  for (const auto& q : p) out.insert(out.end(), q.begin(), q.end());
  return out;
}

double rmsd_to(const SearchModel& m, const fixtures::Points& truth) {
  // All labels take part in the superposition: the list holds the indices 0 to n - 1, so the model
  // must have as many labels as truth.
  std::vector<int> all(truth.size());
  for (std::size_t l = 0; l < all.size(); ++l) all[l] = static_cast<int>(l);
  return superposed_rmsd(m.xyz.data(), flat(truth).data(), all, true);
}

TEST(Energy, GradientMatchesCentralDifferences) {
  // A random network with hard pairs, in 3, 5 and 8 dimensions, squeezed.
  std::mt19937_64 rng(5);
  std::uniform_real_distribution<double> u(-10.0, 10.0);
  const int n = 9;
  std::vector<Term> terms;
  for (int a = 0; a < n; ++a) {
    // The step of 2 leaves only pairs whose indices differ by an odd number, so the network is not
    // complete. Indices 1 and 2, for instance, get the distance 5 + 3 = 8 and the weight 1 / 1.3,
    // about 0.77.
    for (int b = a + 1; b < n; b += 2) terms.push_back({a, b, 5.0 + (a + b) % 7, 1.0 / (1.0 + 0.3 * a)});
  }
  // The loop has already added pair 0-1 with distance 6 and weight 1, so this pair occurs twice
  // and the gradient has to sum both terms.
  terms.push_back({0, 1, 3.0, 1e4});  // a hard pair's weight
  for (int dims : {3, 5, 8}) {
    for (double squeeze : {0.0, 0.7}) {
      std::vector<double> x(static_cast<std::size_t>(n * dims));
      // The generator runs on between the combinations, so each one is tested at other points; the
      // fixed seed makes a failure repeatable.
      for (double& v : x) v = u(rng);
      std::vector<double> g(x.size());
      energy(terms, n, dims, squeeze, x.data(), g.data());
      for (std::size_t i = 0; i < x.size(); ++i) {
        const double h = 1e-4, keep = x[i];  // the hard weight makes E ~ 1e6: a smaller step drowns in rounding
        x[i] = keep + h;
        const double up = energy(terms, n, dims, squeeze, x.data(), nullptr);
        x[i] = keep - h;
        const double down = energy(terms, n, dims, squeeze, x.data(), nullptr);
        // Putting back the saved value, not subtracting h again, keeps rounding errors from
        // creeping into the coordinates that follow.
        x[i] = keep;
        const double numeric = (up - down) / (2 * h);
        // The tolerance is relative for large gradients and a flat 1e-5 for those below 1, where a
        // relative bound would ask for more than the differences can give.
        EXPECT_NEAR(g[i], numeric, 1e-5 * std::max(1.0, std::fabs(numeric))) << dims << " dims, coordinate " << i;
      }
    }
  }
}

TEST(Energy, MeasuredPairsAreTheReportsChi2AndHardPairsStayOut) {
  TempDir dir;
  fixtures::JobFiles files = fixtures::job_files(fixtures::lattice(), fixtures::lattice_pairs(), {0, 6, 10});
  // Each distance in the file is 0.5 too long for the true coordinates, so all pairs miss by the
  // same known amount.
  files.noise.assign(files.pairs.size(), 0.5);
  files.sigma = 2.0;
  fixtures::write_job(dir, files);
  const Network net = make_network(read_in(dir));
  // Labels 7 and 11 are paired in the file; 1-7 and 1-11 are appended, hard.
  ASSERT_EQ(net.measured.size(), 46u);
  ASSERT_EQ(net.hard.size(), 2u);
  const std::vector<double> truth = flat(fixtures::lattice());
  // Every measured pair adds (0.5 / 2.0) squared = 0.0625, which makes 46 * 0.0625 = 2.875. A hard
  // pair slipping into the sum would show here.
  EXPECT_NEAR(chi2(net, truth.data()), 46 * 0.25 * 0.25, 1e-9);
  // The labels' shares must add up to the same total, so a pair's term is divided between labels
  // and not counted in full at both of its ends.
  double shares = 0.0;
  for (double s : label_chi2(net, truth.data())) shares += s;
  EXPECT_NEAR(shares, 46 * 0.25 * 0.25, 1e-9);
  // The known coordinates are whole numbers, which the three decimals of positions.dat hold
  // exactly; the hard distances made from them therefore fit the true points.
  EXPECT_LT(max_hard_deviation(net, truth.data()), 1e-5);
}

TEST(Search, RecoversAnExactEmbeddingToAMillionthOfAnAngstrom) {
  // With and without known labels: the beam grows from the known ones or
  // from a measured triangle.
  for (const std::vector<int>& known : {std::vector<int>{}, std::vector<int>{0, 1, 2, 3}}) {
    TempDir dir;
    fixtures::write_job(dir, fixtures::job_files(fixtures::lattice(), fixtures::lattice_pairs(), known));
    SearchOptions o;
    o.starts = 6;
    o.threads = 2;
    const SearchResult r = run_search(read_in(dir), o, Console());
    // Stops here because front() of an empty list is undefined.
    ASSERT_FALSE(r.models.empty());
    const SearchModel& best = r.models.front();
    // With sigma 1 this leaves the 46 distances a root mean square error of at most sqrt(1e-12 /
    // 46), about 1.5e-7 Å. The check after it turns to the coordinates, which small distance
    // errors alone do not vouch for.
    EXPECT_LT(best.chi2, 1e-12) << known.size() << " known";
    EXPECT_LT(rmsd_to(best, fixtures::lattice()), 1e-6) << known.size() << " known";
    EXPECT_EQ(r.finished, 6);
    // The number depends on o.starts above: both have to change together.
    EXPECT_EQ(r.beam_starts, 2);  // starts 1 and 5
  }
}

TEST(Search, FindsBothTwinsOfALabelWithThreeDistances) {
  fixtures::Points truth = fixtures::lattice();
  // The new label must land at index 11, right behind the lattice's eleven, because twin_pairs
  // refers to it by that number.
  truth.push_back(fixtures::twin_label());
  fixtures::Pairs pairs = fixtures::lattice_pairs();
  for (const auto& p : fixtures::twin_pairs()) pairs.push_back(p);
  TempDir dir;
  fixtures::write_job(dir, fixtures::job_files(truth, pairs));
  const JobInput in = read_in(dir);
  SearchOptions o;
  o.starts = 4;
  o.threads = 1;
  const SearchResult r = run_search(in, o, Console());
  // Both exact solutions: one is the truth, the other its twin label's mirror.
  int exact = 0, true_one = 0, twins = 0;
  for (const SearchModel& m : r.models) {
    // Local minima may be in the list too; only models that fit the distances exactly are counted.
    if (m.chi2 > 1e-9) continue;
    ++exact;
    true_one += rmsd_to(m, truth) < 1e-5;
    // Being made by the twin method or lying more than 1 Å from the truth is enough, and a model
    // for which both hold still counts once.
    twins += m.method == Method::twin || rmsd_to(m, truth) > 1.0;
  }
  EXPECT_EQ(exact, 2);
  EXPECT_EQ(true_one, 1);
  EXPECT_EQ(twins, 1);
  // The twin differs from its model in label 12 alone, 49 Å away.
  const SearchModel& a = r.models[0];
  const SearchModel& b = r.models[1];
  // Indices 33 to 35 are label index 11 (3 * 11). The distance is twice the label's 24.74 Å from
  // the plane of its three partners. The coordinates are compared without superposition, so both
  // models must lie in the same frame and head the list.
  EXPECT_NEAR(std::sqrt(std::pow(a.xyz[33] - b.xyz[33], 2) + std::pow(a.xyz[34] - b.xyz[34], 2) +
                        std::pow(a.xyz[35] - b.xyz[35], 2)),
              49.48, 0.05);
  for (const SearchModel& m : r.models) {
    if (m.method == Method::twin) {
      // The list holds indices from 0, so 11 means label 12.
      EXPECT_EQ(m.twin_labels, std::vector<int>{11});
    }
  }
}

// A noisy network with local minima: the ubiquitin benchmark network.
JobInput noisy_job() {
  // Works as read_in does, but on the benchmark folder itself: the job is only read there, and the
  // tests write their output elsewhere.
  const auto here = std::filesystem::current_path();
  std::filesystem::current_path(std::filesystem::path(QUORLANCE_SOURCE_DIR) / "bench/networks/ubq12");
  JobInput in = read_job("job.inp", Console());
  std::filesystem::current_path(here);
  return in;
}

TEST(Search, SameFilesForOneTwoAndEightThreads) {
  const JobInput in = noisy_job();
  std::vector<std::string> bytes;
  // Only the thread count changes between the passes; seed, starts and input stay the same, so any
  // difference in the files comes from the threads.
  for (int threads : {1, 2, 8}) {
    SearchOptions o;
    o.starts = 10;
    o.threads = threads;
    o.seed = 77;
    const SearchResult r = run_search(in, o, Console());
    // With a single model the comparison would say nothing about the order in which models are
    // written.
    ASSERT_GT(r.models.size(), 1u);
    TempDir dir;
    SearchPaths paths{dir.file("s.pdb"), dir.file("s_mirror.pdb"), dir.file("s.tsv")};
    write_search_outputs(in, o, r, paths, Console());
    // The contents are kept as strings, since the folder belongs to this pass only. Comparing
    // bytes also catches differences in the last printed digit, in line order and in the headers.
    bytes.push_back(dir.read("s.pdb") + dir.read("s_mirror.pdb") + dir.read("s.tsv"));
  }
  EXPECT_EQ(bytes[0], bytes[1]);
  EXPECT_EQ(bytes[0], bytes[2]);
}

TEST(Search, TimeLimitKeepsTheStartsThatFinishedAndSaysSo) {
  const JobInput in = noisy_job();
  SearchOptions o;
  // The largest count allowed, 100000 by the header line checked below, makes sure that the time
  // limit ends the search.
  o.starts = max_starts;
  o.threads = 2;
  o.time_limit = 1.0;
  const auto t0 = std::chrono::steady_clock::now();
  const SearchResult r = run_search(in, o, Console());
  // Deliberately loose: the bound shows that the limit cuts the search short, not how promptly it
  // does so on a busy machine.
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), 60.0);
  EXPECT_TRUE(r.time_limit_reached);
  EXPECT_LT(r.finished, o.starts);
  // The total must agree with the flags of the single starts, which are set one by one.
  int finished = 0;
  for (const StartRecord& s : r.starts) finished += s.finished;
  EXPECT_EQ(finished, r.finished);
  // Every model stands for finished starts only.
  for (const SearchModel& m : r.models) {
    for (int s : m.starts) {
      // Models number their starts from 1 while r.starts is indexed from 0, hence the s - 1.
      EXPECT_TRUE(r.starts[static_cast<std::size_t>(s - 1)].finished) << s;
    }
  }
  // On a slow machine no start may finish within the second; the test allows that and asks for
  // models only if there was something to make them from.
  if (r.finished > 0) {
    EXPECT_FALSE(r.models.empty());
  }
  const std::string header = search_header(r, o, false);
  EXPECT_NE(header.find("REMARK 250 TIME LIMIT 1 S REACHED: " + std::to_string(r.finished) + " OF 100000 STARTS FINISHED"),
            std::string::npos)
      << header.substr(0, 400);
}

TEST(Search, OptionsOutOfRangeAreRefused) {
  const JobInput in = noisy_job();
  struct Case {
    SearchOptions o;
    const char* message;
  };
  // Each case begins with the default options and spoils a single field, so the message can only
  // be about that one. The size given here must match the cases filled in below.
  std::vector<Case> cases(5);
  cases[0].o.starts = 0;
  cases[0].message = "--starts";
  cases[1].o.dimensions = 2;
  cases[1].message = "--dimensions";
  cases[2].o.beam = -1;
  cases[2].message = "--beam";
  cases[3].o.seed = -5;
  cases[3].message = "--seed";
  cases[4].o.time_limit = -1.0;
  cases[4].message = "--time-limit";
  for (const Case& c : cases) {
    try {
      run_search(in, c.o, Console());
      // Reached only if nothing was thrown. The library has to name the command line option in its
      // message, although the options are passed here as a struct.
      ADD_FAILURE() << c.message << " accepted";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(Search, FilesAreNamedAfterTheRunsOutput) {
  TempDir dir;
  fixtures::JobFiles files = fixtures::job_files(fixtures::lattice(), fixtures::lattice_pairs());
  // An output value with a folder in it: the suffixes must be added to the file name and leave the
  // folder in front alone.
  files.output = "runs/fab";
  fixtures::write_job(dir, files);
  const JobInput in = read_in(dir);
  // The default seed leaves no trace in the names, while seed 7 adds _s7, so searches with
  // different seeds do not overwrite each other's files.
  const SearchPaths plain = search_paths(in, default_seed);
  EXPECT_EQ(plain.pdb, "runs/fab_search.pdb");
  EXPECT_EQ(plain.mirror, "runs/fab_search_mirror.pdb");
  EXPECT_EQ(plain.tsv, "runs/fab_search.tsv");
  const SearchPaths seeded = search_paths(in, 7);
  EXPECT_EQ(seeded.pdb, "runs/fab_search_s7.pdb");
  EXPECT_EQ(seeded.tsv, "runs/fab_search_s7.tsv");
  // A missing folder is said before any computation, as the run says it.
  try {
    // read_in has gone back to the former working directory, so the relative path is looked up
    // from there, and no folder named runs may exist in it.
    check_search_outputs(in, plain);
    ADD_FAILURE() << "a missing folder accepted";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("ERROR: Could not write to file runs/fab_search.pdb"), std::string::npos)
        << e.what();
  }
}

}  // namespace
}  // namespace quorlance::search
