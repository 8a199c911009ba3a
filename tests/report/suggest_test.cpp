#include "report/analysis/suggest.hpp"

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

#include "report/cli/command_line.hpp"
#include "report/analysis/rigidity.hpp"
#include "report/writers/suggest_writer.hpp"
#include "report/writers/writers.hpp"
#include "report_fixtures.hpp"

namespace quorlance::report {
namespace {

using fixtures::Points;

std::vector<double> flat(const Points& p) {
  std::vector<double> v;
  for (const auto& x : p) v.insert(v.end(), x.begin(), x.end());
  return v;
}

std::vector<int> all_rows(const Network& net) {
  std::vector<int> rows(net.pairs.size());
  std::iota(rows.begin(), rows.end(), 0);
  return rows;
}

std::vector<double> weights_of(const Network& net) {
  std::vector<double> w;
  for (const Pair& p : net.pairs) w.push_back(1.0 / (p.sigma > 0.0 ? p.sigma : hard_sigma));
  return w;
}

std::vector<int> all_labels(const Points& p) {
  std::vector<int> l(p.size());
  std::iota(l.begin(), l.end(), 0);
  return l;
}

Eigen::Vector3d unit_between(const Points& p, int a, int b) {
  const Eigen::Vector3d d(p[a][0] - p[b][0], p[a][1] - p[b][1], p[a][2] - p[b][2]);
  return d.normalized();
}

void add_pair(Network& net, const Points& truth, int a, int b, double sigma) {
  const double d = std::sqrt(std::pow(truth[a][0] - truth[b][0], 2) + std::pow(truth[a][1] - truth[b][1], 2) +
                             std::pow(truth[a][2] - truth[b][2], 2));
  net.pairs.push_back({a + 1, b + 1, a, b, d, sigma, false});
}

// K+ from the pivoted QR of R, as the report takes it.
Eigen::MatrixXd qr_pseudo_inverse(const Network& net, const std::vector<double>& xyz, int rank) {
  RigidityInverse inverse(rigidity_matrix(net, all_rows(net), xyz.data(), weights_of(net)));
  inverse.truncate(rank);
  return inverse.g() * inverse.g().transpose();
}

const Points six = {{0, 0, 0}, {10, 1, 0}, {4, 9, 2}, {5, 3, 8}, {3, -8, 3}, {7, -4, -7}};
// Two tetrahedra sharing the edge 0-1, free to turn about it.
const std::vector<std::pair<int, int>> hinge_pairs = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3},
                                                      {0, 4}, {0, 5}, {1, 4}, {1, 5}, {4, 5}};

TEST(Suggest, HingeGetsThePairThatRemovesItsFreeMotion) {
  const Network net = fixtures::network(six, hinge_pairs);
  const Report report = make_report(net, {fixtures::copies(six, 20, 0.01)}, Options{});
  ASSERT_EQ(report.network.free_motions, 1);
  SuggestOptions options;
  options.count = 2;
  // The pairs across the hinge are all longer than the measured ones.
  const Suggestions blocked = suggest_pairs(net, {fixtures::copies(six, 20, 0.01)}, report, options);
  EXPECT_TRUE(blocked.range_blocks_free_motion);
  EXPECT_EQ(blocked.free_motions_left, 1);
  // The two tetrahedra are equally large: all four labels off the hinge are flexible.
  EXPECT_EQ(blocked.still_flexible, (std::vector<int>{2, 3, 4, 5}));
  // Each has three partners: one more pair can do.
  EXPECT_EQ(blocked.pairs_needed, (std::vector<int>{1, 1, 1, 1}));
  options.range_given = true;
  options.range_hi = 1000.0;
  const Suggestions s = suggest_pairs(net, {fixtures::copies(six, 20, 0.01)}, report, options);
  ASSERT_TRUE(s.made);
  ASSERT_EQ(s.picks.size(), 2u);
  const Suggestion& first = s.picks.front();
  EXPECT_EQ(first.rule, SuggestRule::free_motion);
  EXPECT_EQ(first.free_motions_after, 0);
  EXPECT_EQ(s.free_motions_left, 0);
  // It joins the two wings: one label from each side of the hinge.
  EXPECT_TRUE((first.a == 2 || first.a == 3) && (first.b == 4 || first.b == 5)) << first.a << "-" << first.b;
  Network fixed_net = net;
  add_pair(fixed_net, six, first.a, first.b, 1.0);
  EXPECT_EQ(rigidity_rank(fixed_net, all_rows(fixed_net), rank_tolerance).rank, 12);
  EXPECT_FALSE(first.fixed_labels.empty());
  // The second pick has no free motion left to remove.
  EXPECT_EQ(s.picks[1].rule, SuggestRule::linearized);
}

TEST(Suggest, ALabelOnOnePairNeedsTwoMore) {
  const Points five = {six[0], six[1], six[2], six[3], six[4]};
  const Network net = fixtures::network(five, {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}, {0, 4}});
  const Ensemble e = fixtures::copies(five, 12, 0.01);
  const Report report = make_report(net, {e}, Options{});
  ASSERT_EQ(report.network.free_motions, 2);
  SuggestOptions options;
  options.count = 1;
  options.range_given = true;
  options.range_lo = 500.0;  // nothing is measurable: the picks cannot help
  options.range_hi = 600.0;
  const Suggestions s = suggest_pairs(net, {e}, report, options);
  EXPECT_TRUE(s.picks.empty());
  EXPECT_TRUE(s.range_blocks_free_motion);
  EXPECT_EQ(s.still_flexible, std::vector<int>{4});
  EXPECT_EQ(s.pairs_needed, std::vector<int>{2});
  EXPECT_NE(s.rule_text.find("No single pair fixes label 5"), std::string::npos) << s.rule_text;
}

TEST(Suggest, RankRaisingUpdateEqualsAFreshFactorization) {
  const Network net = fixtures::network(six, hinge_pairs);
  const std::vector<double> xyz = flat(six);
  const std::vector<int> fit = {0, 1, 2, 3};
  DesignState state = design_at(net, all_rows(net), weights_of(net), xyz, 11, fit, 1);
  ASSERT_EQ(state.null_dimension(), 7);
  const Eigen::Vector3d u = unit_between(six, 3, 5);
  ASSERT_GT(state.outside_row_space(3, 5, u), 1e-3);
  const double predicted = state.sum_after(3, 5, u, 0.5);
  state.add(3, 5, u, 0.5);

  Network more = net;
  add_pair(more, six, 3, 5, 2.0);
  const DesignState fresh = design_at(more, all_rows(more), weights_of(more), xyz, 12, fit, 1);
  EXPECT_EQ(state.null_dimension(), 6);
  EXPECT_LE((state.pseudo_inverse() - fresh.pseudo_inverse()).cwiseAbs().maxCoeff(), 1e-9);
  EXPECT_NEAR(predicted, fresh.sum_sigma_lin2(), 1e-9);
  EXPECT_NEAR(state.sum_sigma_lin2(), fresh.sum_sigma_lin2(), 1e-9);
}

TEST(Suggest, RankOneUpdateEqualsAFreshFactorizationOnARigidNetwork) {
  const Points cube = fixtures::cube();
  std::vector<std::pair<int, int>> pairs = fixtures::all_pairs(9);
  pairs.erase(pairs.begin() + 30, pairs.end());  // 30 of the 36: rigid with 9 to spare
  Network net = fixtures::network(cube, pairs, 1.5);
  net.pairs[4].sigma = 0.0;  // one stiff distance
  const std::vector<double> xyz = flat(cube);
  ASSERT_EQ(rigidity_rank(net, all_rows(net), rank_tolerance).rank, 21);
  // Cases: every fit label, and a frame fixed on five of them.
  for (const std::vector<int>& fit : {all_labels(cube), std::vector<int>{0, 1, 2, 3, 4}}) {
    DesignState state = design_at(net, all_rows(net), weights_of(net), xyz, 21, fit, 2);
    // The Cholesky route against the report's pivoted QR.
    EXPECT_LE((state.pseudo_inverse() - qr_pseudo_inverse(net, xyz, 21)).cwiseAbs().maxCoeff(), 1e-9);
    const std::vector<double> lin = frame_fixed_precision(
        [&] {
          RigidityInverse inverse(rigidity_matrix(net, all_rows(net), xyz.data(), weights_of(net)));
          inverse.truncate(21);
          return inverse.g();
        }(),
        xyz.data(), 9, fit);
    double sum = 0.0;
    for (std::size_t l = 0; l < lin.size(); ++l) {
      EXPECT_NEAR(state.sigma_lin2()[l], lin[l] * lin[l], 1e-9) << "label " << l;
      sum += lin[l] * lin[l];
    }
    EXPECT_NEAR(state.sum_sigma_lin2(), sum, 1e-9);

    const double before = state.sum_sigma_lin2();
    const Eigen::Vector3d u = unit_between(cube, 6, 8);  // pair 6-8 is not listed
    ASSERT_LE(state.outside_row_space(6, 8, u), raises_rank_limit);
    const double predicted = state.sum_after(6, 8, u, 1.0 / 1.5);
    state.add(6, 8, u, 1.0 / 1.5);

    Network more = net;
    add_pair(more, cube, 6, 8, 1.5);
    const DesignState fresh = design_at(more, all_rows(more), weights_of(more), xyz, 21, fit, 1);
    EXPECT_LE((state.pseudo_inverse() - fresh.pseudo_inverse()).cwiseAbs().maxCoeff(), 1e-9);
    for (std::size_t l = 0; l < 9; ++l) EXPECT_NEAR(state.sigma_lin2()[l], fresh.sigma_lin2()[l], 1e-9);
    EXPECT_NEAR(predicted, fresh.sum_sigma_lin2(), 1e-9);
    EXPECT_LT(fresh.sum_sigma_lin2(), before);
    // Dropping the pair again gives back what it took.
    EXPECT_NEAR(fresh.loss_if_removed(6, 8, u, 1.0 / 1.5), before - fresh.sum_sigma_lin2(), 1e-9);
    // And the next pick sees the updated blocks: a second pair predicted as fresh.
    const Eigen::Vector3d v = unit_between(cube, 7, 8);
    Network both = more;
    add_pair(both, cube, 7, 8, 1.5);
    const double second = state.sum_after(7, 8, v, 1.0 / 1.5);
    EXPECT_NEAR(second, design_at(both, all_rows(both), weights_of(both), xyz, 21, fit, 1).sum_sigma_lin2(), 1e-9);
  }
}

// Label 5 hangs on labels 0, 1 and 2 only, so it can sit on either side of
// their plane; the models are split between the two sides.
struct Flip {
  Points up, down;
  Network net;
  Ensemble ensemble;
};

Flip flip_ensemble() {
  Flip f;
  f.up = {{0, 0, 0}, {12, 0, 0}, {5, 11, 0}, {4, 4, 9}, {6, 3, -3}, {5, 4, 7}};
  f.down = f.up;
  f.down[5][2] = -f.down[5][2];  // the plane of 0, 1 and 2 is z = 0
  std::vector<std::pair<int, int>> pairs = fixtures::all_pairs(5);
  pairs.insert(pairs.end(), {{0, 5}, {1, 5}, {2, 5}});
  f.net = fixtures::network(f.up, pairs, 1.0);
  std::mt19937_64 rng(11);
  std::vector<std::vector<double>> models;
  for (int m = 0; m < 40; ++m) models.push_back(fixtures::placed_copy(m % 2 == 0 ? f.up : f.down, rng, 0.05, false));
  f.ensemble = fixtures::ensemble(models);
  return f;
}

TEST(Suggest, DisagreementPicksThePairTheTwoClustersDisagreeOn) {
  const Flip f = flip_ensemble();
  const Report report = make_report(f.net, {f.ensemble}, Options{});
  ASSERT_EQ(report.verdict, Verdict::ambiguous);
  ASSERT_EQ(report.clusters.size(), 2u);
  SuggestOptions options;
  options.count = 2;
  options.range_given = true;
  options.range_hi = 1000.0;
  const Suggestions s = suggest_pairs(f.net, {f.ensemble}, report, options);
  ASSERT_EQ(s.picks.size(), 2u);
  // The candidates are 3-5 and 4-5; label 3 lies farther from the plane.
  auto d = [](const Points& p, int a, int b) {
    return std::sqrt(std::pow(p[a][0] - p[b][0], 2) + std::pow(p[a][1] - p[b][1], 2) + std::pow(p[a][2] - p[b][2], 2));
  };
  const double split35 = std::fabs(d(f.up, 3, 5) - d(f.down, 3, 5));
  const double split45 = std::fabs(d(f.up, 4, 5) - d(f.down, 4, 5));
  ASSERT_GT(std::fabs(split35 - split45), 2.0);
  const int expected_a = split45 > split35 ? 4 : 3;
  EXPECT_EQ(s.picks[0].rule, SuggestRule::disagreement);
  EXPECT_EQ(s.picks[0].a, expected_a);
  EXPECT_EQ(s.picks[0].b, 5);
  // Half the models on each side: the spread is half the split.
  EXPECT_NEAR(s.picks[0].gain, 0.5 * std::max(split35, split45), 0.2);
  EXPECT_EQ(s.picks[1].rule, SuggestRule::linearized);
  EXPECT_EQ(s.disagreement_picks, 1);
}

TEST(Suggest, SameSuggestionsWhateverTheThreadCount) {
  // 40 labels: the products run over more than one column block.
  std::mt19937_64 rng(5);
  std::uniform_real_distribution<double> uniform(-20.0, 20.0);
  Points truth(40);
  for (auto& p : truth) p = {uniform(rng), uniform(rng), uniform(rng)};
  std::vector<std::pair<int, int>> pairs;
  for (int l = 1; l < 40; ++l) {
    for (int k = 1; k <= 4 && l - k >= 0; ++k) pairs.push_back({l - k, l});
  }
  const Network net = fixtures::network(truth, pairs, 2.0);
  const Ensemble e = fixtures::copies(truth, 12, 0.2);
  const Report report = make_report(net, {e}, Options{});
  auto run = [&](int threads) {
    SuggestOptions options;
    options.count = 4;
    options.threads = threads;
    return suggest_pairs(net, {e}, report, options);
  };
  const Suggestions one = run(1), many = run(5);
  ASSERT_EQ(one.picks.size(), 4u);
  ASSERT_EQ(many.picks.size(), one.picks.size());
  for (std::size_t i = 0; i < one.picks.size(); ++i) {
    EXPECT_EQ(one.picks[i].a, many.picks[i].a);
    EXPECT_EQ(one.picks[i].b, many.picks[i].b);
    EXPECT_EQ(one.picks[i].gain, many.picks[i].gain);
    EXPECT_EQ(one.picks[i].sum_sigma_lin2_after, many.picks[i].sum_sigma_lin2_after);
  }
  for (std::size_t p = 0; p < one.loss_if_dropped.size(); ++p) {
    EXPECT_EQ(one.loss_if_dropped[p], many.loss_if_dropped[p]);
  }
}

TEST(Suggest, MeasurableRangeDropsAFarCandidate) {
  // Label 4 is 105 A from label 0 and paired with 1, 2 and 3 only: 0-4 is
  // the one pair left, and no measured distance is that long.
  const Points p = {{0, 0, 0}, {9, 0, 0}, {4, 8, 0}, {4, 3, 8}, {105, 0, 0}};
  const Network net = fixtures::network(p, {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}, {1, 4}, {2, 4}, {3, 4}});
  const Ensemble e = fixtures::copies(p, 12, 0.01);
  const Report report = make_report(net, {e}, Options{});
  struct Case {
    bool given;
    double lo, hi;
    bool kept;
  };
  const Case cases[] = {{false, 0, 0, false}, {true, 100, 104.9, false}, {true, 104.9, 105.1, true}, {true, 0, 200, true}};
  for (const Case& c : cases) {
    SuggestOptions options;
    options.count = 1;
    options.range_given = c.given;
    options.range_lo = c.lo;
    options.range_hi = c.hi;
    const Suggestions s = suggest_pairs(net, {e}, report, options);
    EXPECT_EQ(s.candidates, 1);
    EXPECT_EQ(s.in_range, c.kept ? 1 : 0) << c.lo << " " << c.hi;
    ASSERT_EQ(s.picks.size(), c.kept ? 1u : 0u);
    if (c.kept) {
      EXPECT_EQ(s.picks[0].rule, SuggestRule::linearized);
    }
  }
}

TEST(Suggest, NoFitGetsNoSuggestionAndUncheckedPairsAreIrreplaceable) {
  // The tetrahedron's pair 0-1 is listed 6 A off in every model: nothing fits.
  Points tet = {six[0], six[1], six[2], six[3], six[4]};
  Network net = fixtures::network(tet, fixtures::all_pairs(5), 0.5);
  net.pairs[0].distance += 6.0;
  const Ensemble e = fixtures::copies(tet, 12, 0.01);
  const Report report = make_report(net, {e}, Options{});
  ASSERT_EQ(report.verdict, Verdict::no_fit);
  SuggestOptions options;
  options.count = 3;
  const Suggestions s = suggest_pairs(net, {e}, report, options);
  EXPECT_FALSE(s.made);
  EXPECT_TRUE(s.picks.empty());
  EXPECT_EQ(s.missed_pairs, report.missed_pairs);

  // A label on three pairs only: each of them is unchecked, and dropping
  // one frees a motion.
  std::vector<std::pair<int, int>> pairs = fixtures::all_pairs(5);
  pairs.insert(pairs.end(), {{5, 0}, {5, 1}, {5, 2}});
  const Network hanging = fixtures::network(six, pairs);
  const Ensemble e2 = fixtures::copies(six, 12, 0.01);
  const Report r2 = make_report(hanging, {e2}, Options{});
  const Suggestions s2 = suggest_pairs(hanging, {e2}, r2, options);
  for (std::size_t p = 0; p < 10; ++p) EXPECT_TRUE(std::isfinite(s2.loss_if_dropped[p]) && s2.loss_if_dropped[p] > 0) << p;
  for (std::size_t p = 10; p < 13; ++p) EXPECT_TRUE(std::isinf(s2.loss_if_dropped[p])) << p;
}

TEST(Suggest, CommandLineOptions) {
  struct Case {
    std::vector<const char*> args;
    const char* error;  // nullptr: parses
    int count;
    double lo, hi, sigma;
  };
  const Case cases[] = {
      {{"--suggest", "3", "job.inp"}, nullptr, 3, 0, 0, 0},
      {{"job.inp", "--suggest=2", "--range", "10", "90.5", "--sigma", "1.5"}, nullptr, 2, 10, 90.5, 1.5},
      {{"--range=20,60", "--suggest", "1", "job.inp"}, nullptr, 1, 20, 60, 0},
      {{"--suggest", "0", "job.inp"}, "Option --suggest needs a count from 1 to 100000.", 0, 0, 0, 0},
      {{"--suggest", "2.5", "job.inp"}, "Option --suggest needs an integer, not '2.5'.", 0, 0, 0, 0},
      {{"--suggest", "2", "--range", "60", "20", "job.inp"}, "--range needs 0 <= LO < HI", 0, 0, 0, 0},
      {{"--suggest", "2", "job.inp", "--range", "20"}, "--range needs two values", 0, 0, 0, 0},
      {{"--suggest", "2", "--range=20", "job.inp"}, "--range needs two values", 0, 0, 0, 0},
      {{"--suggest", "2", "--sigma", "0", "job.inp"}, "--sigma must be above 0", 0, 0, 0, 0},
      {{"--range", "20", "60", "job.inp"}, "--range needs --suggest", 0, 0, 0, 0},
      {{"--sigma", "2", "job.inp"}, "--sigma needs --suggest", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv{"quorlance-report"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const std::string what = std::string(c.args.front()) + " " + c.args[1];
    if (c.error != nullptr) {
      try {
        parse_command_line(static_cast<int>(argv.size()), argv.data());
        ADD_FAILURE() << what << ": no error";
      } catch (const UsageError& e) {
        EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << what << ": " << e.what();
      }
      continue;
    }
    const CommandLine line = parse_command_line(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(line.control, "job.inp") << what;
    EXPECT_EQ(line.suggest.count, c.count) << what;
    EXPECT_EQ(line.suggest.range_given, c.hi > 0) << what;
    if (c.hi > 0) {
      EXPECT_EQ(line.suggest.range_lo, c.lo) << what;
      EXPECT_EQ(line.suggest.range_hi, c.hi) << what;
    }
    EXPECT_EQ(line.suggest.sigma_given, c.sigma > 0) << what;
    if (c.sigma > 0) {
      EXPECT_EQ(line.suggest.sigma, c.sigma) << what;
    }
  }
}

TEST(Suggest, FilesHoldThePicksAndThePairsGainTheirLoss) {
  const Flip f = flip_ensemble();
  const Report report = make_report(f.net, {f.ensemble}, Options{});
  SuggestOptions options;
  options.count = 2;
  options.range_given = true;
  options.range_hi = 1000.0;
  const Suggestions s = suggest_pairs(f.net, {f.ensemble}, report, options);
  const std::string t = suggest_tsv(s, f.net);
  EXPECT_EQ(t.substr(0, t.find('\t', t.find('\t') + 1)), "label_a\tlabel_b");
  EXPECT_EQ(std::count(t.begin(), t.end(), '\n'), 3);
  EXPECT_EQ(t.substr(t.find('\n') + 1, 4), "4\t6\t");  // label numbers of the first pick
  const std::string plain = pairs_tsv(report), with = pairs_tsv(report, &s);
  EXPECT_EQ(plain.find("loss_if_dropped_A2"), std::string::npos);
  const std::string header = with.substr(0, with.find('\n'));
  EXPECT_EQ(header.substr(header.rfind('\t') + 1), "loss_if_dropped_A2");
  EXPECT_EQ(std::count(with.begin(), with.end(), '\t'), std::count(plain.begin(), plain.end(), '\t') +
                                                            static_cast<std::ptrdiff_t>(report.pairs.size()) + 1);
  RunInfo run;
  run.prefix = "job";
  const std::string summary = summary_text(report, f.net, run, &s);
  EXPECT_NE(summary.find("Suggestions: the next 2 pairs"), std::string::npos);
  std::size_t start = 0;
  while (start < summary.size()) {
    const std::size_t end = summary.find('\n', start);
    EXPECT_LE(end - start, 80u) << summary.substr(start, end - start);
    start = end + 1;
  }
  const std::string json = report_json(report, f.net, run, &s);
  EXPECT_NE(json.find("\"suggestions\":{\"made\":true"), std::string::npos);
  EXPECT_NE(json.find("\"loss_if_dropped_A2\":"), std::string::npos);
}

}  // namespace
}  // namespace quorlance::report
