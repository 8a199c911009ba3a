/*
 * Checks the eigen solver jacobi() on small matrices, mostly by comparing bit patterns instead of
 * rounded values. Matrices start as Rows; solve() copies them into a SquareMatrix, runs the solver
 * on output arguments filled with junk and gathers everything in a Result. Expected values come
 * from hand-worked arithmetic or from the literal sweeps of ReferenceJacobi on the same Rows. The
 * solver works inside its matrix argument, so the checks go back to the untouched Rows for the
 * original elements.
 */
#include "quorlance/fit/jacobi.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "reference_jacobi.hpp"

namespace quorlance::testing {
namespace {

using Reference = ReferenceJacobi;

std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

SquareMatrix to_matrix(const Rows& rows) {
  const int n = static_cast<int>(rows.size());
  SquareMatrix m(n);
  for (int r = 0; r < n; ++r) {
    for (int c = 0; c < n; ++c) m(r, c) = rows[r][c];
  }
  return m;
}

// rotations starts at -1, which no run can count, so a solver that left it unset would not pass
// for one that had nothing to rotate. The 1x1 matrices are placeholders until solve() knows n.
struct Result {
  std::vector<double> values;
  SquareMatrix vectors{1};
  SquareMatrix matrix{1};
  int rotations = -1;
  bool converged = false;
};

Result solve(const Rows& rows) {
  const int n = static_cast<int>(rows.size());
  Result r;
  r.matrix = to_matrix(rows);
  r.vectors = SquareMatrix(n);
  r.vectors.fill(42.0);  // whatever it held is overwritten
  r.values.assign(static_cast<std::size_t>(n), -7.0);
  r.converged = jacobi(r.matrix, n, r.values, r.vectors, r.rotations);
  return r;
}

// Deterministic symmetric matrices: dense, nearly diagonal, and the block
// form the superposition builds from a correlation matrix.
Rows dense(int n, int salt) {
  Rows m(n, std::vector<double>(n, 0.0));
  for (int r = 0; r < n; ++r) {
    for (int c = r; c < n; ++c) {
      // Computed once per pair and stored on both sides, so the symmetry is exact to the bit. The
      // salt also sets the scale: salt 0 keeps elements within 1, salt 4 within 5.
      const double v = std::sin(1.7 * r + 2.3 * c + 0.61 * salt) * (1.0 + salt);
      m[r][c] = m[c][r] = v;
    }
  }
  return m;
}

// The eigenvalues of this block form are plus and minus the singular values of r: a diagonal of 5,
// 5, 5 gives 5 three times and -5 three times.
Rows correlation_block(const double (&r)[3][3]) {
  Rows w(6, std::vector<double>(6, 0.0));
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) w[3 + i][j] = w[j][3 + i] = r[i][j];
  }
  return w;
}

TEST(Jacobi, DiagonalInputReturnsInFirstSweep) {
  struct Case {
    std::string name;
    Rows m;
  };
  Rows zero6(6, std::vector<double>(6, 0.0));
  Rows diagonal_with_lower(4, std::vector<double>(4, 0.0));
  for (int p = 0; p < 4; ++p) diagonal_with_lower[p][p] = 1.5 * p - 2.0;
  diagonal_with_lower[3][0] = 9.0;  // the lower triangle is never read
  diagonal_with_lower[2][1] = -4.0;
  const Case cases[] = {{"zero 6x6", zero6}, {"1x1", {{3.25}}}, {"diagonal 4x4", diagonal_with_lower}};
  for (const Case& c : cases) {
    const int n = static_cast<int>(c.m.size());
    const Result r = solve(c.m);
    EXPECT_EQ(r.rotations, 0) << c.name;
    EXPECT_TRUE(r.converged) << c.name;
    for (int p = 0; p < n; ++p) {
      EXPECT_EQ(bits(r.values[p]), bits(c.m[p][p])) << c.name;
      for (int q = 0; q < n; ++q) {
        // solve() filled the vectors with 42, so an exact identity shows that the solver sets it
        // up even when it rotates nothing.
        EXPECT_EQ(r.vectors(p, q), p == q ? 1.0 : 0.0) << c.name << " " << p << "," << q;
        EXPECT_EQ(bits(r.matrix(p, q)), bits(c.m[p][q])) << c.name;
      }
    }
  }
}

TEST(Jacobi, TwoByTwoExample) {
  const Rows m = {{2.0, 1.0}, {1.0, 2.0}};
  const Result r = solve(m);
  // theta = 0, so t = 1 and c = s = 1/sqrt(2).
  const double c = 1.0 / std::sqrt(1.0 * 1.0 + 1.0);
  const double s = 1.0 * c;
  const double tau = s / (1.0 + c);
  EXPECT_EQ(r.rotations, 1);
  // The rotation moves t * 1.0 = 1 from the first diagonal element to the second: 2 - 1 = 1 and 2
  // + 1 = 3.
  EXPECT_EQ(r.values[0], 1.0);
  EXPECT_EQ(r.values[1], 3.0);
  // These lines apply the rotation to the identity's rows (1, 0) and (0, 1) in unsimplified form,
  // because a shorter expression could round differently. With tau about 0.4142 the first gives 1
  // - 0.7071 * 0.4142 = 0.7071.
  EXPECT_EQ(bits(r.vectors(0, 0)), bits(1.0 - s * (1.0 * tau + 0.0)));
  EXPECT_EQ(bits(r.vectors(1, 0)), bits(0.0 - s * (0.0 * tau + 1.0)));
  EXPECT_EQ(bits(r.vectors(0, 1)), bits(0.0 + s * (1.0 - 0.0 * tau)));
  EXPECT_EQ(bits(r.vectors(1, 1)), bits(1.0 + s * (0.0 - 1.0 * tau)));
  const double h = std::sqrt(0.5);
  EXPECT_NEAR(r.vectors(0, 0), h, 1e-15);
  EXPECT_NEAR(r.vectors(1, 0), -h, 1e-15);
  EXPECT_NEAR(r.vectors(0, 1), h, 1e-15);
  EXPECT_NEAR(r.vectors(1, 1), h, 1e-15);
  // Upper triangle cleared; diagonal and lower triangle as given.
  EXPECT_EQ(bits(r.matrix(0, 1)), bits(0.0));
  EXPECT_EQ(r.matrix(0, 0), 2.0);
  EXPECT_EQ(r.matrix(1, 1), 2.0);
  EXPECT_EQ(r.matrix(1, 0), 1.0);
}

TEST(Jacobi, MatchesLiteralSweepsBitForBit) {
  const double rot[3][3] = {{0.36, 0.48, -0.8}, {-0.8, 0.6, 0.0}, {0.48, 0.64, 0.6}};
  const double rank2[3][3] = {{3.0, 1.0, 0.0}, {1.0, 2.0, 0.0}, {0.0, 0.0, 0.0}};
  const double equal[3][3] = {{5.0, 0.0, 0.0}, {0.0, 5.0, 0.0}, {0.0, 0.0, 5.0}};
  Rows nearly_diagonal = {{1.0, 1e-9, 2e-12}, {1e-9, 2.0, 3e-10}, {2e-12, 3e-10, 3.0}};
  Rows lower_garbage = dense(5, 3);
  for (int r = 1; r < 5; ++r) lower_garbage[r][0] = 1e6 * r;  // only the upper triangle counts
  const std::vector<std::pair<std::string, Rows>> cases = {
      {"dense 6", dense(6, 0)},           {"dense 6 scaled", dense(6, 4)},
      {"dense 3", dense(3, 1)},           {"dense 9", dense(9, 2)},
      {"lower garbage", lower_garbage},   {"nearly diagonal", nearly_diagonal},
      {"rotation block", correlation_block(rot)}, {"rank 2 block", correlation_block(rank2)},
      {"equal singular values", correlation_block(equal)},
  };
  int skips = 0;
  int late_sweeps = 0;
  for (const auto& [name, m] : cases) {
    const int n = static_cast<int>(m.size());
    const Reference ref(m);
    ASSERT_TRUE(ref.converged) << name;
    skips += ref.skips;
    // Skipping needs a sweep number above 4, so a case counts once it enters its fifth sweep, even
    // if that sweep just finds the triangle clear.
    if (ref.sweeps > 4) ++late_sweeps;
    const Result r = solve(m);
    EXPECT_TRUE(r.converged) << name;
    EXPECT_EQ(r.rotations, ref.rotations) << name;
    for (int p = 0; p < n; ++p) {
      EXPECT_EQ(bits(r.values[p]), bits(ref.d[p])) << name << " eigenvalue " << p;
      for (int q = 0; q < n; ++q) {
        EXPECT_EQ(bits(r.vectors(p, q)), bits(ref.v[p][q])) << name << " vector " << p << "," << q;
        // Converged: upper triangle exactly zero, the rest untouched.
        EXPECT_EQ(bits(r.matrix(p, q)), bits(q > p ? 0.0 : m[p][q])) << name << " matrix " << p << "," << q;
      }
    }
    // And the outputs are an eigen decomposition of the symmetric matrix.
    for (int k = 0; k < n; ++k) {
      for (int p = 0; p < n; ++p) {
        double av = 0.0;
        // Lower elements are taken from their mirror position above the diagonal, since the lower
        // garbage case is not symmetric as stored.
        for (int q = 0; q < n; ++q) av += (q >= p ? m[p][q] : m[q][p]) * r.vectors(q, k);
        EXPECT_NEAR(av, r.values[k] * r.vectors(p, k), 1e-9 * (1.0 + std::fabs(r.values[k]))) << name;
      }
    }
  }
  // The cases reach the late sweeps where small elements are cleared unrotated.
  EXPECT_GT(late_sweeps, 0);
  EXPECT_GT(skips, 0);
}

TEST(Jacobi, NonConvergenceIsReported) {
  // A not-a-number never compares equal to zero nor exceeds a threshold: no
  // sweep can finish the matrix.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Rows m = {{1.0, nan, 0.5}, {nan, 2.0, 0.0}, {0.5, 0.0, 3.0}};
  const Result r = solve(m);
  EXPECT_FALSE(r.converged);
  // Just the size is checked, as the eigenvalues of an unfinished run mean nothing.
  EXPECT_EQ(r.values.size(), 3u);
}

}  // namespace
}  // namespace quorlance::testing
