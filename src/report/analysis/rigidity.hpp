// The rigidity matrix of a label network and what the report takes from it:
// its rank (from singular values), the pseudo-inverse of K = R^T R kept to
// exactly that rank, the leverage of each distance, the linearized precision
// of each label and the labels that move in a free internal motion.
#pragma once

#include <Eigen/Core>
#include <cstdint>
#include <vector>

#include "report/analysis/geometry.hpp"
#include "report/readers/network_input.hpp"

namespace quorlance::report {

// Rows: the pairs `rows` (indices into net.pairs); columns: x, y, z of every
// label. The row of a pair holds w u at label a and -w u at label b, with u
// the unit vector from b to a in the configuration xyz and w its weight (1
// when `weights` is empty); a pair whose labels coincide gives a zero row.
// `transposed` builds the transpose directly.
Eigen::MatrixXd rigidity_matrix(const Network& net, const std::vector<int>& rows, const double* xyz,
                                const std::vector<double>& weights, bool transposed = false);

// The weights of the report's rows: 1 / sigma for a measured pair,
// 1 / hard_sigma (report.hpp) for a hard one.
std::vector<double> rigidity_weights(const Network& net, const std::vector<int>& rows, double hard_sigma);

// The configuration at which the rank is taken: every coordinate uniform in
// [-10, 10) Å from a fixed seed.
std::vector<double> rank_configuration(int labels, std::uint64_t seed = 0x9e3779b97f4a7c15ULL);

// Singular values, largest first. The matrix (at least as many rows as
// columns) is overwritten: it is reduced to bidiagonal form in place, and
// the values are the eigenvalues of the bidiagonal's Golub-Kahan
// tridiagonal form, so that no matrix of the size of the input is copied.
std::vector<double> singular_values_in_place(Eigen::MatrixXd& m);

// Singular values of the unit-weight rigidity matrix of `rows` at
// rank_configuration(), and the count above tolerance times the largest.
struct RankResult {
  int rank = 0;
  std::vector<double> singular_values;
};
RankResult rigidity_rank(const Network& net, const std::vector<int>& rows, double tolerance);

// K+ of K = R^T R kept to exactly `rank` directions, as K+ = G G^T, without
// forming K: R is factorized by Householder QR with column pivoting, R P =
// Q [T11 T12; 0 T22], T22 (the directions beyond the rank) is dropped, and
// G = P Z+ T11^-1 with Z = [I, T11^-1 T12]. The dropped block also gives the
// null space, P [-T11^-1 T12; I].
class RigidityInverse {
 public:
  // Factorizes R in its own storage; the factorization is released by truncate().
  explicit RigidityInverse(Eigen::MatrixXd r);
  void truncate(int rank);

  const Eigen::MatrixXd& g() const { return g_; }                  // columns x rank
  Eigen::MatrixXd& g_to_change() { return g_; }                    // e.g. to take directions out of K+
  const Eigen::MatrixXd& null_space() const { return null_space_; }  // columns x (columns - rank), orthonormal
  int rank() const { return static_cast<int>(g_.cols()); }

 private:
  Eigen::MatrixXd qr_;
  Eigen::VectorXi permutation_;
  Eigen::MatrixXd g_;
  Eigen::MatrixXd null_space_;
};

// The leverage r^T K+ r of the row of a pair (labels a, b, unit vector u, weight w).
double leverage(const Eigen::MatrixXd& g, int a, int b, const Vec3& u, double w);

// Per label, sqrt of the trace of its 3x3 block of P K+ P^T, where P takes
// away the rigid motion that best fits the displacement of the fit labels:
// the linearized precision with the frame fixed on the fit labels (Å).
std::vector<double> frame_fixed_precision(const Eigen::MatrixXd& g, const double* xyz, int labels,
                                          const std::vector<int>& fit);

// Labels outside the largest rigid cluster of the configuration, found from
// the null space: two labels are held together when their distance is
// implied (its row is orthogonal to every null vector), and a rigid cluster
// is a largest set of labels held together pairwise. When several are
// equally large, a label is rigid only if it is in every one of them.
std::vector<bool> flexible_labels(const Eigen::MatrixXd& null_space, const double* xyz, int labels);

}  // namespace quorlance::report
