// The dimension-lifting start: the weighted energy minimised in `dims`
// dimensions from a random start, turned to its principal axes, the extra
// axes squeezed away in stages, and a 3-D Levenberg-Marquardt fit.
#pragma once

#include <vector>

#include "search/minimize.hpp"
#include "search/network.hpp"
#include "search/random.hpp"

namespace quorlance::search {

// The hard pairs' uncertainty while lifted (Å): stiff, but soft enough for
// L-BFGS; the 3-D fits use hard_sigma.
inline constexpr double lifted_hard_sigma = 0.1;
// The squeeze penalty runs from 1e-3 to 1e2 (chi2 units per Å^2) in 11
// stages, each sqrt(10) times the last.
inline constexpr int squeeze_stages = 11;
inline constexpr double first_squeeze = 1e-3;

// A 3-D model (label-indexed xyz) from one lifted start.
std::vector<double> lifted_model(const Network& net, int dims, double hard_sigma, Rng& rng, const StopFlag& stop);

}  // namespace quorlance::search
