// The capacities of a run: its tables are sized by these and never grow.
#pragma once

namespace quorlance {

inline constexpr int max_labels = 399;
inline constexpr int max_configs = 2000;
inline constexpr int config_slots = 2001;  // the last slot is never used
inline constexpr int max_pairs = 1999;
inline constexpr int max_diffusion_steps = 10000;
inline constexpr int min_fit_labels = 3;

// The longest token of a control file: the string buffer of the reader
// holds 9999 characters, its last two kept for the line end and the NUL.
inline constexpr int string_buffer_size = 9999;
inline constexpr int read_string_limit = string_buffer_size - 2;

// The seed of the default run.
inline constexpr int default_seed = 1566;

// A seed enters the generator through s0 = |(150889 - seed) rem 714025|, so
// two seeds with the same s0 give the same stream. These two ranges give
// every s0 exactly once.
inline constexpr int seed_low_first = 0;
inline constexpr int seed_low_last = 150889;
inline constexpr int seed_high_first = 301779;
inline constexpr int seed_high_last = 864913;

constexpr bool seed_accepted(long long seed) {
  return (seed >= seed_low_first && seed <= seed_low_last) || (seed >= seed_high_first && seed <= seed_high_last);
}

}  // namespace quorlance
