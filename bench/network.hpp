// Test networks for the benchmarks and the largest-job input: labels at
// random points of a ball, pairs with the exact distances between them, so
// every network is consistent and relaxes to its point cloud (up to
// rotation and mirror image).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

// Fills the label and distance tables of the store (after reset_store()).
void load_network(const Network& net, double grad_threshold);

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
