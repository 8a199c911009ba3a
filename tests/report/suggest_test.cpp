#include "report/analysis/suggest.hpp"

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <set>

#include "report/cli/command_line.hpp"
#include "report/analysis/rigidity.hpp"
#include "report/writers/suggest_writer.hpp"
#include "report/writers/writers.hpp"
#include "report_fixtures.hpp"

namespace quorlance::report {
namespace {

using fixtures::Points;

constexpr double inf = std::numeric_limits<double>::infinity();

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

TEST(Suggest, SumsOverTheCountedLabelsFollowTheUpdates) {
  // The hinge's labels 4 and 5 left out of the sums: the predictions and the
  // updates over labels 0-3 agree with a fresh factorization counted alike,
  // for a pair that removes the free motion and for one that does not.
  const Network net = fixtures::network(six, hinge_pairs);
  const std::vector<double> xyz = flat(six);
  const std::vector<int> fit = {0, 1, 2, 3};
  const std::vector<char> counted = {1, 1, 1, 1, 0, 0};
  DesignState state = design_at(net, all_rows(net), weights_of(net), xyz, 11, fit, 1);
  state.count_only(counted);
  const Eigen::Vector3d u = unit_between(six, 3, 5);
  const double predicted = state.sum_after(3, 5, u, 0.5);
  state.add(3, 5, u, 0.5);
  Network more = net;
  add_pair(more, six, 3, 5, 2.0);
  DesignState fresh = design_at(more, all_rows(more), weights_of(more), xyz, 12, fit, 1);
  fresh.count_only(counted);
  EXPECT_NEAR(predicted, fresh.sum_sigma_lin2(), 1e-9);
  EXPECT_NEAR(state.sum_sigma_lin2(), fresh.sum_sigma_lin2(), 1e-9);
  double by_label = 0.0;
  for (int l = 0; l < 4; ++l) by_label += fresh.sigma_lin2()[l];
  EXPECT_NEAR(fresh.sum_sigma_lin2(), by_label, 1e-9);
  // Now rigid: a pair inside it, predicted and added.
  const Eigen::Vector3d v = unit_between(six, 2, 4);
  ASSERT_LE(state.outside_row_space(2, 4, v), raises_rank_limit);
  const double second = state.sum_after(2, 4, v, 0.5);
  state.add(2, 4, v, 0.5);
  add_pair(more, six, 2, 4, 2.0);
  DesignState again = design_at(more, all_rows(more), weights_of(more), xyz, 12, fit, 1);
  again.count_only(counted);
  EXPECT_NEAR(second, again.sum_sigma_lin2(), 1e-9);
  EXPECT_NEAR(state.sum_sigma_lin2(), again.sum_sigma_lin2(), 1e-9);
  EXPECT_NEAR(state.loss_if_removed(2, 4, v, 0.5), again.loss_if_removed(2, 4, v, 0.5), 1e-9);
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

// K picks from every candidate pair, each assumed measured to sigma.
SuggestOptions every_pair_in_range(int count, double sigma) {
  SuggestOptions so;
  so.count = count;
  so.range_given = true;
  so.range_hi = 1000.0;
  so.sigma_given = true;
  so.sigma = sigma;
  return so;
}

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

double distance_of(const Points& p, int a, int b) {
  return std::sqrt(std::pow(p[a][0] - p[b][0], 2) + std::pow(p[a][1] - p[b][1], 2) + std::pow(p[a][2] - p[b][2], 2));
}

// p mirrored in the plane through labels i, j and k of `shape`.
std::array<double, 3> mirrored(const Points& shape, int i, int j, int k, std::array<double, 3> p) {
  const Eigen::Vector3d o(shape[i][0], shape[i][1], shape[i][2]);
  const Eigen::Vector3d n = (Eigen::Vector3d(shape[j][0], shape[j][1], shape[j][2]) - o)
                                .cross(Eigen::Vector3d(shape[k][0], shape[k][1], shape[k][2]) - o)
                                .normalized();
  const Eigen::Vector3d x(p[0], p[1], p[2]);
  const Eigen::Vector3d y = x - 2.0 * (x - o).dot(n) * n;
  return {y(0), y(1), y(2)};
}

// Labels 0-4 rigid, 6 and 7 tied to four of them each, all on one side of
// the plane z = 0 of labels 0, 1 and 2. Label 5 hangs on those three by loose
// distances (sigma 5 A) and sits at four depths under the plane, a cluster
// each: every distance of label 5 grows with the depth, and the clusters
// differ along one direction only. With `second`, label 5 flips instead (z =
// +-6, sigma 1) and label 6 hangs on 0, 1 and 3 and flips too: four
// clusters along two directions.
struct Alternatives {
  Network net;
  Ensemble ensemble;
};

Alternatives alternatives(bool second) {
  Points shape = {{0, 0, 0}, {12, 0, 0}, {5, 11, 0}, {4, 4, 9}, {6, 3, 3}, {5, 4, -10}, {3, 8, 4}, {8, -2, 5}};
  if (second) shape[5][2] = 6.0;
  std::vector<std::pair<int, int>> pairs = fixtures::all_pairs(5);
  pairs.insert(pairs.end(), {{0, 7}, {1, 7}, {3, 7}, {4, 7}, {0, 6}, {1, 6}, {3, 6}});
  if (!second) pairs.push_back({2, 6});
  const std::size_t loose = pairs.size();
  pairs.insert(pairs.end(), {{0, 5}, {1, 5}, {2, 5}});
  Alternatives f;
  f.net = fixtures::network(shape, pairs, 1.0);
  if (!second) {
    for (std::size_t p = loose; p < f.net.pairs.size(); ++p) f.net.pairs[p].sigma = 5.0;
  }
  std::mt19937_64 rng(3);
  std::vector<std::vector<double>> models;
  for (int m = 0; m < 48; ++m) {
    Points model = shape;
    if (second) {
      if (m % 2 == 1) model[5][2] = -6.0;
      if (m / 2 % 2 == 1) model[6] = mirrored(shape, 0, 1, 3, shape[6]);
    } else {
      model[5][2] = std::array<double, 4>{-4.0, -8.0, -12.0, -16.0}[m % 4];
    }
    models.push_back(fixtures::placed_copy(model, rng, 0.05, false));
  }
  f.ensemble = fixtures::ensemble(models);
  return f;
}

TEST(Suggest, DeterminedGoodModelsThatStillDisagreeGetOnePick) {
  // One cluster in which label 5 sits at four heights 4 A apart, every one of
  // them fitting: DETERMINED, yet a measurement would tell the heights apart.
  // Against it the same network with label 5 at one height.
  for (const bool split : {true, false}) {
    SCOPED_TRACE(split ? "label 5 at four heights" : "label 5 at one height");
    Alternatives f = alternatives(false);
    if (!split) {
      std::mt19937_64 rng(4);
      Points shape = {{0, 0, 0}, {12, 0, 0}, {5, 11, 0}, {4, 4, 9}, {6, 3, 3}, {5, 4, -8}, {3, 8, 4}, {8, -2, 5}};
      std::vector<std::vector<double>> models;
      for (int m = 0; m < 48; ++m) models.push_back(fixtures::placed_copy(shape, rng, 0.05, false));
      f.ensemble = fixtures::ensemble(models);
    }
    const Report report = make_report(f.net, {f.ensemble}, Options{});
    ASSERT_EQ(report.verdict, Verdict::determined) << report.advice;
    const SuggestOptions so = every_pair_in_range(3, 1.0);
    const Suggestions s = suggest_pairs(f.net, {f.ensemble}, report, so);
    ASSERT_EQ(s.picks.size(), 3u);
    EXPECT_EQ(s.disagreement_done, split ? 1 : 0);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(s.picks[i].rule, split && i == 0 ? SuggestRule::disagreement : SuggestRule::linearized) << i + 1;
    }
    if (split) {
      EXPECT_TRUE(s.picks[0].a == 5 || s.picks[0].b == 5);
      EXPECT_GE(s.picks[0].gain, switch_spread_sigmas * so.sigma);
      EXPECT_NE(s.rule_text.find("the good models still disagree"), std::string::npos) << s.rule_text;
    } else {
      EXPECT_EQ(s.switch_reason, SwitchReason::spread);
      EXPECT_NE(s.rule_text.find("The labels are determined: every pick is"), std::string::npos) << s.rule_text;
    }
  }
}

TEST(Suggest, DisagreementPicksStopWhenTheModelsAgree) {
  // Cases: clusters along one direction give one disagreement pick, then the
  // linearized rule; along two directions, two.
  for (const bool second : {false, true}) {
    SCOPED_TRACE(second ? "two directions" : "one direction");
    const Alternatives f = alternatives(second);
    Options options;
    options.cutoff = 1.0;  // the heights 6 A apart are clusters of their own
    const Report report = make_report(f.net, {f.ensemble}, options);
    ASSERT_EQ(report.verdict, Verdict::ambiguous) << report.advice;
    ASSERT_EQ(report.clusters.size(), 4u);
    SuggestOptions so = every_pair_in_range(4, 1.0);
    const Suggestions s = suggest_pairs(f.net, {f.ensemble}, report, so);
    ASSERT_EQ(s.picks.size(), 4u);
    const int expected = second ? 2 : 1;
    EXPECT_EQ(s.disagreement_picks, 3);
    EXPECT_EQ(s.disagreement_done, expected);
    EXPECT_EQ(s.switch_reason, SwitchReason::spread);
    EXPECT_LT(s.switch_spread, switch_spread_sigmas * so.sigma);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(s.picks[i].rule, i < expected ? SuggestRule::disagreement : SuggestRule::linearized) << "pick " << i + 1;
      if (i < expected) {
        EXPECT_GE(s.picks[i].gain, switch_spread_sigmas * so.sigma);
      }
    }
    // The first pick is a pair of label 5 (the one that moves), and the
    // summary says why the rule changed.
    EXPECT_TRUE(s.picks[0].a == 5 || s.picks[0].b == 5);
    EXPECT_NE(s.rule_text.find("below 2.00 A: the models already agree"), std::string::npos) << s.rule_text;
    // The same on any number of threads.
    so.threads = 1;
    const Suggestions one = suggest_pairs(f.net, {f.ensemble}, report, so);
    so.threads = 6;
    const Suggestions six_threads = suggest_pairs(f.net, {f.ensemble}, report, so);
    for (std::size_t i = 0; i < s.picks.size(); ++i) {
      EXPECT_EQ(one.picks[i].a, six_threads.picks[i].a);
      EXPECT_EQ(one.picks[i].b, six_threads.picks[i].b);
      EXPECT_EQ(one.picks[i].gain, six_threads.picks[i].gain);
      EXPECT_EQ(one.picks[i].d_p10, six_threads.picks[i].d_p10);
    }
  }
}

// Two hinges: wing 4-5 turns about the axis 0-1, wing 6-7 about 2-3, and no
// distance is redundant, so every model fits exactly and which one fits
// "best" is rounding.
struct Hinges {
  Network net;
  std::vector<std::vector<double>> models;
};

Hinges hinges() {
  const Points shape = {{0, 0, 0}, {10, 1, 0}, {4, 9, 2}, {5, 3, 8}, {3, -8, 3}, {7, -4, -7}, {2, 14, 9}, {9, 12, 7}};
  const std::vector<std::pair<int, int>> pairs = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3},  // core
                                                  {0, 4}, {1, 4}, {0, 5}, {1, 5}, {4, 5},          // wing about 0-1
                                                  {2, 6}, {3, 6}, {2, 7}, {3, 7}, {6, 7}};         // wing about 2-3
  Hinges h;
  h.net = fixtures::network(shape, pairs, 1.0);
  auto turn = [&](Points& p, int axis_a, int axis_b, std::initializer_list<int> moving, double angle) {
    const Eigen::Vector3d o(p[axis_a][0], p[axis_a][1], p[axis_a][2]);
    const Eigen::Vector3d axis = (Eigen::Vector3d(p[axis_b][0], p[axis_b][1], p[axis_b][2]) - o).normalized();
    const Eigen::Matrix3d r = Eigen::AngleAxisd(angle, axis).toRotationMatrix();
    for (int l : moving) {
      const Eigen::Vector3d x = o + r * (Eigen::Vector3d(p[l][0], p[l][1], p[l][2]) - o);
      p[l] = {x(0), x(1), x(2)};
    }
  };
  std::mt19937_64 rng(17);
  std::uniform_real_distribution<double> angle(-0.9, 0.9);
  for (int m = 0; m < 30; ++m) {
    Points p = shape;
    turn(p, 0, 1, {4, 5}, angle(rng));
    turn(p, 2, 3, {6, 7}, angle(rng));
    h.models.push_back(fixtures::placed_copy(p, rng, 0.0, false));
  }
  return h;
}

TEST(Suggest, FreeMotionPicksDoNotHangOnTheBestModel) {
  const Hinges h = hinges();
  std::vector<std::pair<int, int>> first;
  // The models in their order and reversed, and in each a different model
  // made the best, as rounding could have made it.
  for (const bool reversed : {false, true}) {
    std::vector<std::vector<double>> models = h.models;
    if (reversed) std::reverse(models.begin(), models.end());
    const Ensemble e = fixtures::ensemble(models);
    const Report base = make_report(h.net, {e}, Options{});
    ASSERT_EQ(base.network.free_motions, 2);
    ASSERT_EQ(base.network.dof, 0);
    for (const int best : {0, 11, 23}) {
      SCOPED_TRACE("reversed " + std::to_string(reversed) + ", best model " + std::to_string(best));
      Report report = base;
      for (ModelRow& m : report.models) m.chi2 = 1.0;
      report.models[best].chi2 = 0.0;
      report.best_model = best;
      report.best_xyz = models[best];
      SuggestOptions so;
      so.count = 2;
      so.range_given = true;
      so.range_hi = 1000.0;
      const Suggestions s = suggest_pairs(h.net, {e}, report, so);
      ASSERT_EQ(s.picks.size(), 2u);
      EXPECT_TRUE(s.best_arbitrary);
      EXPECT_NE(s.rule_text.find("the best model is arbitrary"), std::string::npos) << s.rule_text;
      EXPECT_EQ(s.free_motions_left, 0);
      std::vector<std::pair<int, int>> picked;
      for (const Suggestion& p : s.picks) {
        EXPECT_EQ(p.rule, SuggestRule::free_motion);
        picked.push_back({p.a, p.b});
      }
      if (first.empty()) first = picked;
      EXPECT_EQ(picked, first);
    }
  }
}

TEST(Suggest, RangeFilterJudgesOnTheModelsNotTheBestOne) {
  // Label 5 hangs on 0, 1 and 2; the best model (exact) has it up, the 39
  // others (noisy) down: 3-5 is 2.2 A in the best model and 16.0 A in the
  // others, 4-5 is 10.1 A and 4.2 A.
  const Flip f = flip_ensemble();
  std::mt19937_64 rng(5);
  std::vector<std::vector<double>> models{fixtures::placed_copy(f.up, rng, 0.0, false)};
  for (int m = 1; m < 40; ++m) models.push_back(fixtures::placed_copy(f.down, rng, 0.05, false));
  const Ensemble e = fixtures::ensemble(models);
  const Report report = make_report(f.net, {e}, Options{});
  ASSERT_EQ(report.best_model, 0);
  ASSERT_EQ(report.good_models, 40);
  struct Case {
    double lo, hi;
    int kept_a;  // the one candidate kept: 3-5 or 4-5
  };
  // Cases: the best model's 3-5 in range but not the models' (refused), and
  // its 4-5 out of range but the models' in (accepted); then the converse.
  for (const Case& c : {Case{1.0, 5.0, 4}, Case{10.0, 20.0, 3}}) {
    SuggestOptions so;
    so.count = 2;
    so.range_given = true;
    so.range_lo = c.lo;
    so.range_hi = c.hi;
    const Suggestions s = suggest_pairs(f.net, {e}, report, so);
    EXPECT_EQ(s.candidates, 2);
    EXPECT_EQ(s.in_range, 1) << c.lo << "-" << c.hi;
    ASSERT_EQ(s.picks.size(), 1u);
    const Suggestion& p = s.picks[0];
    EXPECT_EQ(p.a, c.kept_a);
    EXPECT_EQ(p.b, 5);
    EXPECT_TRUE(p.d_best < c.lo || p.d_best > c.hi) << p.d_best;
    EXPECT_NEAR(p.d_median, distance_of(f.down, c.kept_a, 5), 0.3);
    EXPECT_GE(p.d_p10, c.lo);
    EXPECT_LE(p.d_p90, c.hi);
    const std::string t = suggest_tsv(s, f.net);
    EXPECT_NE(t.find("\td_median_A\td_p10_A\td_p90_A\t"), std::string::npos);
  }
}

TEST(Suggest, EveryCandidateOnceAndNoneBetweenKnownLabels) {
  const Points cube = fixtures::cube();
  std::vector<std::pair<int, int>> pairs;
  for (int l = 1; l < 9; ++l) {
    for (int k = 1; k <= 4 && l - k >= 0; ++k) pairs.push_back({l - k, l});
  }
  Network net = fixtures::network(cube, pairs, 1.5);
  net.pairs.push_back(net.pairs[3]);  // a pair listed twice is one pair
  // Three known labels: no hard pairs appended, as a caller might build the
  // network, and still no known-known pair may come up.
  for (int l : {0, 4, 8}) {
    net.labels[l].known = true;
    net.labels[l].x = cube[l][0];
    net.labels[l].y = cube[l][1];
    net.labels[l].z = cube[l][2];
  }
  const Ensemble e = fixtures::copies(cube, 15, 0.3);
  const Report report = make_report(net, {e}, Options{});
  SuggestOptions so;
  so.count = 100;
  so.range_given = true;
  so.range_hi = 1000.0;
  const Suggestions s = suggest_pairs(net, {e}, report, so);
  EXPECT_EQ(s.candidates, 36 - 26 - 1);  // 36 pairs, 26 measured, and 0-8 between known labels
  EXPECT_EQ(static_cast<int>(s.picks.size()), s.in_range);
  std::set<std::pair<int, int>> seen;
  for (const Suggestion& p : s.picks) {
    EXPECT_LT(p.a, p.b);
    EXPECT_TRUE(seen.insert({p.a, p.b}).second) << p.a << "-" << p.b << " twice";
    EXPECT_FALSE(net.labels[p.a].known && net.labels[p.b].known) << p.a << "-" << p.b;
    for (const Pair& q : net.pairs) EXPECT_FALSE(std::min(q.a, q.b) == p.a && std::max(q.a, q.b) == p.b);
  }
}

TEST(Suggest, SumsCountOnlyDeterminedLabelsAndImprovesOnlyFallingOnes) {
  // The hinge with a fifth label braced to 0, 1 and 2: the body 0-3 plus 6
  // is the one largest rigid part, so 4 and 5 alone turn (two equal bodies
  // would leave both sides moving, whichever the labels' order).
  Points seven = six;
  seven.push_back({6, 4, 3});
  std::vector<std::pair<int, int>> pairs = hinge_pairs;
  for (int l : {0, 1, 2, 3}) pairs.push_back({l, 6});
  const Network net = fixtures::network(seven, pairs);
  const Ensemble e = fixtures::copies(seven, 20, 0.01);
  const Report report = make_report(net, {e}, Options{});
  SuggestOptions so;
  so.count = 3;
  so.range_given = true;
  so.range_hi = 1000.0;
  const Suggestions s = suggest_pairs(net, {e}, report, so);
  ASSERT_EQ(s.picks.size(), 3u);
  // Labels 4 and 5 turn about the hinge: only 0-3 and 6 count, and the sum
  // is what the label table gives them.
  EXPECT_EQ(s.determined_labels, 5);
  EXPECT_EQ(s.left_out_labels, 2);
  double table = 0.0;
  for (const LabelRow& l : report.labels) {
    if (!l.flexible) table += l.sigma_lin * l.sigma_lin;
  }
  EXPECT_NEAR(s.sum_sigma_lin2, table, 1e-6 * table);
  EXPECT_LE(s.sum_sigma_lin2_final, s.sum_sigma_lin2);
  // The free-motion pick fixes 4 and 5: they come first, from no precision.
  const Suggestion& first = s.picks[0];
  ASSERT_EQ(first.rule, SuggestRule::free_motion);
  ASSERT_GE(first.improved.size(), first.fixed_labels.size());
  for (std::size_t k = 0; k < first.fixed_labels.size(); ++k) {
    EXPECT_EQ(first.improved[k], first.fixed_labels[k]);
    EXPECT_TRUE(std::isinf(first.improved_before[k]));
    EXPECT_TRUE(std::isfinite(first.improved_after[k]));
  }
  for (const Suggestion& p : s.picks) {
    for (std::size_t k = p.fixed_labels.size(); k < p.improved.size(); ++k) {
      EXPECT_GE(p.improved_before[k] - p.improved_after[k], improved_min_drop) << "label " << p.improved[k];
    }
  }
  EXPECT_NE(suggest_summary(s, report, net, "job_suggest.tsv").find("over the 5 labels determined now (2 moving"),
            std::string::npos);
}

TEST(Suggest, SummaryWrapsTheImprovedLabelsAndHidesGainsAtANearlySingularModel) {
  Network net;
  for (int l = 0; l < 14; ++l) net.labels.push_back({1001 + l, false, true, 0.0, 0.0, 0.0});
  Report report;
  Suggestions s;
  s.made = true;
  s.requested = 1;
  s.sigma = 1.5;
  s.range_hi = 60.0;
  s.determined_labels = 14;
  Suggestion p;
  p.a = 0;
  p.b = 1;
  p.number_a = 1001;
  p.number_b = 1002;
  p.rule = SuggestRule::linearized;
  p.gain = 1033027.0;
  for (int l = 0; l < 12; ++l) {
    p.improved.push_back(l + 2);
    p.improved_before.push_back(inf);
    p.improved_after.push_back(1.0);
    p.fixed_labels.push_back(l + 2);
  }
  s.picks.push_back(p);
  for (const bool singular : {false, true}) {
    // As the analysis leaves them at a nearly singular model.
    s.near_singular = singular;
    s.condition_number = singular ? 3e12 : 1e5;
    s.picks[0].gain = singular ? std::numeric_limits<double>::quiet_NaN() : 1033027.0;
    const std::string text = suggest_summary(s, report, net, "job_suggest.tsv");
    std::size_t start = 0;
    while (start < text.size()) {
      const std::size_t end = text.find('\n', start);
      EXPECT_LE(end - start, 80u) << text.substr(start, end - start);
      start = end + 1;
    }
    // Every label is listed, wrapped onto more lines.
    for (int l = 2; l < 14; ++l) EXPECT_NE(text.find(std::to_string(1001 + l) + "(fixed)"), std::string::npos) << l;
    EXPECT_EQ(text.find("1033027") == std::string::npos, singular);
    EXPECT_EQ(text.find("nearly singular") != std::string::npos, singular);
    const std::string t = suggest_tsv(s, net);
    EXPECT_EQ(t.find("\tNA\tsum_sigma_lin2_drop_A2\t") != std::string::npos, singular) << t;
  }
}

TEST(Suggest, ALabelInThePlaneOfItsPartnersMakesTheBestModelNearlySingular) {
  // Label 5 on 0, 1 and 2 only, 0.1 mA off their plane in a flat model: its
  // height is all but free there.
  const Flip f = flip_ensemble();
  Points flat = f.up;
  flat[5][2] = 1e-4;
  SuggestOptions so;
  so.count = 1;
  so.range_given = true;
  so.range_hi = 1000.0;
  struct Case {
    const char* what;
    bool best_flat, others_flat;  // the others scattered in the plane only when flat
    SuggestRule rule;
    int voters;
  };
  const Case cases[] = {
      {"no model flat", false, false, SuggestRule::linearized, 10},
      // The others vote, the best does not.
      {"the best model flat", true, false, SuggestRule::linearized, 9},
      // No model left to vote: the pick goes by the models' disagreement.
      {"every model flat", true, true, SuggestRule::disagreement, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Points& shape = c.best_flat ? flat : f.up;
    const Network net = fixtures::network(shape, {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 2}, {1, 3}, {1, 4}, {2, 3},
                                                  {2, 4}, {3, 4}, {0, 5}, {1, 5}, {2, 5}});
    // The best model exact, the others scattered a little.
    std::mt19937_64 rng(9);
    std::normal_distribution<double> gauss(0.0, 0.1);
    std::vector<std::vector<double>> models{fixtures::placed_copy(shape, rng, 0.0, false)};
    for (int m = 1; m < 12; ++m) {
      if (!c.others_flat) {
        models.push_back(fixtures::placed_copy(shape, rng, 0.1, false));
        continue;
      }
      Points in_plane = flat;
      in_plane[5][2] = 1e-5;  // flatter still: the scatter may not lift it
      for (auto& p : in_plane) {
        p[0] += gauss(rng);
        p[1] += gauss(rng);
      }
      models.push_back(fixtures::placed_copy(in_plane, rng, 0.0, false));
    }
    const Ensemble e = fixtures::ensemble(models);
    const Report report = make_report(net, {e}, Options{});
    ASSERT_EQ(report.best_model, 0);
    const Suggestions s = suggest_pairs(net, {e}, report, so);
    EXPECT_EQ(s.near_singular, c.best_flat) << s.condition_number;
    EXPECT_EQ(s.linearized_voters, c.voters);
    ASSERT_EQ(s.picks.size(), 1u);
    const Suggestion& p = s.picks[0];
    EXPECT_EQ(p.rule, c.rule);
    EXPECT_TRUE(std::isfinite(p.gain) && p.gain > 0.0);
    EXPECT_EQ(s.rule_text.find("nearly singular") != std::string::npos, c.best_flat) << s.rule_text;
    EXPECT_EQ(s.rule_text.find("gives no vote") != std::string::npos, c.best_flat && c.voters > 0) << s.rule_text;
    // The linear figures at a nearly singular best model are withheld, what
    // the rigidity tells is not.
    EXPECT_EQ(std::isnan(p.sum_sigma_lin2_after), c.best_flat);
    EXPECT_EQ(std::isnan(s.sum_sigma_lin2), c.best_flat);
    EXPECT_EQ(p.improved.empty(), c.best_flat);
    for (std::size_t i = 0; i < report.pairs.size(); ++i) {
      if (report.pairs[i].status == PairStatus::unchecked) {
        EXPECT_TRUE(std::isinf(s.loss_if_dropped[i]));
      } else if (report.pairs[i].kind == PairKind::measured) {
        EXPECT_EQ(std::isnan(s.loss_if_dropped[i]), c.best_flat);
      }
    }
  }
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
