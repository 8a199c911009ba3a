// The search's energy: the report's chi2 (sigma-weighted measured pairs),
// the hard pairs as stiff restraints, and in more than three dimensions a
// penalty that squeezes the extra axes.
#pragma once

#include <vector>

#include "search/network.hpp"

namespace quorlance::search {

// One weighted term w (|x_a - x_b| - d)^2.
struct Term {
  int a, b;
  double d, w;
};

// The terms of the measured pairs (w = 1 / sigma^2) followed by those of
// the hard pairs (w = 1 / hard_sigma^2).
std::vector<Term> weighted_terms(const Network& net, double hard_sigma);

// Sum of the terms plus squeeze * (sum of the squared coordinates past the
// third) for `n` points of `dims` coordinates each; the gradient when
// `gradient` is not null. A pair at zero length adds no gradient.
double energy(const std::vector<Term>& terms, int n, int dims, double squeeze, const double* x, double* gradient);

// chi2 of a 3-D model over the measured pairs.
double chi2(const Network& net, const double* xyz);

// Per label, half the z^2 of each of its measured pairs: the shares add up
// to chi2.
std::vector<double> label_chi2(const Network& net, const double* xyz);

// The largest |d - d0| over the hard pairs (Å); 0 without any.
double max_hard_deviation(const Network& net, const double* xyz);

double distance3(const double* xyz, int a, int b);

}  // namespace quorlance::search
