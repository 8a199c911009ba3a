/*
 * Builds small networks with known answers, pairs them with synthetic ensembles and checks what
 * make_report concludes: verdict, hand, frame, pair statuses, clusters and the advice text. A test
 * takes a Network and Ensembles from the fixtures, spoils or extends them where its case needs it,
 * and reads the returned Report. Label indices in networks and reports count from 0, while the
 * advice text counts from 1, so index 4 is "label 5" there. Random placements come from fixed
 * seeds, so a run repeats exactly. Two tests also pass the Report to the writers and check the
 * text they produce.
 */
#include "report/analysis/report.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "report/writers/writers.hpp"
#include "report_fixtures.hpp"

namespace quorlance::report {
namespace {

using fixtures::Points;

// Options for the tests that do not vary the thread count; SameFiguresWhateverTheThreadCount
// covers the others.
Options single_thread() {
  Options o;
  o.threads = 1;
  return o;
}

// Index of the pair joining labels a and b in either order, the first one if it is listed twice,
// or -1 if there is none. Callers cast the result straight to an unsigned index, so they must ask
// for a pair that exists. Erasing a pair shifts the later ones, so look an index up again after an
// erase.
int pair_index(const Network& net, int a, int b) {
  for (std::size_t p = 0; p < net.pairs.size(); ++p) {
    if ((net.pairs[p].a == a && net.pairs[p].b == b) || (net.pairs[p].a == b && net.pairs[p].b == a)) {
      return static_cast<int>(p);
    }
  }
  return -1;
}

// Finds the row by its label index, not by its position in r.labels. The label must have a row,
// and the reference is valid only as long as the report is.
const LabelRow& label_row(const Report& r, int index) {
  return *std::find_if(r.labels.begin(), r.labels.end(), [&](const LabelRow& l) { return l.index == index; });
}

// The cube with every pair measured: 36 distances for 21 degrees of freedom.
Network rigid_cube() { return fixtures::network(fixtures::cube(), fixtures::all_pairs(9)); }

using fixtures::Flip;
using fixtures::flip_network;


// Models alternating between the two placements of the flipping label by
// the given pattern of model indices.
Ensemble flip_ensemble(const Flip& f, int count, bool (*flipped)(int)) {
  // The fixed seed gives two calls with the same count the same orientations, shifts and noise, so
  // such ensembles differ only in where the flipping label sits.
  std::mt19937_64 rng(19);
  std::vector<std::vector<double>> models;
  for (int m = 0; m < count; ++m) models.push_back(fixtures::placed_copy(flipped(m) ? f.flipped : f.shape, rng, 0.05, false));
  return fixtures::ensemble(models);
}

TEST(Verdict, EachCase) {
  struct Case {
    const char* name;
    Network net;
    Ensemble ensemble;
    Verdict verdict;
  };
  // Labels 0 to 3 form a rigid tetrahedron, and 0, 1, 4 and 5 form another. They share only the
  // edge 0-1, so one can swing about it against the other: 11 distances for 3 * 6 - 6 = 12 degrees
  // of freedom.
  Network hinge = fixtures::network(
      {{0, 0, 0}, {10, 1, 0}, {4, 9, 2}, {5, 3, 8}, {3, -8, 3}, {7, -4, -7}},
      {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}, {0, 4}, {0, 5}, {1, 4}, {1, 5}, {4, 5}});
  const Points tetra = {{0, 0, 0}, {10, 1, 0}, {4, 9, 2}, {5, 3, 8}};
  Network wrong_pair = rigid_cube();
  // The fixture's sigma is 1, so adding 12 to the distance makes it 12 sigma wrong.
  wrong_pair.pairs[static_cast<std::size_t>(pair_index(wrong_pair, 0, 7))].distance += 12.0;
  const Flip flip = flip_network();
  std::vector<Case> cases;
  cases.push_back({"redundant and rigid", rigid_cube(), fixtures::copies(fixtures::cube(), 20, 0.05), Verdict::determined});
  cases.push_back({"a free hinge", hinge,
                   fixtures::copies({{0, 0, 0}, {10, 1, 0}, {4, 9, 2}, {5, 3, 8}, {3, -8, 3}, {7, -4, -7}}, 20, 0.05),
                   Verdict::underdetermined});
  // Six distances for 3 * 4 - 6 = 6 degrees of freedom: the shape is rigid, but no distance is
  // left over to test the fit, and that too counts as underdetermined.
  cases.push_back({"no redundant distance", fixtures::network(tetra, fixtures::all_pairs(4)),
                   fixtures::copies(tetra, 20, 0.05), Verdict::underdetermined});
  cases.push_back({"one distance 12 sigma off", wrong_pair, fixtures::copies(fixtures::cube(), 20, 0.05), Verdict::no_fit});
  // The same network and noise as the determined case; only the number of models, 8 instead of 20,
  // changes the verdict.
  cases.push_back({"too few models", rigid_cube(), fixtures::copies(fixtures::cube(), 8, 0.05), Verdict::not_converged});
  // Models are numbered from 1, so index m % 2 == 1 puts the flipped placement in all the
  // even-numbered models and in none of the odd ones. The two halves then share no placement.
  cases.push_back({"halves in different clusters", flip.net, flip_ensemble(flip, 24, [](int m) { return m % 2 == 1; }),
                   Verdict::not_converged});
  // Indices 2, 3, 6, 7 and so on are flipped. Neighbouring models mostly come in equal pairs, so
  // the odd and even halves each hold 6 of the 12 flipped models: the halves agree, and what
  // remains is a real ambiguity.
  cases.push_back({"two placements fit alike", flip.net, flip_ensemble(flip, 24, [](int m) { return m % 4 >= 2; }),
                   Verdict::ambiguous});
  for (const Case& c : cases) {
    const Report r = make_report(c.net, {c.ensemble}, single_thread());
    // Comparing names instead of enum values makes a failure print readable words.
    EXPECT_EQ(name(r.verdict), std::string(name(c.verdict))) << c.name << ": " << r.advice;
  }
}

TEST(Verdict, UnderdeterminedNamesTheFreeLabelAndHasNoGoodModel) {
  const Points shape = {{0, 0, 0}, {10, 1, 0}, {4, 9, 2}, {5, 3, 8}, {3, -8, 3}};
  // Label 4 has distances to 0 and 1 only, so it can circle the axis through them. Five labels
  // have 3 * 5 - 6 = 9 internal degrees of freedom; the 8 independent distances give rank 8 and
  // leave one free motion.
  const Network net = fixtures::network(shape, {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}, {4, 0}, {4, 1}});
  const Report r = make_report(net, {fixtures::copies(shape, 12, 0.05)}, single_thread());
  EXPECT_EQ(r.network.rank, 8);
  EXPECT_EQ(r.network.free_motions, 1);
  EXPECT_EQ(r.flexible_labels, std::vector<int>{4});
  EXPECT_TRUE(label_row(r, 4).flexible);
  EXPECT_TRUE(std::isinf(label_row(r, 4).sigma_lin));
  EXPECT_FALSE(label_row(r, 0).flexible);
  EXPECT_NE(r.advice.find("label 5 moves freely"), std::string::npos) << r.advice;

  const Points tetra = {{0, 0, 0}, {10, 1, 0}, {4, 9, 2}, {5, 3, 8}};
  const Report exact = make_report(fixtures::network(tetra, fixtures::all_pairs(4)), {fixtures::copies(tetra, 12, 0.05)},
                                   single_thread());
  // With 6 distances for 6 degrees of freedom there is no chi-square test to make: p and the limit
  // are NaN, and no model counts as good, however well it fits.
  EXPECT_EQ(exact.network.dof, 0);
  EXPECT_EQ(exact.good_models, 0);
  EXPECT_TRUE(std::isnan(exact.models[0].p));
  EXPECT_TRUE(std::isnan(exact.chi2_limit));
}

TEST(Verdict, NoFitNamesThePairEveryModelMisses) {
  Network net = rigid_cube();
  const int wrong = pair_index(net, 0, 7);
  net.pairs[static_cast<std::size_t>(wrong)].distance += 12.0;
  const Report r = make_report(net, {fixtures::copies(fixtures::cube(), 20, 0.05)}, single_thread());
  ASSERT_EQ(r.verdict, Verdict::no_fit);
  ASSERT_FALSE(r.missed_pairs.empty());
  EXPECT_EQ(r.missed_pairs.front(), wrong);
  EXPECT_EQ(r.pairs[static_cast<std::size_t>(wrong)].status, PairStatus::violated);
  // Label indices 0 and 7 appear in the advice as 1-8.
  EXPECT_NE(r.advice.find("1-8"), std::string::npos) << r.advice;
  // Leaving it out explains the misfit: the data, not the search, are at fault.
  EXPECT_NE(r.advice.find("may be wrong"), std::string::npos) << r.advice;
  EXPECT_EQ(r.advice.find("search"), std::string::npos) << r.advice;
  EXPECT_FALSE(r.clustered_good);  // no good model: all of them are clustered
}

TEST(Verdict, AmbiguousPointsAtTheLabelThatFlips) {
  const Flip flip = flip_network();
  const Report r = make_report(flip.net, {flip_ensemble(flip, 24, [](int m) { return m % 4 >= 2; })}, single_thread());
  ASSERT_EQ(r.verdict, Verdict::ambiguous);
  ASSERT_EQ(r.clusters.size(), 2u);
  // The pattern flips 12 of the 24 models, so each placement fills a cluster of 12.
  EXPECT_EQ(r.clusters[0].members.size(), 12u);
  EXPECT_TRUE(r.clusters[1].alternative);
  EXPECT_EQ(r.clusters[1].differing_labels.front(), 8);
  EXPECT_TRUE(r.halves_agree);
  // Three distances place the label exactly: nothing checks them.
  for (int partner : {0, 1, 2}) {
    EXPECT_EQ(r.pairs[static_cast<std::size_t>(pair_index(flip.net, 8, partner))].status, PairStatus::unchecked);
  }
  EXPECT_NE(r.advice.find("labels 9"), std::string::npos) << r.advice;
}

TEST(Hand, FourKnownLabelsNotInOnePlaneDecideIt) {
  const Points shape = fixtures::cube();
  for (bool mirror : {false, true}) {
    // All 36 pairs are already listed, so make_known only sets the coordinates and appends no hard
    // pairs.
    Network net = rigid_cube();
    fixtures::make_known(net, shape, {0, 1, 2, 3, 7});
    const Report r = make_report(net, {fixtures::copies(shape, 20, 0.05, 5, mirror)}, single_thread());
    EXPECT_TRUE(r.known_hand.decidable);
    EXPECT_TRUE(r.known_hand.decided);
    EXPECT_TRUE(r.hand_decided);
    // Mirrored copies have x negated, so only their mirror image fits the known coordinates, and
    // the report has to choose that hand.
    EXPECT_EQ(r.hand, mirror ? Hand::mirror : Hand::plain);
    EXPECT_GT(r.known_hand.margin, 5.0);
    // The placed model lies on the known labels: the frame is the user's.
    ASSERT_EQ(r.frame, Frame::known_labels);
    const PlacedModel& placed = r.placed.front();
    EXPECT_EQ(placed.hand, r.hand);
    for (int l : {0, 1, 2, 3, 7}) {
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(placed.xyz[static_cast<std::size_t>(3 * l + k)], shape[l][k], 0.2) << l;
    }
  }
}

TEST(Hand, ThreeKnownLabelsFixTheFrameButNotTheHand) {
  const Points shape = fixtures::cube();
  Network net = rigid_cube();
  // Three points lie in one plane, and a reflection through it leaves them where they are. Both
  // hands therefore fit the known labels equally well, as the equal RMSDs below confirm.
  fixtures::make_known(net, shape, {0, 1, 3});
  const Report r = make_report(net, {fixtures::copies(shape, 20, 0.05, 5, true)}, single_thread());
  EXPECT_EQ(r.known_hand.points, 3);
  EXPECT_FALSE(r.known_hand.decidable);
  EXPECT_FALSE(r.hand_decided);
  // The models are mirrored here, yet the result is plain: without a decision the hand stays plain
  // and says nothing about the true one.
  EXPECT_EQ(r.hand, Hand::plain);
  EXPECT_NEAR(r.known_hand.plain_rmsd, r.known_hand.mirror_rmsd, 1e-6);
  EXPECT_EQ(r.frame, Frame::known_labels);
  for (int l : {0, 1, 3}) {
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(r.placed.front().xyz[static_cast<std::size_t>(3 * l + k)], shape[l][k], 0.2);
  }
  RunInfo run;
  run.version = "test";
  run.ensembles = {"test.pdb"};
  const std::string summary = summary_text(r, net, run);
  EXPECT_NE(summary.find("cannot decide the hand"), std::string::npos) << summary;
  EXPECT_NE(summary.find("equally likely"), std::string::npos) << summary;
}

TEST(Hand, AnchorsDecideAndFlagLabelsOutOfReach) {
  const Points shape = fixtures::cube();
  std::vector<Anchor> anchors;
  // Each anchor is offset from its label by the same vector, about 1.9 Å long (the root of 2.25 +
  // 1 + 0.25). That is a pure shift, which leaves the shape and hand of the anchor set unchanged.
  for (int l = 0; l < 9; ++l) anchors.push_back({l, shape[l][0] + 1.5, shape[l][1] - 1.0, shape[l][2] + 0.5});
  anchors[4].x += 30.0;  // an attachment atom the label cannot reach
  Options options = single_thread();
  options.anchors = anchors;
  const Report r = make_report(rigid_cube(), {fixtures::copies(shape, 20, 0.05, 5, true)}, options);
  EXPECT_TRUE(r.anchor_hand.decided);
  EXPECT_EQ(r.hand, Hand::mirror);
  EXPECT_EQ(r.frame, Frame::anchors);
  // Only the displaced anchor may be flagged, and it must not keep the other eight from deciding
  // the hand.
  for (const LabelRow& l : r.labels) EXPECT_EQ(l.beyond_reach, l.index == 4) << l.number;
}

TEST(PairStatus, KnownMismatchSelfAndHard) {
  const Points shape = fixtures::cube();
  Network net = rigid_cube();
  // Known labels 1, 2 and 3: the file measures 1-2 only, 2.2 sigma from the
  // coordinates, with a sigma large enough that the rest hardly checks it.
  net.pairs.erase(net.pairs.begin() + pair_index(net, 1, 2));
  net.pairs.erase(net.pairs.begin() + pair_index(net, 0, 2));
  const int measured_known = pair_index(net, 0, 1);
  Pair& known_pair = net.pairs[static_cast<std::size_t>(measured_known)];
  known_pair.sigma = 3.0;
  // Raises the distance by 6.6 Å. This is the last use of known_pair, because the push_back below
  // may reallocate the vector and leave the reference dangling.
  known_pair.distance += 2.2 * 3.0;
  net.pairs.push_back({4, 4, 3, 3, 5.0, 1.0, false});
  // 0-1 is still measured, so only the erased pairs 0-2 and 1-2 are appended as hard. The order is
  // then 34 measured pairs at 0 to 33, the self pair at 34 and the hard pairs at 35 and 36.
  fixtures::make_known(net, shape, {0, 1, 2});
  const Report r = make_report(net, {fixtures::copies(shape, 20, 0.05)}, single_thread());
  const PairRow& row = r.pairs[static_cast<std::size_t>(measured_known)];
  // The deviation is the distance from the coordinates minus the measured one, in sigma: -6.6 / 3
  // = -2.2. The models' noise is tiny against that sigma, so none of them comes within 2 sigma,
  // while the studentized residual stays below 3 and would not single the pair out.
  EXPECT_NEAR(row.known_dev_sigma, -2.2, 1e-9);
  EXPECT_EQ(row.within_2s, 0.0);
  EXPECT_LT(std::fabs(row.studentized), 3.0);
  EXPECT_EQ(row.status, PairStatus::known_mismatch);
  EXPECT_EQ(r.pairs[34].status, PairStatus::self);
  EXPECT_EQ(r.pairs[34].kind, PairKind::self);
  ASSERT_EQ(r.pairs.size(), 37u);
  for (std::size_t p = 35; p < r.pairs.size(); ++p) {
    EXPECT_EQ(r.pairs[p].status, PairStatus::hard);
    EXPECT_TRUE(r.pairs[p].appended);
  }
  EXPECT_EQ(r.network.self, 1);
  EXPECT_EQ(r.network.hard, 2);
  EXPECT_EQ(r.network.measured, 34);
  // Hard pairs count as distances here and the self pair does not: 34 + 2 - 21 = 15.
  EXPECT_EQ(r.network.dof, 34 + 2 - 21);
}

TEST(Report, SameFiguresWhateverTheThreadCount) {
  const Flip flip = flip_network();
  std::mt19937_64 rng(23);
  std::vector<std::vector<double>> models;
  // Every third model has the flipped placement and every fifth is mirrored; with the larger noise
  // of 0.8 Å, the models spread much more widely than in the other tests.
  for (int m = 0; m < 60; ++m) models.push_back(fixtures::placed_copy(m % 3 ? flip.shape : flip.flipped, rng, 0.8, m % 5 == 0));
  const Ensemble e = fixtures::ensemble(models);
  RunInfo run;
  run.version = "test";
  std::string first;
  for (int threads : {1, 2, 3, 8}) {
    Options o;
    o.threads = threads;
    o.cutoff = 2.0;
    Report r = make_report(flip.net, {e}, o);
    // Timings differ from run to run, so they are cleared before the texts are compared byte for
    // byte. The first pass, with one thread, sets the reference.
    r.timings = Timings{};
    const std::string json = report_json(r, flip.net, run) + pairs_tsv(r) + labels_tsv(r) + models_tsv(r, run);
    if (first.empty()) {
      first = json;
    } else {
      EXPECT_EQ(json, first) << threads << " threads";
    }
  }
}

TEST(Report, PooledEnsemblesNumberTheirModelsInOrder) {
  const Ensemble a = fixtures::copies(fixtures::cube(), 7, 0.05, 1);
  const Ensemble b = fixtures::copies(fixtures::cube(), 5, 0.05, 2);
  const Report r = make_report(rigid_cube(), {a, b}, single_thread());
  ASSERT_EQ(r.models.size(), 12u);
  // Models 0 to 6 come from the first file and 7 to 11 from the second. The file index counts from
  // 0, file_model starts again at 1 in each file, and model runs on from 1 to 12 across both.
  EXPECT_EQ(r.models[6].file, 0);
  EXPECT_EQ(r.models[7].file, 1);
  EXPECT_EQ(r.models[7].file_model, 1);
  EXPECT_EQ(r.models[11].model, 12);
}

// Pooled replicas are compared ensemble against ensemble: two replicas
// stuck in different placements do not converge, although the same models in
// one file split evenly between odd and even model numbers.
TEST(Report, PooledReplicasAreComparedAsHalves) {
  const Flip flip = flip_network();
  const Ensemble plain = flip_ensemble(flip, 24, [](int m) { return m % 4 >= 2; });
  const Ensemble stuck_a = flip_ensemble(flip, 12, [](int) { return false; });
  const Ensemble stuck_b = flip_ensemble(flip, 12, [](int) { return true; });
  // The control: a single file is split by model number, and both placements occur equally in the
  // two halves.
  const Report one_file = make_report(flip.net, {plain}, single_thread());
  EXPECT_FALSE(one_file.halves_by_ensemble);
  EXPECT_TRUE(one_file.halves_agree);
  const Report pooled = make_report(flip.net, {stuck_a, stuck_b}, single_thread());
  EXPECT_TRUE(pooled.halves_by_ensemble);
  EXPECT_FALSE(pooled.halves_agree);
  EXPECT_EQ(pooled.verdict, Verdict::not_converged);
  EXPECT_NE(pooled.advice.find("odd and even ensembles"), std::string::npos) << pooled.advice;
  // Each replica holds a single placement, so a cluster drawing on both halves would mean that the
  // two placements had been merged.
  for (const ClusterRow& c : pooled.clusters) EXPECT_TRUE(c.odd == 0 || c.even == 0) << "cluster " << c.rank;
}

}  // namespace
}  // namespace quorlance::report
