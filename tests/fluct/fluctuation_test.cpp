#include "quorlance/fluct/fluctuation.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "job_files.hpp"
#include "quorlance/model/random_source.hpp"
#include "test_support.hpp"

namespace quorlance::testing {
namespace {

// ---------------------------------------------------------------------------
// Fixtures: a network of labels and pairs with positions for a few
// configurations, written into a run's tables by hand.

struct Pair {
  int a;
  int b;
  float distance;
  float error;
};

struct Network {
  std::vector<int> ids;
  std::vector<Pair> pairs;
  int configs = 3;
};

// Deterministic scattered coordinates in [-20, 20).
double coordinate(int label, int config, int axis) {
  std::uint32_t h = static_cast<std::uint32_t>(label * 7919 + config * 104729 + axis * 1299709 + 17);
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return static_cast<double>(h % 40000u) / 1000.0 - 20.0;
}

// What the analysis reads and fills.
struct Tables {
  LabelTable labels;
  DistanceTable distances;
  Ensemble ensemble;
  WorkingConfiguration config;
  RandomSource random{1566};
  int n_configs = 0;

  int n_labels() const { return labels.n_labels; }
  void analyse(const Console& console) {
    fluctuation_analysis(n_configs, labels, distances, random, config, ensemble, console);
  }
};

std::unique_ptr<Tables> install(const Network& net) {
  auto t = std::make_unique<Tables>();
  t->labels.n_labels = static_cast<int>(net.ids.size());
  for (int i = 0; i < t->n_labels(); ++i) t->labels.label_id[i] = net.ids[i];
  DistanceTable& d = t->distances;
  d.n_pairs = static_cast<int>(net.pairs.size());
  for (int p = 0; p < d.n_pairs; ++p) {
    d.pair_label_a[p] = net.pairs[p].a;
    d.pair_label_b[p] = net.pairs[p].b;
    d.pair_distance[p] = net.pairs[p].distance;
    d.pair_error[p] = net.pairs[p].error;
  }
  t->n_configs = net.configs;
  Ensemble& e = t->ensemble;
  for (int i = 0; i < t->n_labels(); ++i) {
    for (int r = 0; r < t->n_configs; ++r) {
      e.ens_x[i][r] = coordinate(i, r, 0);
      e.ens_y[i][r] = coordinate(i, r, 1);
      e.ens_z[i][r] = coordinate(i, r, 2);
      e.ens_energy[i][r] = 0.25 * i + r;
    }
  }
  // Mid-stream, as after the ensemble generation.
  for (int k = 0; k < 5; ++k) (void)t->random.uniform_dev();
  return t;
}

// Everything the analysis may change, and where it left the random stream.
struct Outcome {
  std::vector<std::uint64_t> bits;  // ens_x, ens_y, ens_z, ens_energy, cur_*
  double next_uniform;
  int seed;
  int stalled;
};

Outcome capture(Tables& run, int stalled) {
  Outcome o;
  const Ensemble& e = run.ensemble;
  for (const EnsembleTable* t : {&e.ens_x, &e.ens_y, &e.ens_z, &e.ens_energy}) {
    for (int i = 0; i < run.n_labels(); ++i) {
      for (int r = 0; r < run.n_configs; ++r) o.bits.push_back(std::bit_cast<std::uint64_t>((*t)[i][r]));
    }
  }
  const WorkingConfiguration& c = run.config;
  for (const LabelDoubles* t : {&c.cur_x, &c.cur_y, &c.cur_z}) {
    for (int i = 0; i < run.n_labels(); ++i) o.bits.push_back(std::bit_cast<std::uint64_t>((*t)[i]));
  }
  o.seed = run.random.rng_seed;
  o.next_uniform = run.random.uniform_dev();
  o.stalled = stalled;
  return o;
}

int stalled_count(const std::string& err) {
  const std::string mark = "WARNING:  ";
  const auto at = err.find(mark);
  return at == std::string::npos ? 0 : std::stoi(err.substr(at + mark.size()));
}

Outcome run_analysis(Tables& tables) {
  const RunResult run = run_step([&](const Console& console) { tables.analyse(console); });
  EXPECT_EQ(run.status, 0);
  return capture(tables, stalled_count(run.stderr));
}

// ---------------------------------------------------------------------------
// A plain reference of the analysis: dense lists by the triple loop over
// labels x labels x pairs, the walk step by step, Gaussian deviates made
// here from eight uniform ones. Zero errors hold a label still and a walk
// gives up after 1000 proposals, as the program does.

struct Entry {
  int neighbour;
  double distance;
  double error;
  double weight;
};

// The order the analysis must use, and two plausible wrong ones that a
// fixture below tells apart from it.
enum class Order { neighbour_then_pair, pair_then_neighbour, neighbour_then_reversed_pair };

std::vector<std::vector<Entry>> reference_lists(const Tables& run, Order order = Order::neighbour_then_pair) {
  const int n_labels = run.n_labels();
  const auto& label_id = run.labels.label_id;
  const int n_pairs = run.distances.n_pairs;
  const auto& pair_label_a = run.distances.pair_label_a;
  const auto& pair_label_b = run.distances.pair_label_b;
  const auto& pair_distance = run.distances.pair_distance;
  const auto& pair_error = run.distances.pair_error;
  std::vector<std::vector<Entry>> lists(static_cast<std::size_t>(n_labels));
  const auto match = [&](int i, int j, int t) {
    if ((label_id[i] == pair_label_a[t] && label_id[j] == pair_label_b[t]) ||
        (label_id[i] == pair_label_b[t] && label_id[j] == pair_label_a[t])) {
      const double error = pair_error[t];
      lists[i].push_back({j, static_cast<double>(pair_distance[t]), error, 1.0 / (error * error)});
    }
  };
  for (int i = 0; i < n_labels; ++i) {
    switch (order) {
      case Order::neighbour_then_pair:
        for (int j = 0; j < n_labels; ++j) {
          for (int t = 0; t < n_pairs; ++t) match(i, j, t);
        }
        break;
      case Order::pair_then_neighbour:
        for (int t = 0; t < n_pairs; ++t) {
          for (int j = 0; j < n_labels; ++j) match(i, j, t);
        }
        break;
      case Order::neighbour_then_reversed_pair:
        for (int j = 0; j < n_labels; ++j) {
          for (int t = n_pairs - 1; t >= 0; --t) match(i, j, t);
        }
        break;
    }
  }
  return lists;
}

double reference_gauss(RandomSource& random) {
  double sum = 0.0;
  for (int k = 0; k < 8; ++k) sum = sum + random.uniform_dev();
  return (sum - 4.0) * 1.2247448713;
}

struct Reference {
  std::vector<double> x, y, z;  // positions the energies are measured against
};

// Walks label i from cur_* against `ref`; true when it gave up.
bool reference_walk(Tables& run, int i, const std::vector<Entry>& list, const Reference& ref) {
  auto& cur_x = run.config.cur_x;
  auto& cur_y = run.config.cur_y;
  auto& cur_z = run.config.cur_z;
  for (const Entry& e : list) {
    if (e.error == 0.0) return false;
  }
  double minimum = 9999.0;
  for (const Entry& e : list) {
    if (e.error < minimum) minimum = e.error;
  }
  const double step = minimum / 2.0;
  double energy = 99999.0;
  int accepted = 0;
  for (int proposals = 0; accepted < 10; ++proposals) {
    if (proposals == 1000) return true;
    const double tx = reference_gauss(run.random) * step + cur_x[i];
    const double ty = reference_gauss(run.random) * step + cur_y[i];
    const double tz = reference_gauss(run.random) * step + cur_z[i];
    double trial = 0.0;
    for (const Entry& e : list) {
      const double dx = tx - ref.x[e.neighbour];
      const double dy = ty - ref.y[e.neighbour];
      const double dz = tz - ref.z[e.neighbour];
      const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
      trial = trial + (0.5 * e.weight * (d - e.distance)) * (d - e.distance);
    }
    bool accept = true;
    if (trial > energy) accept = std::exp(energy - trial) > run.random.uniform_dev();
    if (accept) {
      cur_x[i] = tx;
      cur_y[i] = ty;
      cur_z[i] = tz;
      energy = trial;
      ++accepted;
    }
  }
  return false;
}

Reference stored_positions(const Tables& run, int r) {
  Reference ref;
  const Ensemble& e = run.ensemble;
  for (int l = 0; l < run.n_labels(); ++l) {
    ref.x.push_back(e.ens_x[l][r]);
    ref.y.push_back(e.ens_y[l][r]);
    ref.z.push_back(e.ens_z[l][r]);
  }
  return ref;
}

// Sets the walk's working copy to `ref`.
void start_from(Tables& run, const Reference& ref) {
  for (int l = 0; l < run.n_labels(); ++l) {
    run.config.cur_x[l] = ref.x[l];
    run.config.cur_y[l] = ref.y[l];
    run.config.cur_z[l] = ref.z[l];
  }
}

Outcome run_reference(Tables& run, Order order = Order::neighbour_then_pair) {
  const auto lists = reference_lists(run, order);
  int stalled = 0;
  Ensemble& e = run.ensemble;
  for (int r = 0; r < run.n_configs; ++r) {
    const Reference ref = stored_positions(run, r);
    start_from(run, ref);
    for (int i = 0; i < run.n_labels(); ++i) {
      if (reference_walk(run, i, lists[i], ref)) ++stalled;
      e.ens_x[i][r] = run.config.cur_x[i];
      e.ens_y[i][r] = run.config.cur_y[i];
      e.ens_z[i][r] = run.config.cur_z[i];
    }
  }
  return capture(run, stalled);
}

void expect_same(const Outcome& program, const Outcome& reference) {
  ASSERT_EQ(program.bits.size(), reference.bits.size());
  for (std::size_t k = 0; k < program.bits.size(); ++k) {
    ASSERT_EQ(program.bits[k], reference.bits[k]) << "value " << k << " differs";
  }
  EXPECT_EQ(program.seed, reference.seed);
  EXPECT_EQ(program.next_uniform, reference.next_uniform) << "the random stream went on elsewhere";
  EXPECT_EQ(program.stalled, reference.stalled);
}

Pair pair(int a, int b, float distance, float error) { return {a, b, distance, error}; }

// ---------------------------------------------------------------------------

TEST(Fluctuation, MatchesPlainReferenceBitForBit) {
  struct Case {
    const char* name;
    Network net;
  };
  std::vector<Pair> many;  // one label with more than 399 entries
  for (int k = 0; k < 450; ++k) many.push_back(pair(k % 2 ? 1 : 2, k % 2 ? 2 : 1, 12.0f + 0.01f * k, 2.0f + 0.003f * k));
  many.push_back(pair(2, 3, 15.0f, 1.5f));
  const Case cases[] = {
      {"chain", {{1, 2, 3, 4, 5}, {pair(1, 2, 20.0f, 2.0f), pair(2, 3, 18.0f, 1.5f), pair(3, 4, 22.0f, 2.5f),
                                   pair(4, 5, 19.0f, 1.7f), pair(5, 1, 25.0f, 3.0f), pair(2, 4, 21.0f, 2.2f)}}},
      // The same pair twice, once reversed, and a pair naming one label twice.
      {"repeated pairs", {{10, 20, 30, 40}, {pair(10, 20, 20.0f, 2.0f), pair(30, 40, 18.0f, 1.5f),
                                             pair(20, 10, 24.0f, 2.5f), pair(10, 20, 21.0f, 1.2f),
                                             pair(30, 30, 3.0f, 1.0f), pair(40, 10, 26.0f, 2.8f)}}},
      // Labels sharing numbers share every pair that names the number.
      {"repeated numbers", {{5, 7, 5, 9, 7, 11}, {pair(5, 7, 20.0f, 2.0f), pair(7, 9, 18.0f, 1.5f),
                                                   pair(5, 5, 16.0f, 2.5f), pair(9, 5, 22.0f, 1.8f),
                                                   pair(11, 7, 25.0f, 2.1f)}}},
      // Errors above the starting minimum of 9999, and labels in no pair.
      {"wide errors", {{1, 2, 3, 4, 6}, {pair(1, 2, 20.0f, 20000.0f), pair(2, 3, 18.0f, 9999.0f),
                                         pair(3, 1, 15.0f, 0.75f)}}},
      {"more than 399 entries", {{1, 2, 3}, many, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome reference = run_reference(*install(c.net));
    const Outcome program = run_analysis(*install(c.net));
    expect_same(program, reference);
  }
}

// Floating-point sums depend on their order, but a walk sees its energies
// only through the acceptance test. Here the order decides that test: label 0
// cannot move (an entry with error 1e-30 that is met exactly makes its step
// width vanish), so every trial energy is the same sum of one term just below
// 99999 and sixteen terms of 0.4 units in its last place. Summed in list order
// the small terms come first and lift the total above 99999, so the first
// proposal costs a uniform deviate; in either wrong order they come after
// the large term and vanish, the total stays at 99999 and no deviate is drawn.
// From there on the random stream, and label 2's walk, differ.
TEST(Fluctuation, NeighbourOrderDecidesTheAcceptanceTest) {
  Network net{{1, 2, 3}, {}, 1};
  for (int k = 0; k < 8; ++k) {
    net.pairs.push_back(k % 2 ? pair(3, 1, 28.944229125976562f, 0.1381535679101944f)
                              : pair(1, 3, 28.944229125976562f, 0.1381535679101944f));
  }
  net.pairs.push_back(pair(1, 3, 20.0f, 0.020000003278255463f));  // the large term
  for (int k = 0; k < 8; ++k) {
    net.pairs.push_back(k % 2 ? pair(1, 2, 5.000000476837158f, 0.1397542506456375f)
                              : pair(2, 1, 5.000000476837158f, 0.1397542506456375f));
  }
  net.pairs.push_back(pair(1, 2, 5.0f, 1e-30f));  // exactly met: holds labels 0 and 1 still
  const auto install_fixture = [&] {
    auto t = install(net);
    const double pos[3][3] = {{1.0, 1.0, 1.0}, {4.0, 5.0, 1.0}, {1.0, 1.0, 29.944228654600884}};
    for (int i = 0; i < 3; ++i) {
      t->ensemble.ens_x[i][0] = pos[i][0];
      t->ensemble.ens_y[i][0] = pos[i][1];
      t->ensemble.ens_z[i][0] = pos[i][2];
    }
    return t;
  };
  const Outcome reference = run_reference(*install_fixture());
  for (const Order wrong : {Order::pair_then_neighbour, Order::neighbour_then_reversed_pair}) {
    const Outcome other = run_reference(*install_fixture(), wrong);
    ASSERT_NE(other.next_uniform, reference.next_uniform) << "the fixture no longer tells the orders apart";
    ASSERT_NE(other.bits, reference.bits);
  }
  const auto run = install_fixture();
  const Outcome program = run_analysis(*run);
  expect_same(program, reference);
  EXPECT_EQ(run->ensemble.ens_x[0][0], 1.0);
  EXPECT_EQ(run->ensemble.ens_y[1][0], 5.0);
}

TEST(Fluctuation, HeadingProgressAndUnchangedEnergies) {
  const std::pair<int, const char*> cases[] = {
      {3, "\b\b\b\b  0%\b\b\b\b 50%\b\b\b\b100%"},
      {1, "\b\b\b\b100%"},
      {4, "\b\b\b\b  0%\b\b\b\b 33%\b\b\b\b 66%\b\b\b\b100%"},
  };
  for (const auto& [configs, progress] : cases) {
    SCOPED_TRACE(configs);
    const auto tables = install({{1, 2, 3}, {pair(1, 2, 20.0f, 2.0f), pair(2, 3, 18.0f, 1.5f)}, configs});
    const RunResult run = run_step([&](const Console& console) { tables->analyse(console); });
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.stderr, std::string("  Run Fluctuation Analysis   ............... ") + progress +
                              "\b\b\b\b.... Done.\n");
    for (int i = 0; i < tables->n_labels(); ++i) {
      for (int r = 0; r < tables->n_configs; ++r) EXPECT_EQ(tables->ensemble.ens_energy[i][r], 0.25 * i + r);
    }
  }
}

// A NaN target distance makes every trial energy NaN, which is never greater
// than the current energy: every proposal is accepted without a uniform draw,
// so a walk is exactly ten Gaussian steps of the label's step width. That
// shows the step width itself.
TEST(Fluctuation, StepWidthIsHalfTheSmallestErrorOr4999_5) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Network net{{1, 2, 3, 4, 5},
                    {pair(2, 3, nan, 3.0f), pair(2, 4, nan, 0.5f), pair(5, 5, nan, 20000.0f), pair(3, 3, nan, 0.1f)},
                    2};
  const double widths[] = {
      4999.5,                                // in no pair
      0.25,                                  // smallest of 3.0 and 0.5
      static_cast<double>(0.1f) / 2.0,       // 3.0 and the single-precision 0.1
      0.25,                                  // 0.5
      4999.5,                                // 20000 never beats the starting 9999
  };
  const Outcome program = run_analysis(*install(net));

  const auto walked = install(net);
  const Ensemble& e = walked->ensemble;
  const int n_labels = walked->n_labels();
  const int n_configs = walked->n_configs;
  std::vector<std::vector<std::array<double, 3>>> ends(5);
  for (int r = 0; r < n_configs; ++r) {
    for (int i = 0; i < n_labels; ++i) {
      std::array<double, 3> p{e.ens_x[i][r], e.ens_y[i][r], e.ens_z[i][r]};
      for (int step = 0; step < 10; ++step) {
        for (double& v : p) v = walked->random.gauss_dev() * widths[i] + v;
      }
      ends[i].push_back(p);
    }
  }
  for (int axis = 0; axis < 3; ++axis) {
    for (int i = 0; i < n_labels; ++i) {
      for (int r = 0; r < n_configs; ++r) {
        SCOPED_TRACE("label " + std::to_string(i) + " configuration " + std::to_string(r));
        EXPECT_EQ(program.bits[(axis * n_labels + i) * n_configs + r], std::bit_cast<std::uint64_t>(ends[i][r][axis]));
      }
    }
  }
  EXPECT_EQ(program.next_uniform, walked->random.uniform_dev()) << "a uniform deviate was drawn";
}

TEST(Fluctuation, LabelInNoPairTravelsThousandsOfUnits) {
  // Ten steps of width 4999.5: a cloud far wider than any restraint allows.
  const Network net{{1, 2, 3}, {pair(1, 2, 20.0f, 2.0f)}, 200};
  const auto run = install(net);
  (void)run_analysis(*run);
  double sum_sq = 0.0;
  for (int r = 0; r < run->n_configs; ++r) {
    const double dx = run->ensemble.ens_x[2][r] - coordinate(2, r, 0);
    sum_sq += dx * dx;
  }
  // Ten steps of variance ~4999.5^2 each (the deviate's variance is just below 1).
  const double spread = std::sqrt(sum_sq / run->n_configs);
  EXPECT_GT(spread, 0.8 * std::sqrt(10.0) * 4999.5);
  EXPECT_LT(spread, 1.2 * std::sqrt(10.0) * 4999.5);
}

TEST(Fluctuation, EnergiesAreMeasuredAgainstStoredPositions) {
  // Label 0 walks first and is label 1's neighbour; label 1 must not see
  // where label 0 went, only the draws label 0 used.
  const Network net{{1, 2, 3}, {pair(1, 2, 20.0f, 2.0f), pair(2, 3, 18.0f, 1.5f), pair(1, 3, 17.0f, 1.0f)}, 1};
  const Outcome program = run_analysis(*install(net));
  const std::uint64_t label1_x = program.bits[1];

  const auto first = install(net);
  const auto lists = reference_lists(*first);
  const Reference stored = stored_positions(*first, 0);
  start_from(*first, stored);
  (void)reference_walk(*first, 0, lists[0], stored);
  const WorkingConfiguration& walked = first->config;
  ASSERT_NE(walked.cur_x[0], stored.x[0]);
  Reference moved = stored;
  moved.x[0] = walked.cur_x[0];
  moved.y[0] = walked.cur_y[0];
  moved.z[0] = walked.cur_z[0];

  // Same draws, two views of label 0: only the stored one gives the program's result.
  for (const bool use_stored : {true, false}) {
    const auto run = install(net);
    start_from(*run, stored);
    (void)reference_walk(*run, 0, lists[0], stored);
    (void)reference_walk(*run, 1, lists[1], use_stored ? stored : moved);
    const std::uint64_t x = std::bit_cast<std::uint64_t>(run->config.cur_x[1]);
    if (use_stored) {
      EXPECT_EQ(x, label1_x);
    } else {
      EXPECT_NE(x, label1_x) << "the fixture cannot tell the two apart";
    }
  }
}

TEST(Fluctuation, ZeroErrorHoldsLabelsWithoutDraws) {
  // Labels 1, 2 share an error of +0, labels 3, 4 one of -0; 0 and 5 walk.
  const Network net{{1, 2, 3, 4, 5, 6},
                    {pair(1, 2, 20.0f, 2.0f), pair(2, 3, 10.0f, 0.0f), pair(4, 5, 18.0f, -0.0f),
                     pair(5, 6, 15.0f, 1.5f), pair(1, 6, 22.0f, 2.5f), pair(3, 6, 19.0f, 1.0f)},
                    3};
  const Outcome reference = run_reference(*install(net));
  const auto run = install(net);
  const Outcome program = run_analysis(*run);
  expect_same(program, reference);  // includes the stream: only labels 0 and 5 drew
  const Ensemble& e = run->ensemble;
  for (const int i : {1, 2, 3, 4}) {
    for (int r = 0; r < run->n_configs; ++r) {
      EXPECT_EQ(e.ens_x[i][r], coordinate(i, r, 0));
      EXPECT_EQ(e.ens_y[i][r], coordinate(i, r, 1));
      EXPECT_EQ(e.ens_z[i][r], coordinate(i, r, 2));
    }
  }
  for (const int i : {0, 5}) EXPECT_NE(e.ens_x[i][0], coordinate(i, 0, 0));
}

TEST(Fluctuation, HopelessWalkGivesUpAfter1000Proposals) {
  // Error 0.01 and a residual of 5: the energy near the stored positions is
  // about 125000, above the starting 99999, so nothing is ever accepted.
  const Network net{{1, 2, 3}, {pair(1, 2, 15.0f, 0.01f)}, 2};
  const auto install_apart = [&] {
    auto t = install(net);
    Ensemble& e = t->ensemble;
    for (int r = 0; r < t->n_configs; ++r) {
      e.ens_x[0][r] = 0.0;
      e.ens_y[0][r] = e.ens_z[0][r] = 1.0;
      e.ens_x[1][r] = 10.0;
      e.ens_y[1][r] = e.ens_z[1][r] = 1.0;
    }
    return t;
  };
  const Outcome reference = run_reference(*install_apart());
  const auto tables = install_apart();
  const RunResult run = run_step([&](const Console& console) { tables->analyse(console); });
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.stderr,
            "  Run Fluctuation Analysis   ............... \b\b\b\b  0%\b\b\b\b100%\b\b\b\b.... Done.\n"
            "\n\nWARNING:  4 label walks ended after 1000 proposals with fewer than 10 accepted moves.\n\n");
  const Outcome program = capture(*tables, stalled_count(run.stderr));
  expect_same(program, reference);
  const Ensemble& e = tables->ensemble;
  for (int r = 0; r < tables->n_configs; ++r) {
    EXPECT_EQ(e.ens_x[0][r], 0.0);
    EXPECT_EQ(e.ens_x[1][r], 10.0);
    EXPECT_EQ(e.ens_z[1][r], 1.0);
  }
  EXPECT_NE(e.ens_x[2][0], coordinate(2, 0, 0));
}

// ---------------------------------------------------------------------------
// Whole runs: two known labels give a pair of error 0.

std::string control(bool fluctuation) {
  support::ControlFile control;
  control.configs = "6";
  control.threshold = "0.05";
  control.fluctuation = support::switch_word(fluctuation);
  return control.text();
}

std::vector<std::string> atoms_of_label(const std::string& pdb, int label) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < pdb.size()) {
    const std::size_t end = pdb.find('\n', at);
    const std::string line = pdb.substr(at, end - at);
    if (line.rfind("ATOM", 0) == 0 && std::stoi(line.substr(22, 4)) == label) lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

TEST(FluctuationRun, KnownLabelsStayWhereTheAlignmentPutThem) {
  const char* positions =
      "# label known fit x y z\n"
      "  1 1 1   0.0  0.0  0.0\n"
      "  2 1 1  10.0  0.0  0.0\n"
      "  3 0 1\n"
      "  4 0 1\n"
      "  0 0 0\n";
  const char* distances =
      "  1 3  8.0 1.0\n"
      "  2 3  7.0 1.0\n"
      "  3 4  6.0 0.5\n"
      "  1 4  9.0 1.5\n"
      "-9999 0 0 0\n";
  std::string pdb[2];
  for (int k = 0; k < 2; ++k) {
    const TempDir dir;
    dir.write("run.inp", control(k == 1));
    dir.write("positions.dat", positions);
    dir.write("distances.dat", distances);
    const RunResult run = run_binary(dir, {"run.inp"});
    ASSERT_EQ(run.status, 0) << run.stderr;
    EXPECT_EQ(run.stderr.find("WARNING"), std::string::npos) << run.stderr;
    pdb[k] = dir.read("out.pdb");
  }
  for (const int label : {1, 2}) EXPECT_EQ(atoms_of_label(pdb[1], label), atoms_of_label(pdb[0], label));
  for (const int label : {3, 4}) {
    const auto with = atoms_of_label(pdb[1], label);
    const auto without = atoms_of_label(pdb[0], label);
    ASSERT_EQ(with.size(), 6u);
    for (std::size_t r = 0; r < with.size(); ++r) EXPECT_NE(with[r], without[r]);
  }
}

}  // namespace
}  // namespace quorlance::testing
