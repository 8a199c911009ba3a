// One label placed from the placed labels it has distances to: the distinct
// least-squares positions its distances allow, best first. Shared by the
// beam build-up and the local rebuild.
#pragma once

#include <vector>

#include "search/geometry.hpp"
#include "search/minimize.hpp"
#include "search/network.hpp"
#include "search/random.hpp"

namespace quorlance::search {

struct Candidate {
  Vec p{};
  double cost = 0.0;  // the label's chi2 to the placed labels (hard pairs weighted by hard_sigma)
};

// The reaches of `label` to the placed labels of model xyz.
std::vector<Reach> reaches_of(const Network& net, const double* xyz, const std::vector<char>& placed, int label,
                              double hard_sigma);

// Distinct placed partners of `label` (measured pairs).
int placed_partners(const Network& net, const std::vector<char>& placed, int label);

// Positions for `label`: with three or more placed partners the distinct
// local minima of its cost found from the trilaterations of a few partner
// triples (both mirror images), best first; with two, points around the
// circle the two distances allow; with one, points on its sphere; with none,
// points around the centroid of the placed labels. At most `limit`.
std::vector<Candidate> candidate_positions(const Network& net, const double* xyz, const std::vector<char>& placed,
                                           int label, double hard_sigma, Rng& rng, int limit);

// One partial model of a beam, and its cost so far.
struct BeamMember {
  std::vector<double> xyz;
  double score = 0.0;
};

// The beam after placing `label`: every member's candidate positions for it
// (at most `limit` each, drawn member by member), cheapest first in a stable
// order, at most `width` of them and each at least `distinct_rmsd` (plain
// RMSD over `done`, which ends with the label) from those kept before it.
// Empty when no member had a candidate.
std::vector<BeamMember> extend_beam(const Network& net, const std::vector<BeamMember>& members,
                                    const std::vector<char>& placed, int label, double hard_sigma, Rng& rng, int limit,
                                    int width, const std::vector<int>& done, double distinct_rmsd, const StopFlag& stop);

}  // namespace quorlance::search
