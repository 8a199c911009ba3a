// The generator as plainly as it can be written: 32-bit arithmetic, the slot
// from the double expression, one value at a time. The fast generator must
// give the same bits for every draw, whatever mix of calls makes them.
#pragma once

namespace quorlance::testing {

inline int ref_next(int s) { return (s * 1366 + 150889) % 714025; }

struct ReferenceRandom {
  int table[98] = {};
  int output = 0;
  int ready = 0;
  int last_transform = 0;

  double uniform(int& state) {
    if (state < 0 || ready == 0) {
      ready = 1;
      state = (150889 - state) % 714025;
      if (state < 0) state = -state;
      last_transform = state;
      for (int j = 1; j <= 97; ++j) {
        state = ref_next(state);
        table[j] = state;
      }
      state = ref_next(state);
      output = state;
    }
    const int j = static_cast<int>(static_cast<double>(output) * 97.0 / 714025.0 + 1.0);
    output = table[j];
    state = ref_next(state);
    table[j] = state;
    return static_cast<double>(output) / 714025.0;
  }

  double gauss(int& seed) {
    double sum = 0.0;
    for (int k = 0; k < 8; ++k) sum = sum + uniform(seed);
    return (sum - 4.0) * 1.2247448713;
  }
};

}  // namespace quorlance::testing
