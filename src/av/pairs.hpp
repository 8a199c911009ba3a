// Distances between two dyes' accessible volumes: between the mean positions
// (R_mp), the mean over point pairs (<R_DA>) and the distance a mean FRET
// efficiency gives (<R_DA>_E = R0 (1/<E> - 1)^(1/6), E = 1 / (1 + (r/R0)^6)),
// point pairs weighted by the product of their weights.
#pragma once

#include <cstdint>
#include <string_view>

#include "av/volume.hpp"

namespace quorlance::av {

struct PairDistances {
  double r_mp = 0.0;
  double r_da = 0.0;
  double r_da_e = 0.0;
  double mean_e = 0.0;  // <E>
  bool exact = false;   // every point pair, or a sample
};

struct PairOptions {
  double r0 = 0.0;  // Förster radius (Å)
  // Pairs of clouds with at most this many point pairs are averaged over all
  // of them; larger ones over a sample of `samples` point pairs: every point
  // of the first cloud with the same number of points of the second, drawn
  // by weight (each radius's component first, then a point of it) from a
  // generator seeded by the pair.
  std::uint64_t exact_limit = std::uint64_t{1} << 22;
  std::uint64_t samples = std::uint64_t{1} << 20;
};

// The averages for clouds a and b, b moved by `shift`. `seed` fixes the
// sample (pair_seed gives one per pair of labels).
PairDistances pair_distances(const Volume& a, const Volume& b, const PairOptions& options, std::uint64_t seed,
                             const Vec3& shift = {});

// A seed from the two labels and a step number (64-bit FNV-1a, then mixed).
std::uint64_t pair_seed(std::string_view label_a, std::string_view label_b, int step);

// <R_DA>_E from <E>.
double efficiency_distance(double mean_e, double r0);

}  // namespace quorlance::av
