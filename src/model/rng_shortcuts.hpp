// Exact shortcuts of the congruential sequence for the vector paths: jumps
// of many steps at once, and quotients by multiply-and-shift. Their
// exactness for every value of the sequence is proved at compile time in
// random_source.cpp.
#pragma once

#include <cstdint>

#include "quorlance/model/random_source.hpp"

namespace quorlance::rng_detail {

struct Jump {
  std::uint64_t a;
  std::uint64_t c;
  friend constexpr bool operator==(const Jump&, const Jump&) = default;
};

// `steps` steps of the sequence at once: v -> (a v + c) mod 714025.
constexpr Jump make_jump(int steps) {
  std::uint64_t a = 1;
  std::uint64_t c = 0;
  for (int i = 0; i < steps; ++i) {
    a = (a * rng_multiplier) % rng_modulus;
    c = (c * rng_multiplier + rng_increment) % rng_modulus;
  }
  return {a, c};
}

// x mod 714025 for x = a v + c below 2^32, as
// x - ((x * mod_magic) >> mod_shift) * 714025 (32-bit operands, so that
// the vector paths multiply with one instruction).
inline constexpr int mod_shift = 49;
inline constexpr std::uint64_t mod_magic = ((std::uint64_t{1} << mod_shift) + rng_modulus - 1) / rng_modulus;

// floor(v * 97 / 714025) as (v * slot_magic) >> slot_shift.
inline constexpr int slot_shift = 40;
inline constexpr std::uint64_t slot_magic =
    ((static_cast<std::uint64_t>(rng_table_size) << slot_shift) + rng_modulus - 1) / rng_modulus;

constexpr std::uint64_t jump_value(const Jump& jump, std::uint64_t v) {
  const std::uint64_t x = jump.a * v + jump.c;
  return x - ((x * mod_magic) >> mod_shift) * rng_modulus;
}

constexpr int fast_slot(std::uint64_t v) { return static_cast<int>((v * slot_magic) >> slot_shift) + 1; }

// The values are below 2^20, so a value's bits ORed into those of 2^52 give
// the double 2^52 + value exactly, and subtracting 2^52 gives the value.
inline constexpr long long two52_bits = 0x4330000000000000;
inline constexpr double two52 = 4503599627370496.0;

// The jump of the refill blocks of the generator, and that of the stream
// thread's refill ring (168 steps: a whole number of Gaussian deviates, and
// the products still below 2^32).
inline constexpr Jump block_jump = make_jump(block);
inline constexpr int ring_steps = 168;
inline constexpr Jump ring_jump = make_jump(ring_steps);
static_assert(block_jump == Jump{651, 676550});
static_assert(ring_jump == Jump{5396, 531507});
static_assert(block_jump.a * (rng_modulus - 1) + block_jump.c < (std::uint64_t{1} << 32));
static_assert(ring_jump.a * (rng_modulus - 1) + ring_jump.c < (std::uint64_t{1} << 32));
static_assert(ring_steps % 8 == 0);

// The state word before value v: v = (1366 s + 150889) mod 714025.
inline constexpr std::int64_t multiplier_inverse = 488736;
static_assert(multiplier_inverse * rng_multiplier % rng_modulus == 1);
constexpr int previous_value(int v) {
  const std::int64_t d = (static_cast<std::int64_t>(v) - rng_increment + rng_modulus) % rng_modulus;
  return static_cast<int>(d * multiplier_inverse % rng_modulus);
}

}  // namespace quorlance::rng_detail
