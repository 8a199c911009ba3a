// Small hand-made networks and ensembles with known answers.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "report/readers/ensemble_file.hpp"
#include "report/readers/network_input.hpp"

namespace quorlance::report::fixtures {

using Points = std::vector<std::array<double, 3>>;

// Labels numbered 1..n at `truth`, none known, all fit; pairs (0-based
// label indices) with their exact distance and uncertainty sigma.
inline Network network(const Points& truth, const std::vector<std::pair<int, int>>& pairs, double sigma = 1.0) {
  Network net;
  for (std::size_t l = 0; l < truth.size(); ++l) {
    net.labels.push_back({static_cast<int>(l) + 1, false, true, 0.0, 0.0, 0.0});
  }
  for (const auto& [a, b] : pairs) {
    const double d = std::sqrt(std::pow(truth[a][0] - truth[b][0], 2) + std::pow(truth[a][1] - truth[b][1], 2) +
                               std::pow(truth[a][2] - truth[b][2], 2));
    net.pairs.push_back({a + 1, b + 1, a, b, d, sigma, false});
  }
  return net;
}

// Marks labels known at their true positions and appends the hard pairs
// between them, as the readers do.
inline void make_known(Network& net, const Points& truth, const std::vector<int>& known) {
  for (int l : known) {
    net.labels[l].known = true;
    net.labels[l].x = truth[l][0];
    net.labels[l].y = truth[l][1];
    net.labels[l].z = truth[l][2];
  }
  for (std::size_t i = 0; i < known.size(); ++i) {
    for (std::size_t j = i + 1; j < known.size(); ++j) {
      const int a = known[i], b = known[j];
      bool listed = false;
      for (const Pair& p : net.pairs) listed = listed || (p.a == a && p.b == b) || (p.a == b && p.b == a);
      if (listed) continue;
      const double d = std::sqrt(std::pow(truth[a][0] - truth[b][0], 2) + std::pow(truth[a][1] - truth[b][1], 2) +
                                 std::pow(truth[a][2] - truth[b][2], 2));
      net.pairs.push_back({a + 1, b + 1, a, b, d, 0.0, true});
    }
  }
}

// A copy of `shape` in a random orientation and place, each coordinate
// moved by Gaussian noise of `noise` Å; x negated first when `mirror`.
inline std::vector<double> placed_copy(const Points& shape, std::mt19937_64& rng, double noise, bool mirror) {
  std::normal_distribution<double> gauss(0.0, 1.0);
  double q[4], norm = 0.0;
  for (double& v : q) {
    v = gauss(rng);
    norm += v * v;
  }
  for (double& v : q) v /= std::sqrt(norm);
  const double w = q[0], x = q[1], y = q[2], z = q[3];
  const double r[9] = {1 - 2 * (y * y + z * z), 2 * (x * y - w * z),     2 * (x * z + w * y),
                       2 * (x * y + w * z),     1 - 2 * (x * x + z * z), 2 * (y * z - w * x),
                       2 * (x * z - w * y),     2 * (y * z + w * x),     1 - 2 * (x * x + y * y)};
  const double shift[3] = {10 * gauss(rng), 10 * gauss(rng), 10 * gauss(rng)};
  std::vector<double> out;
  for (const auto& p0 : shape) {
    const double p[3] = {(mirror ? -p0[0] : p0[0]) + noise * gauss(rng), p0[1] + noise * gauss(rng),
                         p0[2] + noise * gauss(rng)};
    for (int k = 0; k < 3; ++k) out.push_back(r[3 * k] * p[0] + r[3 * k + 1] * p[1] + r[3 * k + 2] * p[2] + shift[k]);
  }
  return out;
}

inline Ensemble ensemble(const std::vector<std::vector<double>>& models) {
  Ensemble e;
  e.path = "test.pdb";
  e.n_models = static_cast<int>(models.size());
  e.n_labels = static_cast<int>(models.front().size() / 3);
  for (const auto& m : models) e.xyz.insert(e.xyz.end(), m.begin(), m.end());
  return e;
}

// `count` copies of the shape (with noise, random placement).
inline Ensemble copies(const Points& shape, int count, double noise, std::uint64_t seed = 7, bool mirror = false) {
  std::mt19937_64 rng(seed);
  std::vector<std::vector<double>> models;
  for (int m = 0; m < count; ++m) models.push_back(placed_copy(shape, rng, noise, mirror));
  return ensemble(models);
}

// Eight labels at the corners of a slightly irregular cube and its centre.
inline Points cube() {
  return {{0, 0, 0}, {11, 0, 1}, {0, 12, -1}, {1, 1, 10}, {12, 11, 0}, {10, -1, 12}, {-1, 10, 11}, {11, 12, 10}, {5, 6, 5}};
}

// Every pair of the first n labels.
inline std::vector<std::pair<int, int>> all_pairs(int n) {
  std::vector<std::pair<int, int>> p;
  for (int a = 0; a < n; ++a) {
    for (int b = a + 1; b < n; ++b) p.push_back({a, b});
  }
  return p;
}


// The cube's corners fully paired and a ninth label on three of them, far
// from their plane: its distances place it only up to the mirror through
// that plane, and the two placements never merge.
struct Flip {
  Points shape, flipped;
  Network net;
};
inline Flip flip_network() {
  Flip f;
  f.shape = cube();
  f.shape[8] = {5, 6, 30};
  f.flipped = f.shape;
  const auto& a = f.shape[0];
  const auto& b = f.shape[1];
  const auto& c = f.shape[2];
  const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
  double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  double side = 0.0;
  for (int k = 0; k < 3; ++k) {
    n[k] /= len;
    side += (f.shape[8][static_cast<std::size_t>(k)] - a[static_cast<std::size_t>(k)]) * n[k];
  }
  for (int k = 0; k < 3; ++k) f.flipped[8][static_cast<std::size_t>(k)] -= 2 * side * n[k];
  auto pairs = all_pairs(8);
  pairs.insert(pairs.end(), {{8, 0}, {8, 1}, {8, 2}});
  f.net = network(f.shape, pairs);
  return f;
}

}  // namespace quorlance::report::fixtures
