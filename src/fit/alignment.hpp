// Bringing every configuration into the frame of the first one.
#pragma once

namespace quorlance {

// Centres configuration 0 on its fit labels and superimposes every other
// configuration on it, keeping its mirror image (x negated) where that fits
// better.
void align_ensemble();

// Frees the three work arrays of align_ensemble (kept until the run ends).
void release_alignment_arrays();

}  // namespace quorlance
