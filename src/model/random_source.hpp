// The one random stream of a run: a linear congruential generator whose
// values pass through a 97-entry shuffle table, and approximately normal
// deviates from sums of eight uniform ones.
#pragma once

#include <span>

namespace quorlance {

inline constexpr int rng_modulus = 714025;
inline constexpr int rng_multiplier = 1366;
inline constexpr int rng_increment = 150889;
inline constexpr int rng_table_size = 97;
inline constexpr double gauss_scale = 1.2247448713;

// One congruential step, (s * 1366 + 150889) mod 714025.
int rng_next(int s);

// The shuffle slot (1..97) that a table value selects for the next draw.
int rng_slot(int value);

// A uniform deviate in [0, 1). `state` is the generator's state word (every
// caller passes rng_seed); a negative value re-initialises the generator.
double uniform_dev(int& state);

// An approximately normal deviate: eight uniform deviates from rng_seed.
double gauss_dev();

// out.size() consecutive gauss_dev() values, without the per-call overhead.
void gauss_fill(std::span<double> out);

// Back to the uninitialised generator of process start.
void reset_random_source();

// For tests: shuffle table entry j (1..97) and the last value taken out.
int rng_table_entry(int j);
int rng_output_value();

}  // namespace quorlance
