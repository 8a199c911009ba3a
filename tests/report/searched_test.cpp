// A searched ensemble (quorlance-search's header): clusters by chi2, the
// starts behind each, and the verdict that does not count models.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>

#include "report/analysis/report.hpp"
#include "report/readers/ensemble_file.hpp"
#include "report/writers/writers.hpp"
#include "report_fixtures.hpp"
#include "test_support.hpp"

namespace quorlance::report {
namespace {

using fixtures::Points;

// The cube's corners fully paired and a ninth label on three of them, far
// off their plane. The truth fits exactly; the other placement of the
// ninth label, pushed 2 Å further out, fits worse but still well.
struct Case {
  Network net;
  // The two differ in label 8 only.
  Points truth, worse;
};
// Finds the second placement by reflecting label 8 in the plane through corners 0, 1 and 2, then
// shifting it along the plane's normal.
Case two_placements() {
  Case c;
  c.truth = fixtures::cube();
  c.truth[8] = {5, 6, 30};
  c.worse = c.truth;
  const auto& a = c.truth[0];
  const auto& b = c.truth[1];
  const auto& d = c.truth[2];
  const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v[3] = {d[0] - a[0], d[1] - a[1], d[2] - a[2]};
  // The cross product of two edges from corner 0 is normal to the plane. Once it has unit length,
  // `side` is the signed distance of label 8 from the plane.
  double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  double side = 0.0;
  for (int k = 0; k < 3; ++k) {
    n[k] /= len;
    side += (c.truth[8][static_cast<std::size_t>(k)] - a[static_cast<std::size_t>(k)]) * n[k];
  }
  const double move = side > 0 ? -1.0 : 1.0;
  // The first term mirrors the label and the second pushes it on, away from the plane. A `side` of
  // 30 would become -30 and then -32; a `side` of -30 would become 30 and then 32.
  for (int k = 0; k < 3; ++k) c.worse[8][static_cast<std::size_t>(k)] += -2 * side * n[k] + 2.0 * move * n[k];
  auto pairs = fixtures::all_pairs(8);
  // All three partners of label 8 lie in the mirror plane, so reflection alone would keep its
  // distances and fit just as well. Only the extra 2 Å separates the two placements in chi2. A
  // partner off the plane would break this.
  pairs.insert(pairs.end(), {{8, 0}, {8, 1}, {8, 2}});
  c.net = fixtures::network(c.truth, pairs);
  return c;
}

// Three models at the truth, then `worse` at the worse placement, written
// with a search header: the first three stand for `best_starts`, the others
// for `worse_starts`, or one start each from 10 on.
std::string searched_file(const Case& c, const std::string& best_starts, const testing::TempDir& dir, int worse = 20,
                          const std::string& worse_starts = "") {
  // The fixed seed gives the same noise on each call, so rows that differ only in their start
  // lists compare the same models.
  std::mt19937_64 rng(3);
  std::vector<std::vector<double>> models;
  for (int m = 0; m < 3 + worse; ++m) {
    models.push_back(fixtures::placed_copy(m < 3 ? c.truth : c.worse, rng, 0.05, false));
  }
  const Ensemble e = fixtures::ensemble(models);
  std::string header = "REMARK 250 QUORLANCE-SEARCH 1.0\n"
                       "REMARK 250 SEED 1566 STARTS 40 FINISHED 40 LIFT 30 BEAM 10 WIDTH 16 DIMENSIONS 8\n";
  for (int m = 0; m < 3 + worse; ++m) {
    // Without `worse_starts`, model index 3 gets start 10 and index 22 gets start 29: twenty
    // distinct starts, all within the 40 of the header.
    const std::string starts = m < 3 ? best_starts : worse_starts.empty() ? std::to_string(m + 7) : worse_starts;
    header += "REMARK 250 MODEL " + std::to_string(m + 1) + " CHI2 0 METHOD " + (m < 3 ? "beam" : "lift") +
              " START 1\nREMARK 250 MODEL " + std::to_string(m + 1) + " STARTS " + starts + "\n";
  }
  // The name is fixed, so a second call with the same directory overwrites the first file. Read
  // each file before writing the next.
  const std::string path = dir.file("searched.pdb");
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // path is returned.
  std::ofstream(path) << header << format_ensemble(e, c.net);
  return path;
}

Options one_thread() {
  Options o;
  o.threads = 1;
  return o;
}

TEST(Searched, ClustersRankByChi2AndTheVerdictByTheStartsBehindTheBest) {
  const Case c = two_placements();
  testing::TempDir dir;
  // `reached` is the number of distinct starts expected behind the best cluster.
  struct Row {
    const char* starts;
    Verdict verdict;
    int reached;
  };
  for (const Row& row : {Row{"1,2", Verdict::determined, 2}, Row{"1", Verdict::not_converged, 1}}) {
    const Ensemble e = read_ensemble(searched_file(c, row.starts, dir), c.net);
    // Two header lines plus two lines for each of the 23 models.
    ASSERT_EQ(e.remarks.size(), 48u);
    const Report r = make_report(c.net, {e}, one_thread());
    ASSERT_TRUE(r.searched.searched);
    ASSERT_EQ(r.clusters.size(), 2u);
    // The three best-fitting models come first, though twenty sit elsewhere.
    EXPECT_EQ(r.clusters[0].members.size(), 3u);
    EXPECT_LT(r.clusters[0].chi2_min + 4.0, r.clusters[1].chi2_min);
    // Starts are counted once per cluster, not once per model: three models that each list "1,2"
    // give 2, and three that list "1" give 1.
    EXPECT_EQ(r.searched.clusters[0].starts, row.reached);
    EXPECT_EQ(r.searched.clusters[0].beam, row.reached);
    EXPECT_EQ(r.searched.clusters[1].starts, 20);
    EXPECT_EQ(r.searched.clusters[1].lift, 20);
    EXPECT_EQ(name(r.verdict), std::string(name(row.verdict))) << row.starts << ": " << r.advice;
    if (row.verdict == Verdict::not_converged) {
      EXPECT_NE(r.advice.find("reached by only 1 of the 40 search starts"), std::string::npos) << r.advice;
      EXPECT_NE(r.advice.find("quorlance-search --starts 80 CONTROL, then quorlance-report CONTROL " + e.path),
                std::string::npos)
          << r.advice;
      // rfind with position 0 can only match at the beginning, so this demands that the command
      // start with the text. The 80 is twice the 40 starts of the header.
      EXPECT_EQ(r.next_command.rfind("quorlance-search --starts 80", 0), 0u) << r.next_command;
    }
    RunInfo run;
    run.version = "1.0";
    run.ensembles = {e.path};
    run.prefix = dir.file("s");
    const std::string summary = summary_text(r, c.net, run);
    EXPECT_NE(summary.find("Search: 40 of 40 starts finished"), std::string::npos) << summary;
    // The odd-against-even convergence line must not appear for a searched ensemble.
    EXPECT_EQ(summary.find("Convergence: odd against even"), std::string::npos) << summary;
  }
  // The same models without the header: the populous cluster is first.
  std::mt19937_64 rng(3);
  std::vector<std::vector<double>> models;
  // Seed and order of the calls match searched_file, so these are the same placements. Without
  // start lists, size decides the order, and the 20 models at the worse placement lead.
  for (int m = 0; m < 23; ++m) models.push_back(fixtures::placed_copy(m < 3 ? c.truth : c.worse, rng, 0.05, false));
  const Report plain = make_report(c.net, {fixtures::ensemble(models)}, one_thread());
  EXPECT_FALSE(plain.searched.searched);
  EXPECT_EQ(plain.clusters[0].members.size(), 20u);
}

// The second cluster holds a single model here. Listing "30,31" behind it makes it count as
// placed, listing "30" does not; the best cluster has two starts in both rows and accounts for the
// other entry.
TEST(Searched, AClusterOfOneModelIsPlacedWhenTwoStartsReachedIt) {
  const Case c = two_placements();
  testing::TempDir dir;
  for (const auto& [starts, placed] : {std::pair<std::string, std::size_t>{"30,31", 2}, {"30", 1}}) {
    const Report r = make_report(c.net, {read_ensemble(searched_file(c, "1,2", dir, 1, starts), c.net)}, one_thread());
    ASSERT_EQ(r.clusters.size(), 2u);
    EXPECT_EQ(r.placed.size(), placed) << starts;
  }
}

TEST(Searched, ARunPooledWithASearchCountsAModelAStart) {
  const Case c = two_placements();
  testing::TempDir dir;
  // With start 1 alone this ensemble is not converged, as the first test shows, so the determined
  // verdict below comes from the pooled run.
  const Ensemble searched = read_ensemble(searched_file(c, "1", dir), c.net);
  const Ensemble run = fixtures::copies(c.truth, 12, 0.05, 11);
  const Report r = make_report(c.net, {searched, run}, one_thread());
  ASSERT_TRUE(r.searched.searched);
  // The three search models share start 1 and add 1 together, while each model of the run adds 1
  // of its own.
  EXPECT_EQ(r.searched.clusters[0].starts, 13);  // one search start and twelve run models
  EXPECT_EQ(r.searched.clusters[0].run, 12);
  EXPECT_EQ(r.verdict, Verdict::determined) << r.advice;
}

TEST(Searched, AMalformedHeaderIsSaid) {
  const Case c = two_placements();
  testing::TempDir dir;
  const std::string path = dir.file("bad.pdb");
  std::ofstream(path) << "REMARK 250 QUORLANCE-SEARCH 1.0\nREMARK 250 MODEL 7 STARTS 1,x\n"
                      << format_ensemble(fixtures::copies(c.truth, 2, 0.05), c.net);
  // Reading must succeed, because the remarks are interpreted only when the report is made. The
  // header lists a start that is not a number, for a model 7 in an ensemble of two.
  const Ensemble e = read_ensemble(path, c.net);
  EXPECT_THROW(make_report(c.net, {e}, one_thread()), EnsembleError);
}

}  // namespace
}  // namespace quorlance::report
