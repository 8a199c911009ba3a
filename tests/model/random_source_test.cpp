#include "quorlance/model/random_source.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdint>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "model/stream_thread.hpp"
#include "model/vector_paths.hpp"
#include "reference_random.hpp"

namespace quorlance::testing {
namespace {

using Reference = ReferenceRandom;

std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

// The whole visible state of the generator against the reference.
void expect_same_state(const RandomSource& random, const Reference& ref, int ref_seed, const std::string& where) {
  EXPECT_EQ(random.rng_seed, ref_seed) << where;
  EXPECT_EQ(random.output_value(), ref.output) << where;
  for (int j = 1; j <= 97; ++j) {
    ASSERT_EQ(random.table_entry(j), ref.table[j]) << where << ", slot " << j;
  }
}

TEST(RandomSource, StatedFirstValuesFromSeed1566) {
  // The reference itself first: the stated initialisation.
  Reference ref;
  int ref_seed = 1566;
  const double first = ref.uniform(ref_seed);
  EXPECT_EQ(ref.last_transform, 149323);
  EXPECT_EQ(rng_slot(397960), 55);  // rng_output after initialisation
  EXPECT_EQ(bits(first), bits(202318.0 / 714025.0));

  RandomSource random(1566);
  const double u1 = random.uniform_dev();
  // Slot 55 was emptied and refilled; the first three entries are untouched.
  EXPECT_EQ(random.table_entry(1), 628982);
  EXPECT_EQ(random.table_entry(2), 368226);
  EXPECT_EQ(random.table_entry(3), 474005);
  EXPECT_EQ(random.output_value(), 202318);
  expect_same_state(random, ref, ref_seed, "after the first draw");
  const double u2 = random.uniform_dev();
  const double u3 = random.uniform_dev();
  EXPECT_EQ(bits(u1), bits(202318.0 / 714025.0));
  EXPECT_EQ(bits(u2), bits(583480.0 / 714025.0));
  EXPECT_EQ(bits(u3), bits(332918.0 / 714025.0));
  EXPECT_NEAR(u1, 0.2833486, 1e-7);
  // Each value taken out selects the next slot: 55, then 28, then 80.
  EXPECT_EQ(rng_slot(202318), 28);
  EXPECT_EQ(rng_slot(583480), 80);
}

TEST(RandomSource, StatedFirstGaussianDeviates) {
  RandomSource random(1566);
  Reference ref;
  int ref_seed = 1566;
  const double expected[] = {-0.394836, -0.381117, 0.657226};
  for (double e : expected) {
    const double g = random.gauss_dev();
    EXPECT_NEAR(g, e, 5e-7);
    EXPECT_EQ(bits(g), bits(ref.gauss(ref_seed)));
  }
  expect_same_state(random, ref, ref_seed, "after three Gaussian deviates");
}

TEST(RandomSource, FirstMillionUniformDeviatesMatchReference) {
  RandomSource random(1566);
  Reference ref;
  int ref_seed = 1566;
  int zeros = 0;
  for (int k = 0; k < 1000000; ++k) {
    const double got = random.uniform_dev();
    const double want = ref.uniform(ref_seed);
    if (bits(got) != bits(want)) {
      FAIL() << "draw " << k << ": " << got << " instead of " << want;
    }
    ASSERT_LT(got, 1.0);
    ASSERT_GE(got, 0.0);
    if (got == 0.0) ++zeros;
  }
  // The sequence value 0 comes out of the table like any other.
  EXPECT_GE(zeros, 1);
  expect_same_state(random, ref, ref_seed, "after a million draws");
}

// A deterministic mix of every kind of call, with the state word changed by
// hand in between, as a caller may do.
TEST(RandomSource, InterleavedCallsMatchReference) {
  struct Step {
    char kind;  // 'u' uniform_dev, 'g' gauss_dev, 'f' gauss_fill, 'o' another state word, 's' set rng_seed
    int arg;
  };
  const std::vector<Step> script = {
      {'u', 3},   {'g', 2},    {'f', 7},      {'u', 1},   {'f', 0},      {'f', 1},  {'g', 5},
      {'f', 300}, {'s', 0},    {'u', 2},      {'f', 33},  {'s', 714024}, {'g', 3},  {'o', 4},
      {'u', 5},   {'o', 2},    {'f', 129},    {'s', -5},  {'u', 2},      {'g', 1},  {'s', 123456},
      {'f', 64},  {'s', -1},   {'f', 257},    {'u', 10},  {'o', 1},      {'g', 40}, {'s', -1000000},
      {'g', 2},   {'f', 1000}, {'s', 150889}, {'u', 300}, {'f', 3},
  };
  RandomSource random(1566);
  Reference ref;
  int ref_seed = 1566;
  int other = 42;  // a second state word sharing the table
  int ref_other = 42;
  std::vector<double> filled;
  for (std::size_t n = 0; n < script.size(); ++n) {
    const Step& s = script[n];
    const std::string where = "step " + std::to_string(n) + " '" + s.kind + "'";
    switch (s.kind) {
      case 'u':
        for (int k = 0; k < s.arg; ++k) ASSERT_EQ(bits(random.uniform_dev()), bits(ref.uniform(ref_seed))) << where;
        break;
      case 'g':
        for (int k = 0; k < s.arg; ++k) ASSERT_EQ(bits(random.gauss_dev()), bits(ref.gauss(ref_seed))) << where;
        break;
      case 'f':
        filled.assign(static_cast<std::size_t>(s.arg), 99.0);
        random.gauss_fill(filled);
        for (int k = 0; k < s.arg; ++k) ASSERT_EQ(bits(filled[k]), bits(ref.gauss(ref_seed))) << where << " #" << k;
        break;
      case 'o':
        for (int k = 0; k < s.arg; ++k) ASSERT_EQ(bits(random.uniform_dev(other)), bits(ref.uniform(ref_other))) << where;
        EXPECT_EQ(other, ref_other) << where;
        break;
      case 's':
        random.rng_seed = s.arg;
        ref_seed = s.arg;
        break;
    }
    if (s.kind != 's') expect_same_state(random, ref, ref_seed, where);
  }
}

// Two generators of one seed drawn in turn, by every kind of call and across
// refill blocks, each give the stream of a generator drawn alone: they share
// no state, so two runs in one process cannot disturb each other.
TEST(RandomSource, SameSeedGivesSameStreamWhenDrawnInterleaved) {
  RandomSource a(1566);
  RandomSource b(1566);
  Reference ref;
  int ref_seed = 1566;
  std::vector<double> fill_a;
  std::vector<double> fill_b;
  for (const int chunk : {1, 3, 49, 2, 50, 7, 101}) {
    const std::string where = "chunk " + std::to_string(chunk);
    for (int k = 0; k < chunk; ++k) {
      const double want = ref.uniform(ref_seed);
      ASSERT_EQ(bits(a.uniform_dev()), bits(want)) << where;
      ASSERT_EQ(bits(b.uniform_dev()), bits(want)) << where;
    }
    for (int k = 0; k < chunk; ++k) {
      const double want = ref.gauss(ref_seed);
      ASSERT_EQ(bits(a.gauss_dev()), bits(want)) << where;
      ASSERT_EQ(bits(b.gauss_dev()), bits(want)) << where;
    }
    fill_a.assign(static_cast<std::size_t>(chunk), 99.0);
    fill_b.assign(static_cast<std::size_t>(chunk), 99.0);
    a.gauss_fill(fill_a);
    b.gauss_fill(fill_b);
    for (int k = 0; k < chunk; ++k) {
      const double want = ref.gauss(ref_seed);
      ASSERT_EQ(bits(fill_a[k]), bits(want)) << where << " #" << k;
      ASSERT_EQ(bits(fill_b[k]), bits(want)) << where << " #" << k;
    }
    // Both inline cursors open at once, each pointing into its own table.
    GaussCursor ca = a.gauss_open();
    GaussCursor cb = b.gauss_open();
    for (int k = 0; k < chunk; ++k) {
      const double want = ref.gauss(ref_seed);
      ASSERT_EQ(bits(a.gauss_next(ca)), bits(want)) << where;
      ASSERT_EQ(bits(b.gauss_next(cb)), bits(want)) << where;
    }
    a.gauss_close(ca);
    b.gauss_close(cb);
    expect_same_state(a, ref, ref_seed, where + ", first generator");
    expect_same_state(b, ref, ref_seed, where + ", second generator");
  }
  // Re-initialising one leaves the other's stream where it was.
  a.rng_seed = -5;
  Reference restarted;
  int restarted_seed = -5;
  for (int k = 0; k < 200; ++k) {
    ASSERT_EQ(bits(a.uniform_dev()), bits(restarted.uniform(restarted_seed))) << k;
    ASSERT_EQ(bits(b.uniform_dev()), bits(ref.uniform(ref_seed))) << k;
  }
  expect_same_state(a, restarted, restarted_seed, "re-initialised generator");
  expect_same_state(b, ref, ref_seed, "the other generator");
}

TEST(RandomSource, NegativeStateWordReinitialises) {
  struct Case {
    int state;      // the state word at the draw
    int transform;  // (150889 - state) mod 714025, made non-negative
  };
  const Case cases[] = {{-5, 150894}, {-1, 150890}, {-714025, 150889}, {-1000000, 436864}};
  for (const Case& c : cases) {
    RandomSource random(1566);
    for (int k = 0; k < 50; ++k) (void)random.uniform_dev();
    random.rng_seed = c.state;
    const double got = random.uniform_dev();
    // The whole table is made afresh from the transform.
    Reference ref;
    int ref_seed = c.state;
    const double want = ref.uniform(ref_seed);
    EXPECT_EQ(ref.last_transform, c.transform) << c.state;
    EXPECT_EQ(bits(got), bits(want)) << c.state;
    expect_same_state(random, ref, ref_seed, "re-initialised from " + std::to_string(c.state));
    for (int k = 0; k < 100; ++k) ASSERT_EQ(bits(random.uniform_dev()), bits(ref.uniform(ref_seed))) << c.state;
  }
}

TEST(RandomSource, StateAboveIncrementAtFirstDrawIsNegatedRemainder) {
  RandomSource random(200000);
  (void)random.uniform_dev();
  // Transform 49111: the table is next(49111), next(next(49111)), ...
  int v = 49111;
  int table[98];
  for (int j = 1; j <= 97; ++j) table[j] = v = ref_next(v);
  const int output = ref_next(v);
  const int slot = rng_slot(output);
  for (int j = 1; j <= 97; ++j) {
    if (j != slot) {
      EXPECT_EQ(random.table_entry(j), table[j]) << j;
    }
  }
  EXPECT_EQ(random.output_value(), table[slot]);
  EXPECT_EQ(random.table_entry(slot), ref_next(output));
  EXPECT_EQ(random.rng_seed, ref_next(output));
}

TEST(RandomSource, SlotMatchesDoubleExpressionForEveryValue) {
  for (int v = 0; v < 714025; ++v) {
    const int want = static_cast<int>(static_cast<double>(v) * 97.0 / 714025.0 + 1.0);
    ASSERT_EQ(rng_slot(v), want) << v;
  }
  EXPECT_EQ(rng_slot(0), 1);
  EXPECT_EQ(rng_slot(714024), 97);
}

TEST(RandomSource, GaussianDeviatesStayWithinTheirBounds) {
  const double low = -4.0 * 1.2247448713;
  const double high = (8.0 * 714024.0 / 714025.0 - 4.0) * 1.2247448713;
  RandomSource random(1566);
  std::vector<double> values(200000);
  random.gauss_fill(values);
  double lo = 0.0;
  double hi = 0.0;
  double sum = 0.0;
  for (double g : values) {
    lo = std::min(lo, g);
    hi = std::max(hi, g);
    sum += g;
  }
  EXPECT_GE(lo, low);
  EXPECT_LE(hi, high);
  // Eight uniforms: tails well past two standard deviations, mean near 0.
  EXPECT_LT(lo, -3.0);
  EXPECT_GT(hi, 3.0);
  EXPECT_NEAR(sum / static_cast<double>(values.size()), 0.0, 0.02);
}

// ---------------------------------------------------------------------------
// The stream on a thread of its own.

constexpr int chunk = stream_detail::chunk_gaussians;
constexpr int ring = chunk * stream_detail::chunk_count;

// The producer itself, on every instruction set this machine has and with
// both forms of its table: the generator's values, and chunk starts that the
// generator reaches after the same number of deviates.
TEST(RandomStream, ProducerGivesTheGeneratorsValuesOnEveryPath) {
  struct Path {
    bool avx2;
    bool low_table;
  };
  std::vector<Path> paths = {{false, true}, {false, false}};
  if (use_avx2()) paths.insert(paths.end(), {{true, true}, {true, false}});
  for (const Path& path : paths) {
    const std::string where = std::string(path.avx2 ? "AVX2" : "SSE2") + (path.low_table ? ", low" : ", offsets");
    Reference ref;
    int ref_seed = 1566;
    (void)ref.uniform(ref_seed);  // initialised, one value taken
    const Reference first = ref;
    const int first_seed = ref_seed;
    GeneratorState start;
    for (int j = 1; j <= 97; ++j) start.table[j] = ref.table[j];
    start.selected = rng_slot(ref.output);
    start.output = ref.output;
    start.state = ref_seed;
    ThreadedStream stream(start, path.avx2, path.low_table);
    // Twice past the end of the ring, so the producer waits for room.
    const int n_total = 2 * ring + 5;
    for (int n = 1; n <= n_total; ++n) {
      ASSERT_EQ(bits(stream.next()), bits(ref.gauss(ref_seed))) << where << ", deviate " << n;
      if (n % 1531 != 0 && n != n_total) continue;
      int used = -1;
      const GeneratorState g = stream.chunk_start(used);
      ASSERT_EQ(used, (n - 1) % chunk + 1) << where;
      Reference at = first;
      int at_seed = first_seed;
      for (int k = 0; k < n - used; ++k) (void)at.gauss(at_seed);
      for (int j = 1; j <= 97; ++j) ASSERT_EQ(g.table[j], at.table[j]) << where << ", slot " << j;
      EXPECT_EQ(g.output, at.output) << where;
      EXPECT_EQ(g.selected, rng_slot(at.output)) << where;
      EXPECT_EQ(g.state, at_seed) << where;
    }
    EXPECT_EQ(stream.taken(), n_total) << where;
  }
}

// Read through gauss_dev and gauss_fill, then handed back: the generator
// stands where it would alone, and goes on with the same values.
TEST(RandomStream, HandsBackExactlyWhereItsReaderStopped) {
  struct Case {
    int before;  // uniform deviates drawn before the stream starts (-1: none, a fresh generator)
    int read;    // Gaussian deviates read from the stream
    bool low_table;
  };
  const Case cases[] = {
      {-1, 0, true},          {-1, 3, true},           {7, 0, true},        {7, 1, true},
      {7, chunk - 1, true},   {7, chunk, true},        {7, chunk + 1, true}, {50, ring, true},
      {3, 3 * ring + 17, true}, {7, chunk + 1, false}, {3, 3 * ring + 17, false},
  };
  for (const Case& c : cases) {
    const std::string where = "before " + std::to_string(c.before) + ", read " + std::to_string(c.read) +
                              (c.low_table ? "" : ", offsets");
    RandomSource random(1566);
    Reference ref;
    int ref_seed = 1566;
    for (int k = 0; k < c.before; ++k) ASSERT_EQ(bits(random.uniform_dev()), bits(ref.uniform(ref_seed)));
    ASSERT_TRUE(random.start_stream(c.low_table)) << where;
    ASSERT_TRUE(random.streaming());
    std::vector<double> filled;
    for (int n = 0; n < c.read;) {
      if (n % 3 == 0) {
        ASSERT_EQ(bits(random.gauss_dev()), bits(ref.gauss(ref_seed))) << where << ", deviate " << n;
        ++n;
      } else {
        filled.assign(static_cast<std::size_t>(std::min(c.read - n, 700)), 99.0);
        random.gauss_fill(filled);
        for (double g : filled) {
          ASSERT_EQ(bits(g), bits(ref.gauss(ref_seed))) << where << ", deviate " << n;
          ++n;
        }
      }
    }
    random.stop_stream();
    EXPECT_FALSE(random.streaming());
    if (c.before < 0 && c.read == 0) {
      EXPECT_EQ(random.rng_seed, 1566) << where;  // nothing drawn, nothing made
    } else {
      expect_same_state(random, ref, ref_seed, where);
    }
    for (int k = 0; k < 300; ++k) ASSERT_EQ(bits(random.uniform_dev()), bits(ref.uniform(ref_seed))) << where;
    for (int k = 0; k < 300; ++k) ASSERT_EQ(bits(random.gauss_dev()), bits(ref.gauss(ref_seed))) << where;
    expect_same_state(random, ref, ref_seed, where + ", after");
  }
}

// Any draw other than a Gaussian deviate, and a new state word, hand the
// stream back first: the values are those of the generator alone.
TEST(RandomStream, OtherCallsHandTheStreamBackFirst) {
  struct Case {
    const char* name;
    char call;  // 'u' uniform_dev, 'o' another state word, 'c' inline cursor, 's' rng_seed set, 'n' set negative
  };
  const Case cases[] = {
      {"uniform_dev", 'u'}, {"another state word", 'o'}, {"inline cursor", 'c'},
      {"rng_seed set", 's'}, {"rng_seed set negative", 'n'},
  };
  for (const Case& c : cases) {
    RandomSource random(1566);
    Reference ref;
    int ref_seed = 1566;
    ASSERT_TRUE(random.start_stream());
    for (int k = 0; k < chunk + 40; ++k) ASSERT_EQ(bits(random.gauss_dev()), bits(ref.gauss(ref_seed))) << c.name;
    int other = 99;
    int ref_other = 99;
    switch (c.call) {
      case 'u':
        ASSERT_EQ(bits(random.uniform_dev()), bits(ref.uniform(ref_seed))) << c.name;
        break;
      case 'o':
        ASSERT_EQ(bits(random.uniform_dev(other)), bits(ref.uniform(ref_other))) << c.name;
        EXPECT_EQ(other, ref_other);
        break;
      case 'c': {
        GaussCursor cursor = random.gauss_open();
        for (int k = 0; k < 60; ++k) ASSERT_EQ(bits(random.gauss_next(cursor)), bits(ref.gauss(ref_seed))) << c.name;
        random.gauss_close(cursor);
        break;
      }
      case 's':
      case 'n':
        random.rng_seed = ref_seed = c.call == 's' ? 123456 : -7;
        ASSERT_EQ(bits(random.gauss_dev()), bits(ref.gauss(ref_seed))) << c.name;
        break;
    }
    EXPECT_FALSE(random.streaming()) << c.name;
    for (int k = 0; k < 100; ++k) ASSERT_EQ(bits(random.gauss_dev()), bits(ref.gauss(ref_seed))) << c.name;
    expect_same_state(random, ref, ref_seed, c.name);
  }
}

// A stream dropped with its producer running, or blocked on a full ring,
// stops: the generator goes without waiting for a reader.
TEST(RandomStream, StopsWhereverItsProducerIs) {
  for (const int read : {0, 1, chunk + 1}) {
    auto random = std::make_unique<RandomSource>(1566);
    ASSERT_TRUE(random->start_stream());
    for (int k = 0; k < read; ++k) (void)random->gauss_dev();
    if (read > 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the ring fills, the producer blocks
    random.reset();
  }
}

}  // namespace
}  // namespace quorlance::testing
