// The synthetic job of the report benchmarks: the largest ensemble a run can
// write (2000 models of 399 labels over 1999 pairs), models that fit their
// data, as the report and the suggestions are timed on it.
#pragma once

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <vector>

#include "report/readers/ensemble_file.hpp"
#include "report/readers/network_input.hpp"

namespace quorlance::report::bench {

using quorlance::report::Ensemble;
using quorlance::report::Network;

constexpr int n_labels = 399;
constexpr int n_pairs = 1999;
constexpr int n_models = 2000;
constexpr int n_known = 4;

struct Job {
  Network net;
  std::vector<Ensemble> ensembles;  // one
};

inline Job make_job() {
  std::mt19937_64 rng(20261222);
  std::normal_distribution<double> gauss(0.0, 1.0);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  Job job;
  Network& net = job.net;
  net.fluctuation = false;
  net.n_configs = n_models;
  // Points in a ball of the size of a large protein.
  std::vector<double> truth;
  while (static_cast<int>(truth.size()) < 3 * n_labels) {
    const double x = 2 * uniform(rng) - 1, y = 2 * uniform(rng) - 1, z = 2 * uniform(rng) - 1;
    if (x * x + y * y + z * z > 1) continue;
    truth.insert(truth.end(), {45 * x, 45 * y, 45 * z});
  }
  for (int l = 0; l < n_labels; ++l) {
    const bool known = l < n_known;
    net.labels.push_back({l + 1, known, true, known ? truth[3 * l] : 0.0, known ? truth[3 * l + 1] : 0.0,
                          known ? truth[3 * l + 2] : 0.0});
  }
  auto dist = [&](int a, int b) {
    const double dx = truth[3 * a] - truth[3 * b], dy = truth[3 * a + 1] - truth[3 * b + 1],
                 dz = truth[3 * a + 2] - truth[3 * b + 2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
  };
  std::set<std::pair<int, int>> used;
  auto add = [&](int a, int b, double sigma) {
    if (a == b || !used.insert(std::minmax(a, b)).second) return false;
    net.pairs.push_back({a + 1, b + 1, a, b, dist(a, b) + 0.3 * sigma * gauss(rng), sigma, false});
    return true;
  };
  // The known labels' pairs are appended as hard distances, as the program
  // does; the file pairs leave them out.
  std::vector<std::pair<int, int>> known_pairs;
  for (int a = 0; a < n_known; ++a) {
    for (int b = a + 1; b < n_known; ++b) known_pairs.push_back({a, b});
  }
  used.insert(known_pairs.begin(), known_pairs.end());
  const int file_pairs = n_pairs - static_cast<int>(known_pairs.size());
  // A spanning tree, so that the network is connected; the known labels
  // hang on unknown ones.
  for (int l = n_known; l < n_labels; ++l) add(l, static_cast<int>(uniform(rng) * l), 1.0 + 2.0 * uniform(rng));
  for (int l = 1; l < n_known; ++l) {
    while (!add(l, n_known + static_cast<int>(uniform(rng) * (n_labels - n_known)), 1.0 + 2.0 * uniform(rng))) {
    }
  }
  while (static_cast<int>(net.pairs.size()) < file_pairs) {
    add(static_cast<int>(uniform(rng) * n_labels), static_cast<int>(uniform(rng) * n_labels), 1.0 + 2.0 * uniform(rng));
  }
  for (const auto& [a, b] : known_pairs) net.pairs.push_back({a + 1, b + 1, a, b, dist(a, b), 0.0, true});

  job.ensembles.resize(1);
  Ensemble& e = job.ensembles.front();
  e.path = "job.pdb";
  e.n_models = n_models;
  e.n_labels = n_labels;
  e.xyz.resize(static_cast<std::size_t>(n_models) * n_labels * 3);
  for (int m = 0; m < n_models; ++m) {
    // A random rotation from a random unit quaternion.
    double q[4];
    double norm = 0;
    for (double& v : q) {
      v = gauss(rng);
      norm += v * v;
    }
    for (double& v : q) v /= std::sqrt(norm);
    const double w = q[0], x = q[1], y = q[2], z = q[3];
    const double r[9] = {1 - 2 * (y * y + z * z), 2 * (x * y - w * z),     2 * (x * z + w * y),
                         2 * (x * y + w * z),     1 - 2 * (x * x + z * z), 2 * (y * z - w * x),
                         2 * (x * z - w * y),     2 * (y * z + w * x),     1 - 2 * (x * x + y * y)};
    const double mirror = m % 10 == 3 ? -1.0 : 1.0;
    const double noise = m % 7 == 5 ? 6.0 : 0.4;  // every seventh model far from the truth
    double* out = e.model(m);
    for (int l = 0; l < n_labels; ++l) {
      const double p[3] = {mirror * truth[3 * l] + noise * gauss(rng), truth[3 * l + 1] + noise * gauss(rng),
                           truth[3 * l + 2] + noise * gauss(rng)};
      for (int k = 0; k < 3; ++k) {
        // Three decimals, as the PDB file holds them.
        out[3 * l + k] = std::round(1000 * (r[3 * k] * p[0] + r[3 * k + 1] * p[1] + r[3 * k + 2] * p[2])) / 1000;
      }
    }
  }
  return job;
}

}  // namespace quorlance::report::bench
