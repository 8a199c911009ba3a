/*
 * Finds the directions in which the linearized uncertainty exceeds a given limit, takes them out
 * of the factor G, and settles one precision per label once the verdict is known. The first two
 * steps run while the pseudo-inverse is evaluated, and the last one runs at the end of the report,
 * when clusters, placed models and verdict exist. Spreads are measured by superposing the models
 * on the first placed one, in parallel, with one result slot per item.
 */
#include "report/analysis/precision.hpp"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "report/analysis/parallel.hpp"

namespace quorlance::report {

namespace {

std::size_t at(int i) { return static_cast<std::size_t>(i); }

// The splitmix64 generator: the state advances by a constant and the mixing works on a copy. With
// a fixed seed the start block, and so the result, repeats from run to run.
std::uint64_t split_mix(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// Columns of uniform values in [-1, 1) from a fixed stream.
void fill_start(Eigen::MatrixXd& x, Eigen::Index from, std::uint64_t& state) {
  for (Eigen::Index c = from; c < x.cols(); ++c) {
    // The shift keeps the top 53 bits, which a double holds exactly; scaling gives [0, 1), then
    // doubling and subtracting 1 gives [-1, 1). Half of the range, 0.5, becomes 0.
    for (Eigen::Index r = 0; r < x.rows(); ++r) x(r, c) = 2.0 * (static_cast<double>(split_mix(state) >> 11) * 0x1.0p-53) - 1.0;
  }
}

}  // namespace

SoftDirections soft_directions(const Eigen::MatrixXd& g, double limit) {
  SoftDirections out;
  const Eigen::Index n = g.rows(), r = g.cols();
  // Eigenvalues are squares of lengths, so they are compared with the squared limit and no root is
  // needed until the end.
  const double floor = limit * limit;
  // trace(K+) bounds its largest eigenvalue.
  if (r == 0 || !(g.squaredNorm() > floor)) {
    // Zero columns but n rows, so remove_directions can recognise that there is nothing to remove.
    out.vectors.resize(n, 0);
    return out;
  }
  std::uint64_t state = 0x5eed5eed5eedULL;
  Eigen::Index k = std::min<Eigen::Index>(r, 4);
  Eigen::MatrixXd x(n, k);
  fill_start(x, 0, state);
  Eigen::VectorXd theta, previous;
  Eigen::MatrixXd ritz;
  out.converged = false;
  while (out.iterations < soft_iteration_limit) {
    ++out.iterations;
    // Multiplying from the right keeps the work on thin blocks; the square matrix G G^T is not
    // formed.
    const Eigen::MatrixXd y = g * (g.transpose() * x);
    const Eigen::HouseholderQR<Eigen::MatrixXd> qr(y);
    const Eigen::MatrixXd q = qr.householderQ() * Eigen::MatrixXd::Identity(n, k);
    const Eigen::MatrixXd b = g.transpose() * q;
    // With Q orthonormal, B^T B equals Q^T G G^T Q, so its eigenvalues are the Ritz values of K+
    // on the current subspace, and Q times its eigenvectors are the Ritz vectors.
    const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> eig(b.transpose() * b);
    // Eigen returns eigenvalues in increasing order; values and vectors must be reversed together
    // to stay matched.
    theta = eig.eigenvalues().reverse();  // largest first
    ritz = q * eig.eigenvectors().rowwise().reverse();
    // Grow the block while every Ritz value is soft: there may be more.
    if (theta(k - 1) > floor && k < r) {
      const Eigen::Index grown = std::min<Eigen::Index>(r, 2 * k);
      x.resize(n, grown);
      // Resizing drops the old contents, so the directions found so far are copied back and just
      // the new columns get fresh random values.
      x.leftCols(k) = ritz;
      fill_start(x, k, state);
      k = grown;
      // Values from a smaller block cannot be compared with the next ones; clearing them forces at
      // least one more pass.
      previous.resize(0);
      continue;
    }
    bool settled = previous.size() == theta.size();
    // Only soft values have to settle. When none is above the floor, the second pass at a given
    // block size already counts as settled.
    for (Eigen::Index i = 0; settled && i < k && theta(i) > floor; ++i) {
      settled = std::fabs(theta(i) - previous(i)) <= 1e-12 * theta(i);
    }
    previous = theta;
    x = ritz;
    if (settled) {
      out.converged = true;
      break;
    }
  }
  Eigen::Index soft = 0;
  while (soft < k && theta(soft) > floor) ++soft;
  out.vectors = ritz.leftCols(soft);
  for (Eigen::Index i = 0; i < soft; ++i) out.sigma.push_back(std::sqrt(theta(i)));
  return out;
}

void remove_directions(Eigen::MatrixXd& g, const SoftDirections& soft) {
  if (soft.vectors.cols() == 0) return;
  // This product is stored before G changes, and computing it first avoids a square projector of
  // the size of V V^T.
  const Eigen::MatrixXd vg = soft.vectors.transpose() * g;
  g.noalias() -= soft.vectors * vg;
}

// Squared distances are compared and a single root is taken at the end; with fewer than two labels
// the extent is 0.
double network_extent(const double* xyz, int labels) {
  double largest = 0.0;
  for (int a = 0; a < labels; ++a) {
    for (int b = a + 1; b < labels; ++b) {
      const double dx = xyz[3 * a] - xyz[3 * b], dy = xyz[3 * a + 1] - xyz[3 * b + 1], dz = xyz[3 * a + 2] - xyz[3 * b + 2];
      largest = std::max(largest, dx * dx + dy * dy + dz * dz);
    }
  }
  return std::sqrt(largest);
}

std::vector<double> spread_about(const std::vector<const double*>& models, int n_labels, const std::vector<int>& fit,
                                 const std::vector<int>& members, const std::vector<Fit>& fits, const double* target,
                                 int threads) {
  const int count = static_cast<int>(members.size());
  std::vector<double> out(at(n_labels), 0.0);
  if (count == 0) return out;
  std::vector<Transform> maps(at(count));
  // The superpositions are finished before the label loop starts, because each label reads the
  // maps of all members.
  parallel_for(count, threads, [&](int k) {
    maps[at(k)] = best_transform(models[at(members[at(k)])], target, fit, fits[at(k)]);
  }, 8);
  parallel_for(n_labels, threads, [&](int l) {
    double sq = 0.0;
    for (int k = 0; k < count; ++k) {
      const Vec3 y = maps[at(k)].apply(models[at(members[at(k)])] + 3 * l);
      const double dx = y[0] - target[3 * l], dy = y[1] - target[3 * l + 1], dz = y[2] - target[3 * l + 2];
      sq += dx * dx + dy * dy + dz * dz;
    }
    // Divides by the number of members: distances 3 and 4 to the target give sqrt(25 / 2), about
    // 3.54.
    out[at(l)] = std::sqrt(sq / count);
  }, 8);
  return out;
}

void assign_precision(const std::vector<const double*>& models, const std::vector<int>& fit, Report& r, int threads) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double max_bfactor = 99.99;
  const int n_labels = r.network.labels;
  // Every good model on the placed model, in its cluster's hand where that
  // is decided, else in the hand that fits it better.
  std::vector<int> good;
  std::vector<Fit> fits;
  for (const ModelRow& m : r.models) {
    if (!m.good) continue;
    // Model numbers start at 1, while the coordinate list is indexed from 0.
    good.push_back(m.model - 1);
    const ClusterRow* c = m.cluster > 0 ? &r.clusters[at(m.cluster - 1)] : nullptr;
    fits.push_back(c != nullptr && c->hand_decided ? (c->hand == Hand::mirror ? Fit::mirrored : Fit::proper)
                                                   : Fit::reflection);
  }
  std::vector<double> spread(at(n_labels), nan);
  if (!good.empty() && !r.placed.empty()) {
    // The placed model is in its own hand already: members of its cluster
    // are mirrored onto it when that hand is the mirror one.
    const PlacedModel& front = r.placed.front();
    spread = spread_about(models, n_labels, fit, good, fits, front.xyz.data(), threads);
  }
  const bool none = r.verdict == Verdict::underdetermined || r.verdict == Verdict::no_fit;
  const bool widen = r.verdict == Verdict::ambiguous || r.verdict == Verdict::not_converged || !r.soft_sigma.empty();
  std::vector<double> precision(at(n_labels), nan);
  for (LabelRow& l : r.labels) {
    l.spread_good = spread[at(l.index)];
    if (none) {
      l.precision = nan;
    } else {
      l.precision = l.sigma_firm;
      // The spread can only raise the figure: a firm precision of 1.5 with a spread of 4 becomes
      // 4, and with a spread of 1 stays 1.5.
      if (widen && std::isfinite(l.spread_good)) l.precision = std::max(l.precision, l.spread_good);
    }
    precision[at(l.index)] = l.precision;
  }
  for (PlacedModel& p : r.placed) {
    // Replaces the spreads that hand_and_frame put here. A NaN precision leaves 0, an infinite one
    // gives the cap.
    p.bfactor.assign(at(n_labels), 0.0);
    for (int l = 0; l < n_labels; ++l) {
      if (std::isfinite(precision[at(l)])) p.bfactor[at(l)] = std::min(precision[at(l)], max_bfactor);
      if (std::isinf(precision[at(l)])) p.bfactor[at(l)] = max_bfactor;
    }
  }
  if (none) {
    // With NaN precisions there is nothing to rank by, so file order is restored.
    std::stable_sort(r.labels.begin(), r.labels.end(), [](const LabelRow& a, const LabelRow& b) { return a.index < b.index; });
  } else {
    std::stable_sort(r.labels.begin(), r.labels.end(), [](const LabelRow& a, const LabelRow& b) {
      // Flexible labels go last; ties in precision fall to the linearized figure, then to the
      // spread in the first cluster.
      if (a.flexible != b.flexible) return !a.flexible;
      if (a.precision != b.precision) return a.precision < b.precision;
      if (a.sigma_lin != b.sigma_lin) return a.sigma_lin < b.sigma_lin;
      return a.spread_cluster < b.spread_cluster;
    });
  }
}

}  // namespace quorlance::report
