// Test networks for the benchmarks and the largest-job input: labels at
// random points of a ball, pairs with the exact distances between them, so
// every network is consistent and relaxes to its point cloud (up to
// rotation and mirror image).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "quorlance/input/distance_table.hpp"
#include "quorlance/input/positions_file.hpp"

namespace quorlance::bench {

struct Network {
  std::vector<int> id;  // label numbers 1..n
  std::vector<double> x, y, z;
  std::vector<int> a, b;  // label numbers of each pair
  std::vector<float> distance, error;
};

// `labels` points, `pairs` distinct pairs (a spanning tree first, so the
// network is connected, then random pairs). Same seed, same network.
Network make_network(int labels, int pairs, std::uint64_t seed = 1);

// The network as a run holds it after reading its files: every label free
// and fitted, the pairs in file order.
struct LoadedNetwork {
  LabelTable labels;
  DistanceTable distances;
};

// Throws std::invalid_argument when the network exceeds a run's capacity.
LoadedNetwork load_network(const Network& net);

struct JobOptions {
  int n_configs = 2000;
  double grad_threshold = 0.05;
  bool fluctuation = true;
  bool mirror = true;
  bool povray = true;
};

// Writes job.inp, positions.dat and distances.dat into `dir` (which must
// exist); running `quorlance job.inp` there writes job.pdb.
void write_job(const Network& net, const std::string& dir, const JobOptions& options);

}  // namespace quorlance::bench
