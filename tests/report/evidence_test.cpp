// What the report claims, against what the evidence carries: the precision
// by verdict, the hand by the models' votes, the cluster that fits best in
// front, the NO_FIT advice, spreads and flexible labels that do not depend
// on accidents (the reference model, the order of the labels).
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <random>

#include "report/analysis/precision.hpp"
#include "report/analysis/report.hpp"
#include "report/analysis/rigidity.hpp"
#include "report/analysis/spread.hpp"
#include "report/writers/writers.hpp"
#include "report_fixtures.hpp"

namespace quorlance::report {
namespace {

using fixtures::Points;

Options one_thread() {
  Options o;
  o.threads = 1;
  o.control = "job.inp";
  return o;
}

int pair_index(const Network& net, int a, int b) {
  for (std::size_t p = 0; p < net.pairs.size(); ++p) {
    if ((net.pairs[p].a == a && net.pairs[p].b == b) || (net.pairs[p].a == b && net.pairs[p].b == a)) {
      return static_cast<int>(p);
    }
  }
  return -1;
}

Network rigid_cube() { return fixtures::network(fixtures::cube(), fixtures::all_pairs(9)); }

// The summary with its line breaks and indents squeezed to single blanks.
std::string summary_of(const Report& r, const Network& net) {
  RunInfo run;
  run.version = "test";
  run.ensembles = {"test.pdb"};
  run.prefix = "test";
  const std::string text = summary_text(r, net, run);
  std::string out;
  for (char c : text) {
    if (c == '\n' || c == ' ') {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

using fixtures::Flip;
using fixtures::flip_network;


TEST(Precision, ByVerdict) {
  // DETERMINED: sigma_lin (no soft direction in a well-spread cube).
  const Report determined = make_report(rigid_cube(), {fixtures::copies(fixtures::cube(), 20, 0.05)}, one_thread());
  ASSERT_EQ(determined.verdict, Verdict::determined);
  ASSERT_TRUE(determined.soft_sigma.empty());
  for (const LabelRow& l : determined.labels) {
    EXPECT_EQ(l.precision, l.sigma_lin) << l.number;
    EXPECT_EQ(l.sigma_firm, l.sigma_lin) << l.number;
  }
  for (const PlacedModel& p : determined.placed) {
    for (const LabelRow& l : determined.labels) EXPECT_NEAR(p.bfactor[static_cast<std::size_t>(l.index)], l.precision, 1e-12);
  }

  // AMBIGUOUS: the good models of the other placement lie far from the placed
  // model, and the flipping label's precision covers the distance to them.
  const Flip flip = flip_network();
  std::mt19937_64 rng(19);
  std::vector<std::vector<double>> models;
  for (int m = 0; m < 24; ++m) models.push_back(fixtures::placed_copy(m % 4 >= 2 ? flip.flipped : flip.shape, rng, 0.05, false));
  const Report ambiguous = make_report(flip.net, {fixtures::ensemble(models)}, one_thread());
  ASSERT_EQ(ambiguous.verdict, Verdict::ambiguous);
  // Were the other placement the truth, each label would lie this far from
  // the placed one after the superposition over the fit labels.
  std::vector<double> a, b;
  for (int l = 0; l < 9; ++l) {
    a.insert(a.end(), flip.flipped[l].begin(), flip.flipped[l].end());
    b.insert(b.end(), flip.shape[l].begin(), flip.shape[l].end());
  }
  const std::vector<int> all9 = {0, 1, 2, 3, 4, 5, 6, 7, 8};
  const Transform t = best_transform(a.data(), b.data(), all9, Fit::reflection);
  for (const LabelRow& l : ambiguous.labels) {
    EXPECT_GE(l.precision, l.sigma_firm) << l.number;
    EXPECT_GE(l.precision, l.spread_good) << l.number;
    const Vec3 y = t.apply(a.data() + 3 * l.index);
    const double off = std::sqrt(std::pow(y[0] - b[3 * l.index], 2) + std::pow(y[1] - b[3 * l.index + 1], 2) +
                                 std::pow(y[2] - b[3 * l.index + 2], 2));
    EXPECT_GE(2.0 * l.precision, off) << l.number;
    EXPECT_GT(l.precision, 20.0 * l.spread_cluster) << l.number;  // the old figure was far from it
  }

  // NO_FIT and UNDERDETERMINED: none, 0.00 in the B column, labels in file order.
  Network wrong = rigid_cube();
  wrong.pairs[static_cast<std::size_t>(pair_index(wrong, 0, 7))].distance += 12.0;
  const Points tetra = {{0, 0, 0}, {10, 1, 0}, {4, 9, 2}, {5, 3, 8}};
  for (const Report& r : {make_report(wrong, {fixtures::copies(fixtures::cube(), 20, 0.05)}, one_thread()),
                          make_report(fixtures::network(tetra, fixtures::all_pairs(4)), {fixtures::copies(tetra, 12, 0.05)},
                                      one_thread())}) {
    EXPECT_TRUE(r.verdict == Verdict::no_fit || r.verdict == Verdict::underdetermined) << name(r.verdict);
    for (std::size_t k = 0; k < r.labels.size(); ++k) {
      EXPECT_TRUE(std::isnan(r.labels[k].precision));
      EXPECT_EQ(r.labels[k].index, static_cast<int>(k));
    }
    for (double b : r.placed.front().bfactor) EXPECT_EQ(b, 0.0);
    const std::string text = labels_tsv(r);
    EXPECT_NE(text.find("\tNA\n"), std::string::npos);
  }
}

// A label nearly in the plane of its three partners: the linearization gives
// it (and, through the frame, every label) an uncertainty far beyond the
// size of the network. That direction is found and left out.
TEST(Precision, SoftDirectionsAreFoundAndLeftOut) {
  Points shape = fixtures::cube();
  shape[8] = {4.0, 4.0, 0.0};  // moved into the plane of labels 0, 1 and 2 below
  auto pairs = fixtures::all_pairs(8);
  pairs.insert(pairs.end(), {{8, 0}, {8, 1}, {8, 2}});
  const Network net = fixtures::network(shape, pairs);
  std::vector<double> xyz;
  for (const auto& p : shape) xyz.insert(xyz.end(), p.begin(), p.end());
  // Exactly into the plane of 0, 1, 2, then 1e-4 Å out of it.
  Eigen::Vector3d a(shape[0][0], shape[0][1], shape[0][2]), b(shape[1][0], shape[1][1], shape[1][2]),
      c(shape[2][0], shape[2][1], shape[2][2]), p(shape[8][0], shape[8][1], shape[8][2]);
  const Eigen::Vector3d normal = (b - a).cross(c - a).normalized();
  p -= normal * normal.dot(p - a);
  p += 1e-4 * normal;
  for (int k = 0; k < 3; ++k) xyz[static_cast<std::size_t>(24 + k)] = p(k);

  std::vector<int> rows(net.pairs.size());
  std::iota(rows.begin(), rows.end(), 0);
  const Eigen::MatrixXd r = rigidity_matrix(net, rows, xyz.data(), {});
  RigidityInverse inverse(r);
  inverse.truncate(21);
  const double extent = network_extent(xyz.data(), 9);
  const SoftDirections soft = soft_directions(inverse.g(), extent);
  ASSERT_EQ(soft.sigma.size(), 1u);
  EXPECT_TRUE(soft.converged);
  // Against the smallest singular value of R from a full decomposition.
  const Eigen::JacobiSVD<Eigen::MatrixXd> svd(r, Eigen::ComputeThinV);
  const double smallest = svd.singularValues()(20);
  EXPECT_NEAR(soft.sigma.front(), 1.0 / smallest, 1e-6 / smallest);
  EXPECT_GT(soft.sigma.front(), 100.0 * extent);
  const std::vector<int> all9 = {0, 1, 2, 3, 4, 5, 6, 7, 8};
  const std::vector<double> before = frame_fixed_precision(inverse.g(), xyz.data(), 9, all9);
  // K+ without that direction: the rest of its spectrum, unchanged.
  const Eigen::MatrixXd k_plus = inverse.g() * inverse.g().transpose();
  remove_directions(inverse.g_to_change(), soft);
  const Eigen::MatrixXd firm = inverse.g() * inverse.g().transpose();
  Eigen::MatrixXd expected = Eigen::MatrixXd::Zero(27, 27);
  for (int i = 0; i < 20; ++i) {
    const Eigen::VectorXd v = svd.matrixV().col(i);
    expected += v * v.transpose() / (svd.singularValues()(i) * svd.singularValues()(i));
  }
  EXPECT_LT((firm - expected).norm(), 1e-6 * expected.norm());
  EXPECT_GT(k_plus.norm(), 1e4 * expected.norm());
  const std::vector<double> after = frame_fixed_precision(inverse.g(), xyz.data(), 9, all9);
  for (int l = 0; l < 9; ++l) {
    EXPECT_GT(before[static_cast<std::size_t>(l)], extent) << l;  // every label inflated through the frame
    EXPECT_LT(after[static_cast<std::size_t>(l)], 5.0) << l;
  }
  // A firm network has none, and costs no iteration.
  const Network cube = rigid_cube();
  std::vector<double> cube_xyz;
  for (const auto& q : fixtures::cube()) cube_xyz.insert(cube_xyz.end(), q.begin(), q.end());
  std::vector<int> cube_rows(cube.pairs.size());
  std::iota(cube_rows.begin(), cube_rows.end(), 0);
  RigidityInverse firm_inverse(rigidity_matrix(cube, cube_rows, cube_xyz.data(), {}));
  firm_inverse.truncate(21);
  const SoftDirections none = soft_directions(firm_inverse.g(), network_extent(cube_xyz.data(), 9));
  EXPECT_TRUE(none.sigma.empty());
  EXPECT_EQ(none.iterations, 0);
}

// The spread does not depend on the model the superposition starts from:
// the mean is iterated to its fixed point.
TEST(Spread, ConvergedWhateverTheReference) {
  std::mt19937_64 rng(3);
  const Points shape = fixtures::cube();
  std::vector<std::vector<double>> models;
  for (int m = 0; m < 30; ++m) models.push_back(fixtures::placed_copy(shape, rng, m % 3 == 0 ? 2.5 : 0.8, m % 7 == 0));
  std::vector<const double*> pointers;
  for (const auto& m : models) pointers.push_back(m.data());
  std::vector<int> all(30), fit(9);
  std::iota(all.begin(), all.end(), 0);
  std::iota(fit.begin(), fit.end(), 0);
  const Spread from0 = spread_of(pointers, 9, fit, all, 0, 1, false);
  const Spread from17 = spread_of(pointers, 9, fit, all, 17, 1, false);
  EXPECT_TRUE(from0.converged);
  EXPECT_GT(from0.passes, 2);
  EXPECT_LT(from0.passes, spread_pass_limit);
  for (int l = 0; l < 9; ++l) {
    EXPECT_NEAR(from0.spread[static_cast<std::size_t>(l)], from17.spread[static_cast<std::size_t>(l)], 1e-5) << l;
  }
}

// Two triangles hinged on an edge and a fifth label held by two distances:
// the two triangles are equally large rigid clusters, so only the hinge is
// rigid, in whatever order the labels come.
TEST(Rigidity, FlexibleLabelsWhateverTheLabelOrder) {
  const Points shape = {{0, 0, 0}, {10, 1, 0}, {4, 9, 2}, {5, -8, 3}, {12, 6, 9}};
  // hinge 0-1, triangles {0, 1, 2} and {0, 1, 3}, label 4 on 2 and 3
  const std::vector<std::pair<int, int>> pairs = {{0, 1}, {0, 2}, {1, 2}, {0, 3}, {1, 3}, {4, 2}, {4, 3}};
  std::vector<int> order = {0, 1, 2, 3, 4};
  int permutations = 0;
  do {
    // Label k of the permuted network is label order[k] of the shape.
    Points moved;
    for (int k : order) moved.push_back(shape[static_cast<std::size_t>(k)]);
    std::vector<int> where(5);
    for (int k = 0; k < 5; ++k) where[static_cast<std::size_t>(order[static_cast<std::size_t>(k)])] = k;
    std::vector<std::pair<int, int>> moved_pairs;
    for (const auto& [a, b] : pairs) moved_pairs.push_back({where[static_cast<std::size_t>(a)], where[static_cast<std::size_t>(b)]});
    const Network net = fixtures::network(moved, moved_pairs);
    std::vector<double> xyz;
    for (const auto& p : moved) xyz.insert(xyz.end(), p.begin(), p.end());
    std::vector<int> rows(net.pairs.size());
    std::iota(rows.begin(), rows.end(), 0);
    RigidityInverse inverse(rigidity_matrix(net, rows, xyz.data(), {}));
    inverse.truncate(7);
    const std::vector<bool> flexible = flexible_labels(inverse.null_space(), xyz.data(), 5);
    for (int k = 0; k < 5; ++k) {
      const int original = order[static_cast<std::size_t>(k)];
      EXPECT_EQ(flexible[static_cast<std::size_t>(k)], original >= 2) << "label " << original;
    }
    ++permutations;
  } while (std::next_permutation(order.begin(), order.end()));
  EXPECT_EQ(permutations, 120);
}

// The label lines of the positions file shuffled (and the ensemble with
// them): the same spreads, precision and flexible labels, label by label.
TEST(Report, LabelOrderDoesNotChangeTheFigures) {
  const Flip flip = flip_network();
  std::mt19937_64 rng(5);
  std::vector<std::vector<double>> models;
  for (int m = 0; m < 30; ++m) models.push_back(fixtures::placed_copy(m % 3 ? flip.shape : flip.flipped, rng, 0.6, false));
  // A tenth label held by two distances: a free motion, flexible labels.
  Network base = flip.net;
  base.labels.push_back({10, false, true, 0, 0, 0});
  base.pairs.push_back({10, 1, 9, 0, 20.0, 1.0, false});
  base.pairs.push_back({10, 2, 9, 1, 18.0, 1.0, false});
  for (auto& m : models) {
    const double* a = m.data();
    m.insert(m.end(), {a[0] + 12.0, a[1] + 9.0, a[2] + 10.0});
  }
  std::map<int, LabelRow> reference;
  std::vector<int> order(10);
  std::iota(order.begin(), order.end(), 0);
  std::mt19937_64 shuffle(11);
  for (int round = 0; round < 4; ++round) {
    if (round > 0) std::shuffle(order.begin(), order.end(), shuffle);
    Network net;
    std::vector<int> where(10);
    for (int k = 0; k < 10; ++k) {
      net.labels.push_back(base.labels[static_cast<std::size_t>(order[static_cast<std::size_t>(k)])]);
      where[static_cast<std::size_t>(order[static_cast<std::size_t>(k)])] = k;
    }
    for (Pair p : base.pairs) {
      p.a = where[static_cast<std::size_t>(p.a)];
      p.b = where[static_cast<std::size_t>(p.b)];
      net.pairs.push_back(p);
    }
    std::vector<std::vector<double>> moved;
    for (const auto& m : models) {
      std::vector<double> x;
      for (int k = 0; k < 10; ++k) {
        const double* p = m.data() + 3 * order[static_cast<std::size_t>(k)];
        x.insert(x.end(), p, p + 3);
      }
      moved.push_back(x);
    }
    const Report r = make_report(net, {fixtures::ensemble(moved)}, one_thread());
    ASSERT_GT(r.network.free_motions, 0);
    for (const LabelRow& l : r.labels) {
      if (round == 0) {
        reference[l.number] = l;
        continue;
      }
      const LabelRow& ref = reference.at(l.number);
      EXPECT_EQ(l.flexible, ref.flexible) << "label " << l.number << ", round " << round;
      EXPECT_NEAR(l.spread_all, ref.spread_all, 1e-6) << "label " << l.number;
      EXPECT_NEAR(l.spread_cluster, ref.spread_cluster, 1e-6) << "label " << l.number;
      EXPECT_NEAR(l.spread_good, ref.spread_good, 1e-6) << "label " << l.number;
    }
  }
}

// The hand by the models' own votes: a clear majority decides; a split
// does not; without a good model nothing does, and the tally is shown.
TEST(Hand, DecidedByTheVotesOfTheGoodModels) {
  const Points shape = fixtures::cube();
  auto mixed = [&](int plain, int mirror) {
    std::mt19937_64 rng(8);
    std::vector<std::vector<double>> models;
    for (int m = 0; m < plain + mirror; ++m) models.push_back(fixtures::placed_copy(shape, rng, 0.05, m >= plain));
    return fixtures::ensemble(models);
  };
  Network net = rigid_cube();
  fixtures::make_known(net, shape, {0, 1, 2, 3, 7});
  const Report clear = make_report(net, {mixed(18, 2)}, one_thread());
  EXPECT_TRUE(clear.hand_decided);
  EXPECT_EQ(clear.hand, Hand::plain);
  EXPECT_EQ(clear.hand_tally.plain, 18);
  EXPECT_EQ(clear.hand_tally.mirror, 2);
  const Report split = make_report(net, {mixed(14, 6)}, one_thread());
  EXPECT_FALSE(split.hand_decided);
  const std::string text = summary_of(split, net);
  EXPECT_NE(text.find("leave the hand undecided"), std::string::npos) << text;
  EXPECT_NE(text.find("plain 14, mirror 6"), std::string::npos) << text;
  EXPECT_NE(text.find("80% needed"), std::string::npos) << text;

  // One distance 12 sigma off: no model fits, the hand is not decided
  // although every model's own fit chooses one.
  Network wrong = net;
  wrong.pairs[static_cast<std::size_t>(pair_index(wrong, 4, 5))].distance += 12.0;
  const Report no_fit = make_report(wrong, {mixed(11, 9)}, one_thread());
  ASSERT_EQ(no_fit.verdict, Verdict::no_fit);
  EXPECT_FALSE(no_fit.hand_decided);
  EXPECT_FALSE(no_fit.hand_tally.over_good);
  const std::string words = summary_of(no_fit, wrong);
  EXPECT_NE(words.find("the hand is not decided"), std::string::npos) << words;
  EXPECT_NE(words.find("plain 11, mirror 9"), std::string::npos) << words;
  EXPECT_EQ(words.find("holds the right hand"), std::string::npos) << words;
  EXPECT_EQ(words.find("best determined first"), std::string::npos) << words;
}

// A small cluster that fits clearly better than the populous first one
// comes first, under NOT_CONVERGED, with the alternatives and the next command.
TEST(Front, TheClusterThatFitsBestComesFirstUnderNotConverged) {
  const Flip flip = flip_network();
  std::mt19937_64 rng(29);
  std::vector<std::vector<double>> models;
  for (int m = 0; m < 7; ++m) models.push_back(fixtures::placed_copy(flip.flipped, rng, 0.45, false));  // worse fit
  for (int m = 0; m < 4; ++m) models.push_back(fixtures::placed_copy(flip.shape, rng, 0.05, false));   // better
  Options o = one_thread();
  const Report r = make_report(flip.net, {fixtures::ensemble(models)}, o);
  ASSERT_EQ(r.verdict, Verdict::not_converged) << r.advice;
  ASSERT_EQ(r.clusters.size(), 2u);
  EXPECT_EQ(r.clusters[0].members.size(), 7u);
  ASSERT_LT(r.clusters[1].chi2_min, r.clusters[0].chi2_min - o.dchi2);
  EXPECT_EQ(r.front, 1);
  EXPECT_TRUE(r.alternatives.front_better);
  EXPECT_EQ(r.alternatives.fitting, 1);
  EXPECT_EQ(r.placed.front().cluster, 2);
  EXPECT_EQ(r.placed.front().model, r.clusters[1].best);
  EXPECT_NE(r.advice.find("Cluster 2 fits clearly better (chi2"), std::string::npos) << r.advice;
  EXPECT_NE(r.advice.find("shown first"), std::string::npos) << r.advice;
  EXPECT_NE(r.advice.find("1 other cluster fits (its best model is good)"), std::string::npos) << r.advice;
  EXPECT_NE(r.advice.find("quorlance --replicas "), std::string::npos) << r.advice;
  EXPECT_NE(r.advice.find("quorlance-report --replicas "), std::string::npos) << r.advice;
  // The funnel's axis is the distance to the model shown first.
  EXPECT_EQ(r.models[static_cast<std::size_t>(r.clusters[1].best)].rmsd_front, 0.0);
  const std::string pdb = placed_pdb(r, flip.net);
  EXPECT_NE(pdb.find("REMARK   1 MODEL 1: CLUSTER 2 (4 MODELS)"), std::string::npos) << pdb;
  EXPECT_NE(pdb.find("REMARK   1 MODEL 2: CLUSTER 1 (7 MODELS)"), std::string::npos) << pdb;
  RunInfo run;
  run.version = "test";
  const std::string text = summary_text(r, flip.net, run);
  const auto table = text.find("  cluster   size");
  ASSERT_NE(table, std::string::npos);
  EXPECT_EQ(text.substr(text.find('\n', table) + 1, 9), "        2") << text;
}

// NO_FIT: the pair a run would do without is named with its share and |z|;
// where no pair stands out, the search is blamed, and no pair mentioned.
TEST(NoFit, AdviceByEvidence) {
  Network net = rigid_cube();
  const int wrong = pair_index(net, 2, 6);
  net.pairs[static_cast<std::size_t>(wrong)].distance += 30.0;
  const Report r = make_report(net, {fixtures::copies(fixtures::cube(), 20, 0.05)}, one_thread());
  ASSERT_EQ(r.verdict, Verdict::no_fit);
  ASSERT_EQ(r.fit_evidence.named.size(), 1u);
  EXPECT_EQ(r.fit_evidence.named.front().pair, wrong);
  EXPECT_GT(r.fit_evidence.named.front().share, 0.99);
  EXPECT_NEAR(r.fit_evidence.named.front().z, 30.0, 0.5);
  EXPECT_FALSE(r.fit_evidence.search_at_fault);
  EXPECT_NE(r.advice.find("Leaving out 3-7 (share"), std::string::npos) << r.advice;
  EXPECT_NE(r.advice.find("that measurement may be wrong"), std::string::npos) << r.advice;

  // Models 1.5 Å off everywhere: chi2 far above its limit, every pair a little.
  const Report lost = make_report(rigid_cube(), {fixtures::copies(fixtures::cube(), 20, 1.5)}, one_thread());
  ASSERT_EQ(lost.verdict, Verdict::no_fit);
  EXPECT_TRUE(lost.fit_evidence.named.empty());
  EXPECT_TRUE(lost.fit_evidence.search_at_fault);
  EXPECT_NE(lost.advice.find("the search did not reach the data's minimum"), std::string::npos) << lost.advice;
  for (const char* vague : {"those pairs", "these pairs", "those measurements", "that pair"}) {
    EXPECT_EQ(lost.advice.find(vague), std::string::npos) << vague << ": " << lost.advice;
  }
}

}  // namespace
}  // namespace quorlance::report
