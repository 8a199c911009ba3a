/*
 * Checks the report's fitting geometry against independent answers. Superposition results are
 * compared with a textbook Kabsch fit through Eigen's SVD, with mirrored copies of a known shape
 * and with a set fitted to itself. The all-pairs table is then checked entry by entry against the
 * single-pair fit, so it relies on the first tests holding. Coordinates are flat arrays of x, y, z
 * per point, and a separate index list picks the points that take part. Random inputs come from
 * fixed seeds, which makes a failure repeatable.
 */
#include "report/analysis/geometry.hpp"

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cstring>
#include <numeric>
#include <random>

#include "report/analysis/report.hpp"
#include "report_fixtures.hpp"

namespace quorlance::report {
namespace {

std::vector<int> all_points(int n) {
  std::vector<int> p(static_cast<std::size_t>(n));
  std::iota(p.begin(), p.end(), 0);
  return p;
}

// Kabsch with an explicit SVD, the reference for the closed form.
double kabsch_rmsd(const std::vector<double>& a, const std::vector<double>& b, bool reflection) {
  const auto n = static_cast<Eigen::Index>(a.size() / 3);
  Eigen::MatrixX3d p = Eigen::Map<const Eigen::Matrix<double, Eigen::Dynamic, 3, Eigen::RowMajor>>(a.data(), n, 3);
  Eigen::MatrixX3d q = Eigen::Map<const Eigen::Matrix<double, Eigen::Dynamic, 3, Eigen::RowMajor>>(b.data(), n, 3);
  // Centring both sets removes the translation, leaving only the rotation to solve for.
  p.rowwise() -= p.colwise().mean();
  q.rowwise() -= q.colwise().mean();
  const Eigen::JacobiSVD<Eigen::Matrix3d> svd(p.transpose() * q, Eigen::ComputeFullU | Eigen::ComputeFullV);
  Eigen::Matrix3d d = Eigen::Matrix3d::Identity();
  // A negative determinant means the best orthogonal map is a reflection. When that is not
  // allowed, the last axis is flipped, because Eigen sorts singular values in decreasing order and
  // the smallest one costs the least.
  if (!reflection && (svd.matrixV() * svd.matrixU().transpose()).determinant() < 0) d(2, 2) = -1;
  const Eigen::Matrix3d r = svd.matrixV() * d * svd.matrixU().transpose();
  // Points are rows here, so the rotation is applied from the right as its transpose.
  return std::sqrt(((p * r.transpose()) - q).rowwise().squaredNorm().mean());
}

TEST(Superposition, ClosedFormMatchesAnExplicitSvd) {
  std::mt19937_64 rng(3);
  std::normal_distribution<double> g(0.0, 10.0);
  // Three points always lie in one plane, so a mirror costs nothing there and the covariance loses
  // rank; the larger sets cover the general case.
  for (int n : {3, 4, 10, 57}) {
    for (int trial = 0; trial < 20; ++trial) {
      std::vector<double> a, b;
      for (int i = 0; i < 3 * n; ++i) {
        a.push_back(g(rng));
        b.push_back(g(rng));
      }
      const auto points = all_points(n);
      EXPECT_NEAR(fit_rmsd(a.data(), b.data(), points, Fit::proper), kabsch_rmsd(a, b, false), 1e-9) << n;
      EXPECT_NEAR(fit_rmsd(a.data(), b.data(), points, Fit::reflection), kabsch_rmsd(a, b, true), 1e-9) << n;
    }
  }
}

TEST(Superposition, ReflectedCopyFitsOnlyWithTheMirror) {
  const fixtures::Points shape = fixtures::cube();
  std::mt19937_64 rng(11);
  const std::vector<double> truth = fixtures::placed_copy(shape, rng, 0.0, false);
  const std::vector<double> mirror = fixtures::placed_copy(shape, rng, 0.0, true);
  const auto points = all_points(static_cast<int>(shape.size()));
  EXPECT_GT(fit_rmsd(mirror.data(), truth.data(), points, Fit::proper), 1.0);
  // The bound is looser than the 1e-9 above because the fit is exact: an error of 1e-12 under the
  // square root already shows as 1e-6 in the result.
  EXPECT_NEAR(fit_rmsd(mirror.data(), truth.data(), points, Fit::mirrored), 0.0, 1e-6);
  EXPECT_NEAR(fit_rmsd(mirror.data(), truth.data(), points, Fit::reflection), 0.0, 1e-6);
  // The transform carries the mirror image onto the original point by point.
  const Transform t = best_transform(mirror.data(), truth.data(), points, Fit::mirrored);
  // Point l starts at offset 3 * l. Checking every coordinate catches a wrong rotation or shift
  // that an rmsd alone would not show.
  for (std::size_t l = 0; l < shape.size(); ++l) {
    const Vec3 y = t.apply(mirror.data() + 3 * l);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(y[static_cast<std::size_t>(k)], truth[3 * l + k], 1e-9);
  }
}

TEST(Superposition, IdenticalSetsGiveZeroNotRoundingNoise) {
  std::mt19937_64 rng(5);
  const std::vector<double> a = fixtures::placed_copy(fixtures::cube(), rng, 0.0, false);
  // Large sums of squares around an exact zero: the difference must not go negative or noisy.
  EXPECT_LT(fit_rmsd(a.data(), a.data(), all_points(9), Fit::reflection), 1e-6);
}

TEST(Planarity, ThreePointsAndCoplanarPointsAreInOnePlane) {
  EXPECT_LT(planarity({{0, 0, 0}, {10, 0, 0}, {0, 7, 3}}), 1e-12);
  EXPECT_LT(planarity({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0}}), 1e-12);
  // The fourth point stands 10 above the plane of the other three, so the value must exceed the
  // limit the report uses.
  EXPECT_GT(planarity({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {0, 0, 10}}), planarity_limit);
}

TEST(AllPairs, EveryEntryIsTheDirectFitWhateverTheThreadCount) {
  // 37 models of 23 labels, 11 of them fit: blocks, padding lanes and the
  // gathering of fit labels all come into play.
  std::mt19937_64 rng(17);
  std::normal_distribution<double> g(0.0, 8.0);
  fixtures::Points shape;
  for (int l = 0; l < 23; ++l) shape.push_back({g(rng), g(rng), g(rng)});
  std::vector<std::vector<double>> models;
  // Every third model is a mirror image, 13 of the 37, so the table holds pairs that need the
  // reflection and pairs that do not.
  for (int m = 0; m < 37; ++m) models.push_back(fixtures::placed_copy(shape, rng, 1.5, m % 3 == 0));
  std::vector<const double*> pointers;
  // These only borrow the models' storage, so models must stay alive and unchanged while the
  // tables are computed.
  for (const auto& m : models) pointers.push_back(m.data());
  const std::vector<int> fit = {0, 2, 3, 5, 8, 9, 13, 14, 17, 20, 22};

  const RmsdTriangle one = all_pair_rmsd(pointers, fit, 1);
  const RmsdTriangle many = all_pair_rmsd(pointers, fit, 6);
  for (int i = 0; i < 37; ++i) {
    for (int j = 0; j < 37; ++j) {
      const float direct = i == j ? 0.0f : static_cast<float>(fit_rmsd(pointers[i], pointers[j], fit, Fit::reflection));
      EXPECT_NEAR(one(i, j), direct, 1e-5) << i << " " << j;
      const float a = one(i, j), b = many(i, j);
      // Compares the bits, which is stricter than ==, since that takes 0.0 and -0.0 as equal. The
      // thread count must not change even the last digit.
      EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << i << " " << j;
    }
  }
}

}  // namespace
}  // namespace quorlance::report
