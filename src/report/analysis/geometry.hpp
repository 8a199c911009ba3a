// Superposition of label sets: the closed-form RMSD from the 3x3
// correlation matrix, the transform itself where one is needed, and the
// RMSD of every pair of models.
#pragma once

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

namespace quorlance::report {

using Mat3 = std::array<double, 9>;  // row-major
using Vec3 = std::array<double, 3>;

// Which orthogonal maps a superposition may use.
enum class Fit {
  proper,      // rotations only
  mirrored,    // rotations of the mirror image (x negated)
  reflection,  // rotations and reflections: the better of the two
};

// The largest trace(M H) over the maps M allowed by `fit`, for the
// correlation H = sum a b^T of two centred point sets whose squared norms
// add up to e_sum: the largest root of the quartic of the superposition
// problem, by Newton's method from above.
double max_trace(const Mat3& h, double e_sum, Fit fit);

// RMSD after the best superposition from H and the two sums of squares.
double rmsd_from_correlation(const Mat3& h, double e_a, double e_b, int n, Fit fit);

// Rigid map y = r (x - from) + to.
struct Transform {
  Mat3 r{1, 0, 0, 0, 1, 0, 0, 0, 1};
  Vec3 from{0, 0, 0};
  Vec3 to{0, 0, 0};
  Vec3 apply(const double* x) const;
};

// The best map of points `moving` onto `target` (both label-indexed xyz
// arrays) over the labels `points`; mirrored fits negate x of `moving` first
// (the transform then includes that).
Transform best_transform(const double* moving, const double* target, const std::vector<int>& points, Fit fit);

// RMSD over `points` after best_transform.
double fit_rmsd(const double* moving, const double* target, const std::vector<int>& points, Fit fit);

// Ratio of the smallest to the largest singular value of the centred points.
double planarity(const std::vector<Vec3>& points);

// The RMSD of every pair of models over the fit labels, reflection allowed,
// stored as float in the upper triangle, row by row.
class RmsdTriangle {
 public:
  RmsdTriangle() = default;
  explicit RmsdTriangle(int n) : n_(n), d_(static_cast<std::size_t>(n) * (n - 1) / 2) {}
  int size() const { return n_; }
  float operator()(int i, int j) const {
    if (i == j) return 0.0f;
    if (i > j) std::swap(i, j);
    return d_[index(i, j)];
  }
  float* row(int i) { return d_.data() + index(i, i + 1); }  // entries (i, i+1 .. n-1)
  const float* row(int i) const { return d_.data() + index(i, i + 1); }

 private:
  std::size_t index(int i, int j) const {
    return static_cast<std::size_t>(i) * (2 * static_cast<std::size_t>(n_) - i - 1) / 2 + (j - i - 1);
  }
  int n_ = 0;
  std::vector<float> d_;
};

// models[m] points at the label-indexed xyz of model m.
RmsdTriangle all_pair_rmsd(const std::vector<const double*>& models, const std::vector<int>& fit, int threads);

}  // namespace quorlance::report
