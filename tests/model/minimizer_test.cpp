#include "quorlance/model/minimizer.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "quorlance/core/progress.hpp"
#include "quorlance/model/ensemble.hpp"
#include "quorlance/model/random_source.hpp"
#include "reference_random.hpp"
#include "test_support.hpp"

namespace quorlance::testing {
namespace {

// ---------------------------------------------------------------------------
// Networks of labels and restraints, installed in a run's tables by hand.

struct Restraint {
  int a;
  int b;
  float distance;
};

struct Network {
  std::string name;
  std::vector<int> ids;
  std::vector<Restraint> pairs;
  double threshold = 0.01;
};

// What the relaxation and the ensemble generation read and fill.
struct Tables {
  LabelTable labels;
  DistanceTable distances;
  double threshold = 0.0;
  RandomSource random{1566};
  Minimizer minimizer;
  WorkingConfiguration config;
  Ensemble ensemble;

  void random_start() { quorlance::random_start(labels.n_labels, random, config); }
  bool minimize() {
    return minimizer.minimize_configuration(labels, distances, threshold, random, config, Console());
  }
};

std::unique_ptr<Tables> install(const Network& net) {
  auto run = std::make_unique<Tables>();
  run->labels.n_labels = static_cast<int>(net.ids.size());
  for (int i = 0; i < run->labels.n_labels; ++i) run->labels.label_id[i] = net.ids[i];
  run->distances.n_pairs = static_cast<int>(net.pairs.size());
  for (int p = 0; p < run->distances.n_pairs; ++p) {
    run->distances.pair_label_a[p] = net.pairs[p].a;
    run->distances.pair_label_b[p] = net.pairs[p].b;
    run->distances.pair_distance[p] = net.pairs[p].distance;
  }
  run->threshold = net.threshold;
  return run;
}

// Points on a deterministic scatter; distances between them are consistent,
// so the relaxation can meet them all.
std::array<double, 3> site(int k) {
  return {std::fmod(k * 7.31, 23.0), std::fmod(k * 3.77 + 5.0, 19.0), std::fmod(k * 11.13 + 2.0, 29.0)};
}

Network scattered(int labels, int pairs_per_label, double threshold) {
  Network net{"scattered " + std::to_string(labels), {}, {}, threshold};
  for (int i = 0; i < labels; ++i) net.ids.push_back(100 + 3 * i);
  for (int i = 0; i < labels; ++i) {
    for (int s = 1; s <= pairs_per_label; ++s) {
      const int j = (i + s * 5 + 1) % labels;
      if (j == i) continue;
      const auto p = site(i);
      const auto q = site(j);
      const double d = std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                                 (p[2] - q[2]) * (p[2] - q[2]));
      net.pairs.push_back({net.ids[i], net.ids[j], static_cast<float>(d + 1.0)});
    }
  }
  return net;
}

// Two labels bound by many copies of one pair: the drift overshoots, the step
// cap keeps it swinging, and the force never falls to the threshold.
Network never_converging() {
  Network net{"repeated pair", {1, 2}, {}, 0.01};
  for (int k = 0; k < 20; ++k) net.pairs.push_back({1, 2, 30.0f});
  return net;
}

// ---------------------------------------------------------------------------
// One relaxation written out literally: linear scans for the label indices,
// the stated grouping of every expression, the draws in move order.

struct ReferenceRun {
  ReferenceRandom rng;
  int seed = 1566;
  std::array<double, 399> x{}, y{}, z{}, fx{}, fy{}, fz{}, energy{};
  int passes = 0;
  bool stopped = false;
  std::vector<double> pass_maxima;

  void random_start(int n) {
    for (int i = 0; i < n; ++i) {
      x[i] = rng.gauss(seed) * 50.0;
      y[i] = rng.gauss(seed) * 50.0;
      z[i] = rng.gauss(seed) * 50.0;
    }
  }

  void minimize(const Network& net) {
    const int n = static_cast<int>(net.ids.size());
    std::array<double, 399> pass_energy{};
    int move_count = 0;
    double pass_max = 0.0;
    passes = 0;
    pass_maxima.clear();
    do {
      fx.fill(0.0);
      fy.fill(0.0);
      fz.fill(0.0);
      for (int i = 0; i < n; ++i) pass_energy[i] = 0.0;
      pass_max = 0.0;
      for (const Restraint& pr : net.pairs) {
        int a = -1;
        int b = -1;
        for (int i = 0; i < n; ++i) {
          if (net.ids[i] == pr.a) a = i;
        }
        for (int i = 0; i < n; ++i) {
          if (net.ids[i] == pr.b) b = i;
        }
        const double dx = x[a] - x[b];
        const double dy = y[a] - y[b];
        const double dz = z[a] - z[b];
        const double d = std::sqrt((dx * dx + dy * dy) + dz * dz);
        const double d0 = static_cast<double>(pr.distance);
        if (d != 0.0) {
          const double r = 1.0 / d;
          fx[a] = fx[a] - ((d - d0) * 5.0 * dx) * r;
          fy[a] = fy[a] - ((d - d0) * 5.0 * dy) * r;
          fz[a] = fz[a] - ((d - d0) * 5.0 * dz) * r;
          fx[b] = fx[b] + ((d - d0) * 5.0 * dx) * r;
          fy[b] = fy[b] + ((d - d0) * 5.0 * dy) * r;
          fz[b] = fz[b] + ((d - d0) * 5.0 * dz) * r;
        }
        const double e = (d - d0) * (d - d0);
        pass_energy[a] = pass_energy[a] + 2.5 * e;
        pass_energy[b] = pass_energy[b] + 2.5 * e;
      }
      for (int i = 0; i < n; ++i) {
        const double f = std::sqrt((fx[i] * fx[i] + fy[i] * fy[i]) + fz[i] * fz[i]);
        if (f != 0.0) {
          const double q = 1.0 / f;
          fx[i] = q * fx[i];
          fy[i] = q * fy[i];
          fz[i] = q * fz[i];
        }
        double step = f * 0.02;
        if (step > 2.0) step = 2.0;
        move_count = move_count + 1;
        const double amplitude = (1.0 / move_count) * 0.8;
        x[i] = (rng.gauss(seed) * amplitude + step * fx[i]) + x[i];
        y[i] = (rng.gauss(seed) * amplitude + step * fy[i]) + y[i];
        z[i] = (rng.gauss(seed) * amplitude + step * fz[i]) + z[i];
        if (f > pass_max) pass_max = f;
      }
      ++passes;
      pass_maxima.push_back(pass_max);
    } while (pass_max > net.threshold && passes < 100000);
    stopped = pass_max > net.threshold;
    for (int i = 0; i < n; ++i) energy[i] = pass_energy[i] + pass_energy[i];
  }
};

std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

void expect_same_result(const Tables& run, const ReferenceRun& ref, const std::string& where) {
  const WorkingConfiguration& c = run.config;
  for (int i = 0; i < run.labels.n_labels; ++i) {
    ASSERT_EQ(bits(c.cur_x[i]), bits(ref.x[i])) << where << ", x of label " << i;
    ASSERT_EQ(bits(c.cur_y[i]), bits(ref.y[i])) << where << ", y of label " << i;
    ASSERT_EQ(bits(c.cur_z[i]), bits(ref.z[i])) << where << ", z of label " << i;
    ASSERT_EQ(bits(c.label_energy[i]), bits(ref.energy[i])) << where << ", energy of label " << i;
  }
  // The random stream stands at the same place.
  EXPECT_EQ(run.random.rng_seed, ref.seed) << where;
  EXPECT_EQ(run.random.output_value(), ref.rng.output) << where;
  for (int j = 1; j <= 97; ++j) {
    ASSERT_EQ(run.random.table_entry(j), ref.rng.table[j]) << where << ", slot " << j;
  }
}

// Runs random_start and minimize_configuration on both sides, twice in a row
// (the second call must start afresh: move count, energies, pass maximum),
// with the draws on this thread and, again, from a stream thread started for
// each relaxation and handed back after it. Returns the last run for further
// checks.
std::unique_ptr<Tables> check_against_reference(const Network& net) {
  std::unique_ptr<Tables> run;
  for (const bool streamed : {false, true}) {
    run = install(net);
    ReferenceRun ref;
    for (int round = 0; round < 2; ++round) {
      const std::string where =
          net.name + ", relaxation " + std::to_string(round + 1) + (streamed ? ", stream thread" : "");
      if (streamed) {
        EXPECT_TRUE(run->random.start_stream()) << where;
      }
      run->random_start();
      ref.random_start(static_cast<int>(net.ids.size()));
      const bool stopped = run->minimize();
      run->random.stop_stream();
      ref.minimize(net);
      EXPECT_EQ(stopped, ref.stopped) << where;
      EXPECT_EQ(run->minimizer.last_pass_count(), ref.passes) << where;
      expect_same_result(*run, ref, where);
    }
  }
  return run;
}

TEST(Minimizer, RelaxationMatchesLiteralReference) {
  const Network networks[] = {
      {"triangle", {1, 2, 3}, {{1, 2, 10.0f}, {2, 3, 12.5f}, {1, 3, 15.25f}}, 0.01},
      scattered(12, 3, 0.01),
      scattered(40, 4, 0.05),
      // Label 10 twice (pairs act on index 3), 50 in no pair, 60 only bound to
      // itself, 40 bound to itself and to others.
      {"odd labels",
       {10, 20, 30, 10, 40, 50, 60},
       {{10, 20, 15.0f}, {20, 30, 12.0f}, {30, 10, 18.0f}, {40, 40, 5.0f}, {20, 40, 20.0f}, {60, 60, 5.0f},
        {30, 40, 22.0f}},
       0.01},
      {"no pairs", {5, 6, 7}, {}, 0.01},
      {"loose threshold", {1, 2, 3, 4}, {{1, 2, 10.0f}, {3, 4, 20.0f}, {1, 4, 14.0f}}, 50.0},
  };
  for (const Network& net : networks) check_against_reference(net);
}

TEST(Minimizer, PassBoundEndsARelaxationThatNeverConverges) {
  const Network net = never_converging();
  const auto run = check_against_reference(net);
  EXPECT_EQ(run->minimizer.last_pass_count(), max_passes);
  EXPECT_EQ(max_passes, 100000);
}

TEST(Minimizer, WarmUpStartPlacesFirstLabel) {
  const auto run = install(scattered(5, 2, 0.01));
  run->random_start();
  const WorkingConfiguration& c = run->config;
  EXPECT_NEAR(c.cur_x[0], -19.7418, 5e-5);
  EXPECT_NEAR(c.cur_y[0], -19.0559, 5e-5);
  EXPECT_NEAR(c.cur_z[0], 32.8613, 5e-5);
  // Three Gaussian deviates per label, nothing else.
  ReferenceRun ref;
  ref.random_start(5);
  EXPECT_EQ(run->random.rng_seed, ref.seed);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(bits(c.cur_x[i]), bits(ref.x[i])) << i;
    EXPECT_EQ(bits(c.cur_z[i]), bits(ref.z[i])) << i;
  }
}

TEST(Minimizer, ThresholdDecidesAfterEachFullPass) {
  const Network net = scattered(8, 3, 0.01);
  // The maximum force of the first pass, from the reference.
  ReferenceRun probe;
  probe.random_start(8);
  Network once = net;
  once.threshold = 1e300;
  probe.minimize(once);
  ASSERT_EQ(probe.passes, 1);
  const double first_max = probe.pass_maxima[0];

  struct Case {
    double threshold;
    bool one_pass;
  };
  const Case cases[] = {
      {1e300, true},                                    // a start already below threshold
      {first_max, true},                                // equal ends the relaxation
      {std::nextafter(first_max, 0.0), false},          // just above goes on
  };
  for (const Case& c : cases) {
    Network with_threshold = net;
    with_threshold.threshold = c.threshold;
    const auto run = install(with_threshold);
    run->random_start();
    const WorkingConfiguration& config = run->config;
    const std::array<double, 3> start = {config.cur_x[0], config.cur_y[0], config.cur_z[0]};
    EXPECT_FALSE(run->minimize());
    if (c.one_pass) {
      EXPECT_EQ(run->minimizer.last_pass_count(), 1) << c.threshold;
      // One full pass of moves was still made.
      EXPECT_NE(config.cur_x[0], start[0]);
      EXPECT_NE(config.cur_z[0], start[2]);
      ReferenceRun ref;
      ref.random_start(8);
      ref.minimize(with_threshold);
      expect_same_result(*run, ref, "one pass");
    } else {
      EXPECT_GT(run->minimizer.last_pass_count(), 1) << c.threshold;
    }
  }
}

TEST(Minimizer, OddLabelsStayFiniteWithTheirEnergies) {
  // 50 is in no pair; 60 is bound only to itself (d = 0); 10 occurs twice.
  const auto run = install({"odd labels",
                            {10, 20, 50, 10, 60},
                            {{10, 20, 15.0f}, {60, 60, 5.0f}, {20, 10, 16.0f}},
                            0.01});
  run->random_start();
  (void)run->minimize();
  const WorkingConfiguration& c = run->config;
  for (int i = 0; i < run->labels.n_labels; ++i) {
    EXPECT_TRUE(std::isfinite(c.cur_x[i]) && std::isfinite(c.cur_y[i]) && std::isfinite(c.cur_z[i])) << i;
    EXPECT_TRUE(std::isfinite(c.label_energy[i])) << i;
  }
  EXPECT_EQ(c.label_energy[0], 0.0);  // the earlier entry of label 10: no pair acts on it
  EXPECT_EQ(c.label_energy[2], 0.0);  // in no pair
  EXPECT_GT(c.label_energy[3], 0.0);  // the later entry of label 10
  // The self-pair adds 2.5 * 5^2 to both of its ends, which are one label,
  // and the stored energy is twice the sum.
  EXPECT_EQ(c.label_energy[4], 250.0);
}

// ---------------------------------------------------------------------------
// Ensemble generation.

TEST(Ensemble, ProgressPercentages) {
  struct Case {
    int n;
    std::vector<int> percents;
  };
  const Case cases[] = {
      {1, {100}},
      {2, {0, 100}},
      {3, {0, 50, 100}},
      {4, {0, 33, 66, 100}},
      {7, {0, 16, 33, 50, 66, 83, 100}},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < c.n; ++i) EXPECT_EQ(progress_percent(i, c.n), c.percents[i]) << i << " of " << c.n;
  }
  // Every count the control file admits, against the floor of the quotient.
  for (int n = 2; n <= max_configs; ++n) {
    for (int i = 0; i < n; ++i) {
      const int want = static_cast<int>(std::floor(static_cast<double>(i) * 100.0 / (static_cast<double>(n) - 1.0)));
      ASSERT_EQ(progress_percent(i, n), want) << i << " of " << n;
    }
  }
}

std::string progress_text(const std::vector<const char*>& fields, int n) {
  std::string text = "\n  Creating " + std::string(n < 10 ? "   " : n < 100 ? "  " : n < 1000 ? " " : "") +
                     std::to_string(n) + " minimized Configurations ... ";
  for (const char* f : fields) text += std::string("\b\b\b\b") + f;
  return text + "\b\b\b\b.... Done.\n";
}

TEST(Ensemble, StoresSuccessiveRelaxationsWithProgress) {
  struct Case {
    int n;
    std::vector<const char*> fields;
  };
  const Case cases[] = {
      {1, {"100%"}},
      {4, {"  0%", " 33%", " 66%", "100%"}},
  };
  const Network net = scattered(9, 3, 0.05);
  for (const Case& c : cases) {
    const auto job = install(net);
    Tables& r = *job;
    const RunResult run = run_step([&](const Console& console) {
      create_configurations(c.n, r.labels, r.distances, r.threshold, r.minimizer, r.random, r.config, r.ensemble,
                            console);
    });
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.stderr, progress_text(c.fields, c.n));
    const Ensemble& e = r.ensemble;

    // Each configuration continues the random stream of the one before.
    ReferenceRun ref;
    for (int i = 0; i < c.n; ++i) {
      ref.random_start(9);
      ref.minimize(net);
      for (int j = 0; j < 9; ++j) {
        ASSERT_EQ(bits(e.ens_x[j][i]), bits(ref.x[j])) << "config " << i << " label " << j;
        ASSERT_EQ(bits(e.ens_y[j][i]), bits(ref.y[j])) << "config " << i << " label " << j;
        ASSERT_EQ(bits(e.ens_z[j][i]), bits(ref.z[j])) << "config " << i << " label " << j;
        ASSERT_EQ(bits(e.ens_energy[j][i]), bits(ref.energy[j])) << "config " << i << " label " << j;
      }
    }
    EXPECT_EQ(r.random.rng_seed, ref.seed);
    // Nothing beyond the configurations made.
    for (int j = 0; j < max_labels; ++j) {
      ASSERT_EQ(e.ens_x[j][c.n], 0.0) << j;
      ASSERT_EQ(e.ens_x[j][config_slots - 1], 0.0) << j;
    }
  }
}

TEST(Ensemble, WarnsAboutConfigurationsStoppedByThePassBound) {
  struct Case {
    int n;
    std::string progress;
  };
  const Case cases[] = {{1, progress_text({"100%"}, 1)}, {2, progress_text({"  0%", "100%"}, 2)}};
  for (const Case& c : cases) {
    const auto job = install(never_converging());
    Tables& r = *job;
    const RunResult run = run_step([&](const Console& console) {
      create_configurations(c.n, r.labels, r.distances, r.threshold, r.minimizer, r.random, r.config, r.ensemble,
                            console);
    });
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.stderr, c.progress + "\n\nWARNING:  " + std::to_string(c.n) + " of " + std::to_string(c.n) +
                              " configurations stopped after 100000 passes above the gradient threshold.\n\n");
  }
}

}  // namespace
}  // namespace quorlance::testing
