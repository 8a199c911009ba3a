// Greedy max-neighbour clustering of models on their pairwise RMSDs.
#pragma once

#include <vector>

namespace quorlance::report {

// Pairwise distances of a set of models, all of them, row by row.
struct DistanceSquare {
  int n = 0;
  std::vector<float> d;
  float operator()(int i, int j) const { return d[static_cast<std::size_t>(i) * n + j]; }
};

// Clusters at `cutoff` (a distance up to the cutoff makes neighbours): the
// item with the most unassigned neighbours (the lower index on ties) forms
// a cluster with those neighbours, and so on until every item is assigned.
// Returns the clusters in the order they were formed, members ascending.
std::vector<std::vector<int>> greedy_clusters(const DistanceSquare& d, double cutoff);

}  // namespace quorlance::report
