// Bringing every configuration into the frame of the first one.
#pragma once

#include "quorlance/core/console.hpp"
#include "quorlance/input/positions_file.hpp"
#include "quorlance/model/ensemble.hpp"

namespace quorlance {

// Centres configuration 0 on its fit labels and superimposes every other
// configuration on it, keeping its mirror image (x negated) where that fits
// better.
void align_ensemble(int n_configs, const LabelTable& labels, Ensemble& ensemble, const Console& console);

}  // namespace quorlance
