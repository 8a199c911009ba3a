/*
 * Vector arithmetic and point fitting on models stored as flat arrays, with label l at 3 * l to 3
 * * l + 2. The two RMSD functions compare models over a chosen list of labels and differ in
 * whether a rigid motion is removed first. Trilateration builds a local frame from the vector
 * helpers and solves for the point in it.
 */
#include "search/geometry.hpp"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>

namespace quorlance::search {

Vec cross(const Vec& a, const Vec& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double norm(const Vec& a) { return std::sqrt(dot(a, a)); }

double plain_rmsd(const double* a, const double* b, const std::vector<int>& points) {
  if (points.empty()) return 0.0;
  double sq = 0.0;
  for (int l : points) {
    for (int k = 0; k < 3; ++k) {
      const double d = a[3 * l + k] - b[3 * l + k];
      sq += d * d;
    }
  }
  return std::sqrt(sq / static_cast<double>(points.size()));
}

// Gets the best fit from the singular values of the 3x3 covariance alone, so no rotation is built
// and neither model is changed.
double superposed_rmsd(const double* a, const double* b, const std::vector<int>& points, bool reflection) {
  const int n = static_cast<int>(points.size());
  if (n == 0) return 0.0;
  Eigen::Vector3d ca = Eigen::Vector3d::Zero(), cb = Eigen::Vector3d::Zero();
  for (int l : points) {
    ca += Eigen::Vector3d(a[3 * l], a[3 * l + 1], a[3 * l + 2]);
    cb += Eigen::Vector3d(b[3 * l], b[3 * l + 1], b[3 * l + 2]);
  }
  ca /= n;
  cb /= n;
  Eigen::Matrix3d h = Eigen::Matrix3d::Zero();
  double ea = 0.0, eb = 0.0;
  for (int l : points) {
    const Eigen::Vector3d x = Eigen::Vector3d(a[3 * l], a[3 * l + 1], a[3 * l + 2]) - ca;
    const Eigen::Vector3d y = Eigen::Vector3d(b[3 * l], b[3 * l + 1], b[3 * l + 2]) - cb;
    h.noalias() += x * y.transpose();
    ea += x.squaredNorm();
    eb += y.squaredNorm();
  }
  const Eigen::JacobiSVD<Eigen::Matrix3d> svd(h, Eigen::ComputeFullU | Eigen::ComputeFullV);
  const Eigen::Vector3d s = svd.singularValues();
  // U and V are orthogonal, so this is +1 or -1 up to rounding and only its sign matters.
  const double det = (svd.matrixU() * svd.matrixV().transpose()).determinant();
  // Proper rotations reach s0 + s1 + sign(det) s2; a reflection the other sign.
  const double proper = s(0) + s(1) + (det < 0.0 ? -s(2) : s(2));
  const double best = reflection ? s(0) + s(1) + s(2) : proper;
  // Rounding can push the difference just below zero for identical shapes; the clamp keeps sqrt
  // from returning NaN.
  return std::sqrt(std::max(0.0, ea + eb - 2.0 * best) / n);
}

std::vector<Vec> trilaterate(const Vec& p1, const Vec& p2, const Vec& p3, double r1, double r2, double r3) {
  const Vec d21{p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
  const double d = norm(d21);
  // Written as a negated comparison so that a NaN distance is rejected too.
  if (!(d > 1e-9)) return {};
  const Vec ex{d21[0] / d, d21[1] / d, d21[2] / d};
  const Vec d31{p3[0] - p1[0], p3[1] - p1[1], p3[2] - p1[2]};
  const double i = dot(ex, d31);
  Vec ey{d31[0] - i * ex[0], d31[1] - i * ex[1], d31[2] - i * ex[2]};
  const double ny = norm(ey);
  if (!(ny > 1e-6 * std::max(1.0, norm(d31)))) return {};
  ey = {ey[0] / ny, ey[1] / ny, ey[2] / ny};
  const Vec ez = cross(ex, ey);
  const double j = dot(ey, d31);
  // With p1 = (0,0,0), p2 = (2,0,0), p3 = (0,2,0) and each r^2 = 3: x = 1, y = 1, z2 = 1, giving
  // (1,1,1) and (1,1,-1).
  const double x = (r1 * r1 - r2 * r2 + d * d) / (2.0 * d);
  const double y = (r1 * r1 - r3 * r3 + i * i + j * j) / (2.0 * j) - (i / j) * x;
  const double z2 = r1 * r1 - x * x - y * y;
  auto at = [&](double z) {
    return Vec{p1[0] + x * ex[0] + y * ey[0] + z * ez[0], p1[1] + x * ex[1] + y * ey[1] + z * ez[1],
               p1[2] + x * ex[2] + y * ey[2] + z * ez[2]};
  };
  if (z2 <= 0.0) return {at(0.0)};
  const double z = std::sqrt(z2);
  return {at(z), at(-z)};
}

Vec random_direction(Rng& rng) {
  for (;;) {
    const Vec v{rng.uniform(-1.0, 1.0), rng.uniform(-1.0, 1.0), rng.uniform(-1.0, 1.0)};
    const double len = norm(v);
    // Dropping points outside the unit ball keeps the cube's corners from being favoured; the
    // lower bound avoids dividing by a tiny length.
    if (len > 1e-3 && len <= 1.0) return {v[0] / len, v[1] / len, v[2] / len};
  }
}

}  // namespace quorlance::search
