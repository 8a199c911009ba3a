/*
 * Checks the rigidity analysis on small networks with tabulated ranks and flexible labels, and
 * against dense singular value decompositions. Coordinates travel as one flat array with three
 * values per label, and the order of the network's pairs sets the row order of the rigidity
 * matrix. The tests that use RigidityInverse share one sequence: build the matrix, factor it,
 * truncate to the expected rank, then read the null space or g(). Reference carries the results of
 * the dense route, which the factored route has to reproduce.
 */
#include "report/analysis/rigidity.hpp"

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <numeric>
#include <random>

#include "report_fixtures.hpp"

namespace quorlance::report {
namespace {

using fixtures::Points;

std::vector<int> all_rows(const Network& net) {
  std::vector<int> rows(net.pairs.size());
  std::iota(rows.begin(), rows.end(), 0);
  return rows;
}

// Label l lands at indices 3 * l to 3 * l + 2, the layout that the pointer arguments and the index
// arithmetic below rely on.
std::vector<double> flat(const Points& p) {
  std::vector<double> v;
  for (const auto& x : p) v.insert(v.end(), x.begin(), x.end());
  return v;
}

const Points six = {{0, 0, 0}, {10, 1, 0}, {4, 9, 2}, {5, 3, 8}, {3, -8, 3}, {7, -4, -7}};

// A rigid network of n labels in general position has rank 3n - 6, which is 12 for the octahedron.
// Each unit short of that is one free motion: the hinge with 11 has one, the path with 3 against 6
// has three. `flexible` must be in ascending order, because it is compared with a list collected
// that way.
struct RankCase {
  const char* name;
  Points labels;
  std::vector<std::pair<int, int>> pairs;
  int rank;
  std::vector<int> flexible;
};

// The two tetrahedra of the hinge share the edge 0-1 and turn about it.
const RankCase rank_cases[] = {
    {"tetrahedron", {six[0], six[1], six[2], six[3]}, fixtures::all_pairs(4), 6, {}},
    {"tetrahedron, one pair listed twice",
     {six[0], six[1], six[2], six[3]},
     {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}, {1, 0}},
     6,
     {}},
    {"octahedron", six, {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 2}, {1, 3}, {1, 5}, {2, 4}, {2, 5}, {3, 4}, {3, 5}, {4, 5}}, 12, {}},
    // Two equally large rigid bodies: only the hinge is rigid with both.
    {"hinge", six, {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}, {0, 4}, {0, 5}, {1, 4}, {1, 5}, {4, 5}}, 11, {2, 3, 4, 5}},
    {"label with two partners",
     {six[0], six[1], six[2], six[3], six[4]},
     {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}, {4, 0}, {4, 1}},
     8,
     {4}},
    // Every pair of a path is a rigid body of its own, none larger: no label is in all of them.
    {"path of three pairs", {six[0], six[1], six[2], six[3]}, {{0, 1}, {1, 2}, {2, 3}}, 3, {0, 1, 2, 3}},
};

TEST(Rigidity, RankAtARandomConfiguration) {
  for (const RankCase& c : rank_cases) {
    const Network net = fixtures::network(c.labels, c.pairs);
    EXPECT_EQ(rigidity_rank(net, all_rows(net), 1e-9).rank, c.rank) << c.name;
  }
}

TEST(Rigidity, FlexibleLabelsAreThoseOutsideTheLargestRigidCluster) {
  for (const RankCase& c : rank_cases) {
    const Network net = fixtures::network(c.labels, c.pairs);
    const std::vector<double> xyz = flat(c.labels);
    RigidityInverse inverse(rigidity_matrix(net, all_rows(net), xyz.data(), {}));
    inverse.truncate(c.rank);
    const int n = static_cast<int>(c.labels.size());
    // The tetrahedron stops here, since 3 * 4 - 6 = 6 is its rank. The hinge has 18 - 6 = 12
    // against 11 and goes on.
    if (3 * n - 6 == c.rank) continue;  // no free motion: nothing to look for
    const std::vector<bool> flexible = flexible_labels(inverse.null_space(), xyz.data(), n);
    std::vector<int> found;
    for (int l = 0; l < n; ++l) {
      if (flexible[static_cast<std::size_t>(l)]) found.push_back(l);
    }
    EXPECT_EQ(found, c.flexible) << c.name;
  }
}

TEST(Rigidity, SingularValuesFromTheBidiagonalForm) {
  std::mt19937_64 rng(2);
  std::normal_distribution<double> g(0.0, 1.0);
  Eigen::MatrixXd m(40, 17);
  for (Eigen::Index i = 0; i < m.size(); ++i) m.data()[i] = g(rng);
  m.col(16) = m.col(3) - 2 * m.col(7);  // one exact zero
  const Eigen::VectorXd expected = Eigen::JacobiSVD<Eigen::MatrixXd>(m).singularValues();
  Eigen::MatrixXd work = m;
  const std::vector<double> s = singular_values_in_place(work);
  ASSERT_EQ(s.size(), 17u);
  // JacobiSVD returns its values in decreasing order, so the result must be sorted alike. The
  // tolerance scales with the largest value because a relative one would mean nothing at the zero
  // that the dependent column causes.
  for (int i = 0; i < 17; ++i) EXPECT_NEAR(s[static_cast<std::size_t>(i)], expected(i), 1e-12 * expected(0)) << i;
}

// K+ and the frame-fixed covariance straight from a full SVD, for comparison.
struct Reference {
  // One entry per row of R: the diagonal of the hat matrix.
  Eigen::VectorXd leverage;
  // One entry per label: the root of the summed variances of x, y and z.
  std::vector<double> sigma;
};

// Rows of r are weighted pairs and columns are coordinates. `fit` lists the labels that hold the
// frame; it must not be empty, as the centroid divides by its size.
Reference reference(const Eigen::MatrixXd& r, int rank, const std::vector<double>& xyz, const std::vector<int>& fit) {
  const Eigen::JacobiSVD<Eigen::MatrixXd> svd(r, Eigen::ComputeFullU | Eigen::ComputeFullV);
  Reference out;
  out.leverage = svd.matrixU().leftCols(rank).rowwise().squaredNorm();
  const Eigen::MatrixXd vr = svd.matrixV().leftCols(rank);
  // K is R^T R, so its eigenvalues are the squared singular values and its pseudo-inverse takes
  // the power -2. Only the first `rank` values enter; the ones beyond are zero up to rounding and
  // would blow up when inverted.
  const Eigen::MatrixXd k_plus = vr * svd.singularValues().head(rank).array().pow(-2.0).matrix().asDiagonal() * vr.transpose();
  const Eigen::Index n = r.cols();
  Eigen::Vector3d c = Eigen::Vector3d::Zero();
  for (int l : fit) c += Eigen::Vector3d(xyz[3 * l], xyz[3 * l + 1], xyz[3 * l + 2]);
  c /= static_cast<double>(fit.size());
  Eigen::MatrixXd t = Eigen::MatrixXd::Zero(n, 6), tf = Eigen::MatrixXd::Zero(3 * static_cast<Eigen::Index>(fit.size()), 6);
  Eigen::MatrixXd select = Eigen::MatrixXd::Zero(tf.rows(), n);
  for (Eigen::Index l = 0; l < n / 3; ++l) {
    const Eigen::Vector3d p = Eigen::Vector3d(xyz[3 * l], xyz[3 * l + 1], xyz[3 * l + 2]) - c;
    t.block(3 * l, 0, 3, 3).setIdentity();
    Eigen::Matrix3d cross;
    cross << 0, -p(2), p(1), p(2), 0, -p(0), -p(1), p(0), 0;
    // Columns 0-2 of t are the translations and 3-5 the small rotations about the centroid c. A
    // rotation w moves a label at p by w x p, which is minus the cross matrix of p times w.
    t.block(3 * l, 3, 3, 3) = -cross;
  }
  for (std::size_t k = 0; k < fit.size(); ++k) {
    // tf holds the motions of the fit labels alone, and `select` cuts the same labels, in the same
    // order, out of a full displacement vector.
    tf.middleRows(3 * static_cast<Eigen::Index>(k), 3) = t.middleRows(3 * fit[k], 3);
    select.block(3 * static_cast<Eigen::Index>(k), 3 * fit[k], 3, 3).setIdentity();
  }
  // p subtracts from a displacement the rigid motion that best fits it on the fit labels. A pure
  // rigid motion comes out as zero, so the covariance no longer depends on where the whole body
  // sits.
  const Eigen::MatrixXd p = Eigen::MatrixXd::Identity(n, n) - t * tf.completeOrthogonalDecomposition().pseudoInverse() * select;
  const Eigen::MatrixXd cov = p * k_plus * p.transpose();
  for (Eigen::Index l = 0; l < n / 3; ++l) out.sigma.push_back(std::sqrt(cov.block(3 * l, 3 * l, 3, 3).trace()));
  return out;
}

TEST(Rigidity, PseudoInverseAgreesWithATruncatedSvd) {
  // Nine labels, weighted rows, a repeated pair and one label held by three
  // pairs only; the second case drops pairs until a free motion appears.
  const Points labels = fixtures::cube();
  std::vector<std::pair<int, int>> pairs;
  for (auto [a, b] : fixtures::all_pairs(8)) {
    // Of the 28 pairs among eight labels, 9 have an index sum divisible by 3, which leaves 19. The
    // four appended below make 23, against a full rank of 3 * 9 - 6 = 21.
    if ((a + b) % 3 != 0) pairs.push_back({a, b});
  }
  pairs.push_back({8, 0});
  pairs.push_back({8, 4});
  pairs.push_back({8, 6});
  pairs.push_back({1, 2});
  // Dropping 12 from the front leaves 11 rows, too few for rank 21, and keeps the four appended
  // pairs.
  for (int drop : {0, 12}) {
    std::vector<std::pair<int, int>> use(pairs.begin() + drop, pairs.end());
    Network net = fixtures::network(labels, use);
    std::vector<double> weights;
    // The weights cycle through 0.4 to 1.0. All are positive, and scaling rows by nonzero factors
    // leaves the rank unchanged.
    for (std::size_t p = 0; p < use.size(); ++p) weights.push_back(0.4 + 0.1 * static_cast<double>(p % 7));
    const std::vector<double> xyz = flat(labels);
    const int rank = rigidity_rank(net, all_rows(net), 1e-9).rank;
    const Eigen::MatrixXd r = rigidity_matrix(net, all_rows(net), xyz.data(), weights);
    // Labels 7 and 8 stay out of the fit, so the precision is also tested for labels that do not
    // hold the frame.
    const std::vector<int> fit = {0, 1, 2, 3, 4, 5, 6};
    const Reference ref = reference(r, rank, xyz, fit);

    RigidityInverse inverse(r);
    inverse.truncate(rank);
    double trace = 0.0;
    for (std::size_t p = 0; p < use.size(); ++p) {
      const Pair& pair = net.pairs[p];
      Vec3 u;
      double len = 0.0;
      for (int k = 0; k < 3; ++k) len += std::pow(xyz[3 * pair.a + k] - xyz[3 * pair.b + k], 2);
      // The unit vector points from b to a, and the weight handed to leverage() has to be the one
      // that scaled this pair's row.
      for (int k = 0; k < 3; ++k) u[static_cast<std::size_t>(k)] = (xyz[3 * pair.a + k] - xyz[3 * pair.b + k]) / std::sqrt(len);
      const double h = leverage(inverse.g(), pair.a, pair.b, u, weights[p]);
      EXPECT_NEAR(h, ref.leverage(static_cast<Eigen::Index>(p)), 1e-9) << "drop " << drop << " pair " << p;
      trace += h;
    }
    EXPECT_NEAR(trace, rank, 1e-9);  // the hat matrix projects onto a space of dimension rank
    const std::vector<double> sigma = frame_fixed_precision(inverse.g(), xyz.data(), 9, fit);
    for (int l = 0; l < 9; ++l) EXPECT_NEAR(sigma[static_cast<std::size_t>(l)], ref.sigma[static_cast<std::size_t>(l)], 1e-8) << l;
    if (drop == 0) {
      // Label 8 has three partners: none of its distances is checked.
      for (std::size_t p = use.size() - 4; p < use.size() - 1; ++p) EXPECT_NEAR(ref.leverage(static_cast<Eigen::Index>(p)), 1.0, 1e-9);
    }
  }
}

// The seven rows have rank 6, so their leverages add up to 6: the five single pairs have 1 each,
// and the two copies of 0-1 split the remaining 1 into halves.
TEST(Rigidity, TwoCopiesOfAnUncheckedPairShareItsLeverage) {
  const Points labels = {six[0], six[1], six[2], six[3]};
  const Network net = fixtures::network(labels, {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}, {1, 0}});
  const std::vector<double> xyz = flat(labels);
  RigidityInverse inverse(rigidity_matrix(net, all_rows(net), xyz.data(), {}));
  inverse.truncate(6);
  const double len = std::sqrt(std::pow(xyz[0] - xyz[3], 2) + std::pow(xyz[1] - xyz[4], 2) + std::pow(xyz[2] - xyz[5], 2));
  const Vec3 u{(xyz[0] - xyz[3]) / len, (xyz[1] - xyz[4]) / len, (xyz[2] - xyz[5]) / len};
  EXPECT_NEAR(leverage(inverse.g(), 0, 1, u, 1.0), 0.5, 1e-12);
  // The second copy is listed as 1-0. Swapping the labels and negating the direction describes the
  // same row, so the result must not change.
  const Vec3 v{-u[0], -u[1], -u[2]};
  EXPECT_NEAR(leverage(inverse.g(), 1, 0, v, 1.0), 0.5, 1e-12);
}

}  // namespace
}  // namespace quorlance::report
