// The models of all finished starts pooled: one copy of each (models within
// the duplicate RMSD over the fit labels, mirror image allowed, are one; the
// lowest chi2 is kept and stands for the starts of all), the twins of the
// best added, lowest chi2 first.
#pragma once

#include <vector>

#include "quorlance/search/search.hpp"
#include "search/network.hpp"

namespace quorlance::search {

// One model as a start left it.
struct Found {
  std::vector<double> xyz;
  int start = 0;
  Method method = Method::lift;
};

// `found` in start order, each start's models in its order. At most
// `limit` models are returned; `left_out` counts the rest.
std::vector<SearchModel> pool_models(const Network& net, std::vector<Found> found, double duplicate_rmsd, int limit,
                                     int& left_out);

// The labels of a model with exactly three partners (measured, none hard,
// not known) that fit them exactly and have a second exact position, the
// mirror image through the plane of the three; with that position.
struct Twin {
  int label;
  double p[3];
  double shift;  // Å
};
std::vector<Twin> twins_of(const Network& net, const double* xyz);

}  // namespace quorlance::search
