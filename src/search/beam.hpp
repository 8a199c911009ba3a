// The beam build-up: labels placed one at a time from a rigid seed (the
// known labels, or a triangle of measured pairs), the next being the
// unplaced label with the most placed partners; every placement keeps both
// mirror solutions where the partners allow two, and the best `width`
// partial models by the chi2 of their placed part go on, refined every few
// additions.
#pragma once

#include <string>
#include <vector>

#include "search/minimize.hpp"
#include "search/network.hpp"
#include "search/random.hpp"

namespace quorlance::search {

// A beam cannot resolve more placements than this with fewer than three
// placed partners (each leaves a circle or a sphere of positions).
inline constexpr int max_weak_placements = 3;
// Partial models are refined after every this many placements.
inline constexpr int beam_refine_every = 3;

struct BeamPlan {
  bool possible = false;
  std::vector<int> seed;     // labels placed first
  bool seed_known = false;   // the known labels at their coordinates (else a triangle)
  int weak_placements = 0;   // placements with fewer than 3 placed partners (ties to the lower index)
  std::string note;          // why the beam is not possible
};

BeamPlan plan_beam(const Network& net);

// The final models of one beam run (each fitted in 3-D), best first.
std::vector<std::vector<double>> beam_models(const Network& net, const BeamPlan& plan, int width, double hard_sigma,
                                             Rng& rng, const StopFlag& stop);

}  // namespace quorlance::search
