// Random starting coordinates and their relaxation under harmonic distance
// restraints with a decaying random kick.
#pragma once

#include <memory>

#include "quorlance/core/console.hpp"
#include "quorlance/input/distance_table.hpp"
#include "quorlance/input/positions_file.hpp"
#include "quorlance/model/random_source.hpp"

namespace quorlance {

inline constexpr double spring_constant = 5.0;
inline constexpr double energy_factor = 2.5;
inline constexpr double step_factor = 0.02;
inline constexpr double step_cap = 2.0;
inline constexpr double kick_amplitude = 0.8;
inline constexpr double start_spread = 50.0;
// A dense or contradictory network may never get below the threshold.
inline constexpr int max_passes = 100000;

// The configuration being made: coordinates and per-label energies.
struct WorkingConfiguration {
  LabelDoubles cur_x{};
  LabelDoubles cur_y{};
  LabelDoubles cur_z{};
  LabelDoubles label_energy{};
};

// Three Gaussian deviates times 50 per label, x, y, z, label by label.
void random_start(int n_labels, RandomSource& random, WorkingConfiguration& config);

// The relaxation, with its work tables. One object serves any number of
// relaxations of one run, one at a time.
class Minimizer {
 public:
  Minimizer();
  ~Minimizer();
  Minimizer(const Minimizer&) = delete;
  Minimizer& operator=(const Minimizer&) = delete;

  // Relaxes config's coordinates in place and writes its label energies.
  // Returns true when the relaxation stopped at max_passes with the force
  // still above the threshold.
  bool minimize_configuration(const LabelTable& labels, const DistanceTable& distances, double grad_threshold,
                              RandomSource& random, WorkingConfiguration& config, const Console& console);

  // Passes made by the last relaxation.
  int last_pass_count() const { return passes_made_; }

  struct Work;

 private:
  std::unique_ptr<Work> work_;
  bool avx2_;
  int passes_made_ = 0;
};

}  // namespace quorlance
