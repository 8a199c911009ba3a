// Metropolis resampling of every label of every configuration under
// restraints weighted by the distance uncertainties.
#pragma once

namespace quorlance {

inline constexpr int accepted_moves = 10;
// A walk whose proposals are almost never accepted ends here.
inline constexpr int max_proposals = 1000;

void fluctuation_analysis();

}  // namespace quorlance
