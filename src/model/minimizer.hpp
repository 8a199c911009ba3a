// Random starting coordinates and their relaxation under harmonic distance
// restraints with a decaying random kick.
#pragma once

namespace quorlance {

inline constexpr double spring_constant = 5.0;
inline constexpr double energy_factor = 2.5;
inline constexpr double step_factor = 0.02;
inline constexpr double step_cap = 2.0;
inline constexpr double kick_amplitude = 0.8;
inline constexpr double start_spread = 50.0;
// A dense or contradictory network may never get below the threshold.
inline constexpr int max_passes = 100000;

// Three Gaussian deviates times 50 per label, x, y, z, label by label.
void random_start();

// Clears all entries of the three force tables.
void clear_forces();

// Relaxes cur_x/y/z in place and writes label_energy. Returns true when the
// relaxation stopped at max_passes with the force still above the threshold.
bool minimize_configuration();

// Passes made by the last minimize_configuration call.
int last_pass_count();

}  // namespace quorlance
