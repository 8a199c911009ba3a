/*
 * Neighbour counts are built once and then lowered as items leave, so that each new centre is
 * found by a scan of the counts instead of a recount of all distances.
 */
#include "report/analysis/clustering.hpp"

#include <algorithm>

namespace quorlance::report {

std::vector<std::vector<int>> greedy_clusters(const DistanceSquare& d, double cutoff) {
  const int n = d.n;
  std::vector<int> count(static_cast<std::size_t>(n), 0);
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j) {
      if (d(i, j) <= cutoff) {
        ++count[static_cast<std::size_t>(i)];
        ++count[static_cast<std::size_t>(j)];
      }
    }
  }
  std::vector<char> assigned(static_cast<std::size_t>(n), 0);
  std::vector<std::vector<int>> clusters;
  int left = n;
  while (left > 0) {
    int centre = -1;
    for (int i = 0; i < n; ++i) {
      if (!assigned[static_cast<std::size_t>(i)] &&
          (centre < 0 || count[static_cast<std::size_t>(i)] > count[static_cast<std::size_t>(centre)])) {
        centre = i;
      }
    }
    std::vector<int> members;
    for (int j = 0; j < n; ++j) {
      // The centre joins by its index, whatever its distance to itself, so each round assigns at
      // least one item and the loop ends.
      if (!assigned[static_cast<std::size_t>(j)] && (j == centre || d(centre, j) <= cutoff)) members.push_back(j);
    }
    for (int m : members) assigned[static_cast<std::size_t>(m)] = 1;
    left -= static_cast<int>(members.size());
    // Keep the counts to unassigned neighbours only.
    for (int m : members) {
      // Members are marked as assigned before this step. Reading row m requires a symmetric
      // matrix, since the counts came from the upper triangle.
      const float* row = d.d.data() + static_cast<std::size_t>(m) * n;
      for (int k = 0; k < n; ++k) {
        if (!assigned[static_cast<std::size_t>(k)] && row[k] <= cutoff) --count[static_cast<std::size_t>(k)];
      }
    }
    clusters.push_back(std::move(members));
  }
  return clusters;
}

}  // namespace quorlance::report
