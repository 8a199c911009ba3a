// Metropolis resampling of every label of every configuration under
// restraints weighted by the distance uncertainties.
#pragma once

#include "quorlance/core/console.hpp"
#include "quorlance/input/distance_table.hpp"
#include "quorlance/input/positions_file.hpp"
#include "quorlance/model/ensemble.hpp"
#include "quorlance/model/minimizer.hpp"
#include "quorlance/model/random_source.hpp"

namespace quorlance {

inline constexpr int accepted_moves = 10;
// A walk whose proposals are almost never accepted ends here.
inline constexpr int max_proposals = 1000;

// Resamples the first n_configs configurations of the ensemble in place;
// config is the walk's working copy.
void fluctuation_analysis(int n_configs, const LabelTable& labels, const DistanceTable& distances,
                          RandomSource& random, WorkingConfiguration& config, Ensemble& ensemble,
                          const Console& console);

}  // namespace quorlance
