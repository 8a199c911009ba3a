// The spread of a set of models label by label: every model superposed on
// their mean over the fit labels (reflection allowed), the mean taken again,
// until it no longer moves, and each label's rms distance to that mean.
#pragma once

#include <array>
#include <vector>

namespace quorlance::report {

// The mean stops when no label of it moves by more than this in a pass (Å).
inline constexpr double spread_tolerance = 1e-6;
// Passes allowed before the spread is taken as it stands (and flagged).
inline constexpr int spread_pass_limit = 200;

struct Spread {
  std::vector<double> spread;              // per label (Å)
  std::vector<std::array<double, 3>> axes;  // principal half-axes (sd), largest first; with_axes only
  std::vector<double> mean;                // label-indexed xyz
  int passes = 0;                          // superposition passes made
  bool converged = true;                   // false: the pass limit was reached
};

// models[m]: label-indexed xyz of model m (n_labels labels); members: the
// models of the set; the first pass superposes them on model `reference`.
Spread spread_of(const std::vector<const double*>& models, int n_labels, const std::vector<int>& fit,
                 const std::vector<int>& members, int reference, int threads, bool with_axes);

}  // namespace quorlance::report
