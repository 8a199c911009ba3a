// After a start: the model is polished by moves that keep the rest fixed and
// are kept only when they lower the cost of the whole model:
// - flips: a label moved to another position its partners allow (the other
//   mirror solution, say), its neighbourhood relaxed;
// - repair: every label in a misfitting pair moved to the best position its
//   partners allow;
// - local rebuild: the misfitting labels and their misfitting partners taken
//   out and placed again one by one from the fixed rest with a small beam;
// - sweep: the same rebuild for regions of a fifth of the labels around
//   centres spread over the model, because a wrongly folded region often
//   fits every one of its distances within 3 sigma and shows no misfit.
#pragma once

#include <vector>

#include "search/minimize.hpp"
#include "search/network.hpp"
#include "search/random.hpp"

namespace quorlance::search {

// A measured pair misfits beyond this |z|; a partner joins the rebuilt part
// through a pair beyond rebuild_partner_z.
inline constexpr double misfit_z = 3.0;
inline constexpr double rebuild_partner_z = 2.0;
// Rounds of all moves, while any of them helps.
inline constexpr int polish_rounds = 4;

// chi2 plus the hard pairs' weighted sum: what the 3-D fits minimise.
double fit_cost(const Network& net, const double* xyz, double hard_sigma);

// The same over the pairs between labels marked in `placed`.
double placed_cost(const Network& net, const double* xyz, const std::vector<char>& placed, double hard_sigma);

// The moves; each returns whether the model changed (it changes only for
// a lower cost).
bool flip_labels(const Network& net, std::vector<double>& xyz, double hard_sigma, Rng& rng, const StopFlag& stop);
bool repair_model(const Network& net, std::vector<double>& xyz, double hard_sigma, Rng& rng, const StopFlag& stop);
bool rebuild_misfits(const Network& net, std::vector<double>& xyz, double hard_sigma, int width, Rng& rng,
                     const StopFlag& stop);
bool sweep_rebuilds(const Network& net, std::vector<double>& xyz, double hard_sigma, int width, Rng& rng,
                    const StopFlag& stop);

// Takes the labels `removed` out and places them again from the rest with a
// beam of `width` partial models.
bool rebuild_region(const Network& net, std::vector<double>& xyz, const std::vector<int>& removed, double hard_sigma,
                    int width, Rng& rng, const StopFlag& stop);

// All moves, round after round while any helps.
void polish_model(const Network& net, std::vector<double>& xyz, double hard_sigma, int width, Rng& rng,
                  const StopFlag& stop);

// A placement order of `labels`: next the unplaced label with the most
// placed partners; ties go to the lower index, or to a random one of them
// when rng is given.
std::vector<int> placement_order(const Network& net, std::vector<char> placed, const std::vector<int>& labels,
                                 Rng* rng);

}  // namespace quorlance::search
