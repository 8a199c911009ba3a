#include "model/random_source.hpp"

#include <array>
#include <cstdint>

#include "driver/console.hpp"
#include "driver/store.hpp"

namespace quorlance {

// The output chain of the shuffle is serial: each value taken out picks the
// slot of the next draw. Everything else is moved off that chain. The
// congruential values that refill the table do not depend on the outputs, so
// they are produced a block ahead, and each table entry carries the slot its
// value selects and its deviate (value / 714025.0), both computed when the
// value is made. A draw is then one dependent load of a table entry.

namespace {

constexpr int block = 128;
constexpr std::uint32_t slot_shift = 20;  // values fit in 20 bits
constexpr std::uint32_t value_mask = (1u << slot_shift) - 1;

constexpr std::int64_t mod_pow_step(int steps, std::int64_t& increment) {
  // Multiplier and increment of `steps` congruential steps taken at once.
  std::int64_t a = 1;
  std::int64_t c = 0;
  for (int i = 0; i < steps; ++i) {
    a = (a * rng_multiplier) % rng_modulus;
    c = (c * rng_multiplier + rng_increment) % rng_modulus;
  }
  increment = c;
  return a;
}

struct BlockJump {
  std::int64_t a;
  std::int64_t c;
};

constexpr BlockJump make_block_jump() {
  std::int64_t c = 0;
  const std::int64_t a = mod_pow_step(block, c);
  return {a, c};
}

constexpr BlockJump block_jump = make_block_jump();

struct Generator {
  // Shuffle table, 1..97: packed value | slot << 20, and the value's deviate.
  std::array<std::uint32_t, rng_table_size + 1> entry{};
  std::array<double, rng_table_size + 1> deviate{};
  std::uint32_t slot = 0;  // slot selected by the last value taken out
  std::uint32_t output = 0;
  bool ready = false;

  // Refill values: the current block and the next one being made.
  std::array<std::int32_t, block> ahead_value{};
  std::array<std::uint32_t, block> ahead_entry{};
  std::array<double, block> ahead_deviate{};
  std::array<std::int32_t, block> next_value{};
  std::array<std::uint32_t, block> next_entry{};
  std::array<double, block> next_deviate{};
  int position = 0;
  // The state word as this generator last left it; any other value means a
  // caller set it and the refill values must be made again from it.
  int state = 0;
};

Generator gen;

std::uint32_t pack(std::int32_t value) {
  return static_cast<std::uint32_t>(value) | (static_cast<std::uint32_t>(rng_slot(value)) << slot_shift);
}

double to_deviate(std::int32_t value) { return static_cast<double>(value) / 714025.0; }

// The refill values that follow state word s.
void restart_refills(int s) {
  std::int32_t v = s;
  for (int t = 0; t < block; ++t) {
    v = rng_next(v);
    gen.ahead_value[t] = v;
  }
  for (int t = 0; t < block; ++t) {
    gen.ahead_entry[t] = pack(gen.ahead_value[t]);
    gen.ahead_deviate[t] = to_deviate(gen.ahead_value[t]);
  }
  gen.position = 0;
  gen.state = s;
}

void initialise(int& state) {
  gen.ready = true;
  std::int64_t s = (static_cast<std::int64_t>(rng_increment) - state) % rng_modulus;
  if (s < 0) s = -s;
  int v = static_cast<int>(s);
  for (int j = 1; j <= rng_table_size; ++j) {
    v = rng_next(v);
    gen.entry[j] = pack(v);
    gen.deviate[j] = to_deviate(v);
  }
  v = rng_next(v);
  gen.output = static_cast<std::uint32_t>(v);
  gen.slot = static_cast<std::uint32_t>(rng_slot(v));
  state = v;
  restart_refills(v);
}

void sync(int& state) {
  if (state < 0 || !gen.ready) {
    initialise(state);
  } else if (state != gen.state) {
    restart_refills(state);
  }
}

// Makes refill value t of the next block from value t of this one.
inline void advance_refill(int t) {
  const std::int64_t v =
      (block_jump.a * gen.ahead_value[t] + block_jump.c) % rng_modulus;
  const auto value = static_cast<std::int32_t>(v);
  gen.next_value[t] = value;
  gen.next_entry[t] = static_cast<std::uint32_t>(value) |
                      (static_cast<std::uint32_t>((value * 97) / rng_modulus + 1) << slot_shift);
  gen.next_deviate[t] = to_deviate(value);
}

inline void next_block() {
  gen.ahead_value = gen.next_value;
  gen.ahead_entry = gen.next_entry;
  gen.ahead_deviate = gen.next_deviate;
  gen.position = 0;
}

// One draw, with the state word kept in gen.state.
inline double draw() {
  const int t = gen.position;
  const std::uint32_t j = gen.slot;
  const std::uint32_t taken = gen.entry[j];
  const double result = gen.deviate[j];
  gen.entry[j] = gen.ahead_entry[t];
  gen.deviate[j] = gen.ahead_deviate[t];
  gen.slot = taken >> slot_shift;
  advance_refill(t);
  gen.state = gen.ahead_value[t];
  if (++gen.position == block) next_block();
  gen.output = taken;
  return result;
}

}  // namespace

int rng_next(int s) {
  return static_cast<int>((static_cast<std::int64_t>(s) * rng_multiplier + rng_increment) % rng_modulus);
}

int rng_slot(int value) {
  // Exact integer form of (int)(value * 97.0 / 714025.0 + 1.0) for 0..714024.
  const int j = (value * 97) / rng_modulus + 1;
  if (j > rng_table_size || j < 1) fail("\n\nERROR: This should really not happen. Sorry.\n");
  return j;
}

double uniform_dev(int& state) {
  sync(state);
  const double result = draw();
  state = gen.state;
  return result;
}

double gauss_dev() {
  sync(rng_seed);
  double sum = 0.0;
  for (int k = 0; k < 8; ++k) sum = sum + draw();
  rng_seed = gen.state;
  return (sum - 4.0) * gauss_scale;
}

void gauss_fill(std::span<double> out) {
  sync(rng_seed);
  for (double& g : out) {
    double sum = 0.0;
    for (int k = 0; k < 8; ++k) sum = sum + draw();
    g = (sum - 4.0) * gauss_scale;
  }
  rng_seed = gen.state;
}

void reset_random_source() { gen = Generator{}; }

int rng_table_entry(int j) { return static_cast<int>(gen.entry[j] & value_mask); }

int rng_output_value() { return static_cast<int>(gen.output & value_mask); }

}  // namespace quorlance
