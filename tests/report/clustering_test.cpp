#include "report/analysis/clustering.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace quorlance::report {
namespace {

// Models on a line: their distances are the gaps.
DistanceSquare on_a_line(const std::vector<double>& x) {
  DistanceSquare d;
  d.n = static_cast<int>(x.size());
  for (double a : x) {
    for (double b : x) d.d.push_back(static_cast<float>(std::fabs(a - b)));
  }
  return d;
}

TEST(Clustering, GreedyMaxNeighbour) {
  struct Case {
    const char* name;
    std::vector<double> x;
    double cutoff;
    std::vector<std::vector<int>> clusters;
  };
  const Case cases[] = {
      {"three groups", {0.0, 0.4, 0.8, 5.0, 5.5, 20.0}, 1.0, {{0, 1, 2}, {3, 4}, {5}}},
      // The middle of three takes both ends: a distance equal to the cutoff counts.
      {"cutoff reached exactly", {0.0, 1.0, 2.0, 10.0, 10.3, 20.0}, 1.0, {{0, 1, 2}, {3, 4}, {5}}},
      // 1 and 2 both have two neighbours: the lower index forms the cluster.
      {"tie to the lower index", {0.0, 1.0, 2.0, 3.0}, 1.0, {{0, 1, 2}, {3}}},
      // Counts are of unassigned neighbours: after {0,1,2}, 3 and 4 pair up.
      {"chain", {0.0, 1.0, 2.0, 3.0, 4.0}, 1.0, {{0, 1, 2}, {3, 4}}},
      {"all apart", {0.0, 5.0, 10.0}, 1.0, {{0}, {1}, {2}}},
      {"all together", {0.0, 0.1, 0.2}, 5.0, {{0, 1, 2}}},
  };
  for (const Case& c : cases) EXPECT_EQ(greedy_clusters(on_a_line(c.x), c.cutoff), c.clusters) << c.name;
}

TEST(Clustering, TheCentreIsTheModelWithTheMostNeighboursNotTheFirst) {
  // Model 0 has no neighbour, models 2 and 3 have three each: 2 takes 1, 3 and 4.
  const auto found = greedy_clusters(on_a_line({0.0, 1.9, 2.5, 3.2, 4.0}), 1.5);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0], (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(found[1], (std::vector<int>{0}));
}

}  // namespace
}  // namespace quorlance::report
