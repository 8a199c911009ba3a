/*
 * Fits the chosen models onto a common target, averages them label by label, makes that average
 * the next target, and repeats until it settles or the pass limit is hit. A last sweep then
 * measures how far the fitted models scatter about the average. Each stage finishes before the
 * next reads its results: transforms, then mean, then target. Inside a parallel loop a task writes
 * only the slots of its own model or label.
 */
#include "report/analysis/spread.hpp"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>

#include "report/analysis/geometry.hpp"
#include "report/analysis/parallel.hpp"

namespace quorlance::report {

namespace {
std::size_t at(int i) { return static_cast<std::size_t>(i); }
}  // namespace

Spread spread_of(const std::vector<const double*>& models, int n_labels, const std::vector<int>& fit,
                 const std::vector<int>& members, int reference, int threads, bool with_axes) {
  const int n = n_labels;
  const int count = static_cast<int>(members.size());
  Spread out;
  out.spread.assign(at(n), 0.0);
  if (with_axes) out.axes.assign(at(n), {0.0, 0.0, 0.0});
  std::vector<Transform> maps(at(count));
  // A copy, because every pass overwrites the target while the models stay as given.
  std::vector<double> target(models[at(reference)], models[at(reference)] + 3 * n);
  out.mean.assign(at(3 * n), 0.0);
  // An empty set leaves zeros, no passes and converged still true, and never reaches the divisions
  // by count.
  if (count == 0) return out;
  // Two passes left the mean where the reference had pulled it: a spread
  // that depended on which model came first. The mean is iterated to its
  // fixed point instead (generalized Procrustes).
  out.converged = false;
  while (out.passes < spread_pass_limit) {
    ++out.passes;
    parallel_for(count, threads, [&](int k) {
      maps[at(k)] = best_transform(models[at(members[at(k)])], target.data(), fit, Fit::reflection);
    }, 8);
    parallel_for(n, threads, [&](int l) {
      // Each label is summed serially in member order, so the mean does not depend on the number
      // of threads.
      double sum[3] = {0, 0, 0};
      for (int k = 0; k < count; ++k) {
        const Vec3 y = maps[at(k)].apply(models[at(members[at(k)])] + 3 * l);
        for (int c = 0; c < 3; ++c) sum[c] += y[at(c)];
      }
      for (int c = 0; c < 3; ++c) out.mean[at(3 * l + c)] = sum[c] / count;
    }, 8);
    double moved = 0.0;
    for (int l = 0; l < n; ++l) {
      const double dx = out.mean[at(3 * l)] - target[at(3 * l)];
      const double dy = out.mean[at(3 * l + 1)] - target[at(3 * l + 1)];
      const double dz = out.mean[at(3 * l + 2)] - target[at(3 * l + 2)];
      moved = std::max(moved, std::sqrt(dx * dx + dy * dy + dz * dz));
    }
    target = out.mean;
    // The first pass compares the mean with the reference model, not with a
    // mean: it never ends the loop.
    if (out.passes > 1 && moved <= spread_tolerance) {
      out.converged = true;
      break;
    }
  }
  // The maps are those the final mean was averaged from, so the deviations at a label sum to zero
  // up to rounding.
  parallel_for(n, threads, [&](int l) {
    const double* m = out.mean.data() + 3 * l;
    double sq = 0.0;
    Eigen::Matrix3d cov = Eigen::Matrix3d::Zero();
    for (int k = 0; k < count; ++k) {
      const Vec3 y = maps[at(k)].apply(models[at(members[at(k)])] + 3 * l);
      const Eigen::Vector3d d(y[0] - m[0], y[1] - m[1], y[2] - m[2]);
      sq += d.squaredNorm();
      if (with_axes) cov.noalias() += d * d.transpose();
    }
    // Divides by count, not count - 1: two models 2 Å apart at a label each lie 1 Å from the mean,
    // giving sqrt((1 + 1) / 2) = 1 Å.
    out.spread[at(l)] = std::sqrt(sq / count);
    if (with_axes) {
      const Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> eig(cov / count, Eigen::EigenvaluesOnly);
      // Eigen returns the eigenvalues in increasing order, so 2 - c puts the largest first; the
      // clamp keeps a tiny negative from rounding out of the root.
      for (int c = 0; c < 3; ++c) out.axes[at(l)][at(c)] = std::sqrt(std::max(eig.eigenvalues()(2 - c), 0.0));
    }
  }, 8);
  return out;
}

}  // namespace quorlance::report
