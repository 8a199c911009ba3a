/*
 * Builds the matrix whose rows say how a pair's distance reacts to small moves of its two labels,
 * and derives rank, precision and free motion from it. Column 3 * label + axis is the numbering
 * shared by that matrix, the rows of G and the rows of the null space. rigidity_rank judges the
 * rank at a random configuration. RigidityInverse factorizes such a matrix and holds G and the
 * null space once truncate() has been given a rank. leverage and frame_fixed_precision read G,
 * while flexible_labels turns the null space into a graph of fixed distances and searches it for
 * cliques.
 */
#include "report/analysis/rigidity.hpp"

#include <Eigen/Dense>
#include <Eigen/Eigenvalues>
#include <Eigen/SVD>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

namespace quorlance::report {

namespace {

bool unit_vector(const double* xyz, int a, int b, Vec3& u) {
  const double d[3] = {xyz[3 * a] - xyz[3 * b], xyz[3 * a + 1] - xyz[3 * b + 1], xyz[3 * a + 2] - xyz[3 * b + 2]};
  const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  // Written as a negation so that a NaN length is refused along with zero; u is then left unset,
  // so callers must test the result.
  if (!(len > 0.0)) return false;
  u = {d[0] / len, d[1] / len, d[2] / len};
  return true;
}

// Integer arithmetic modulo 2^64 only, so a seed gives the same sequence on any platform.
std::uint64_t split_mix(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

Eigen::Matrix<double, 3, 6> rigid_motions(const double* p) {
  // Columns: translations, then rotations w x p (= -[p]x w).
  Eigen::Matrix<double, 3, 6> t;
  // Times (t, w) this gives t + w x p: w = (0, 0, 1) at p = (1, 0, 0) moves the point by (0, 1,
  // 0).
  t << 1, 0, 0, 0, p[2], -p[1],  //
      0, 1, 0, -p[2], 0, p[0],   //
      0, 0, 1, p[1], -p[0], 0;
  return t;
}

// Sets of labels as bit masks.
using Mask = std::vector<std::uint64_t>;
// Label i is bit i % 64 of word i / 64: label 70 is bit 6 of word 1.
bool has(const Mask& m, std::size_t i) { return (m[i / 64] >> (i % 64)) & 1u; }
void put(Mask& m, std::size_t i) { m[i / 64] |= std::uint64_t{1} << (i % 64); }
std::size_t count(const Mask& m) {
  std::size_t c = 0;
  for (std::uint64_t w : m) c += static_cast<std::size_t>(__builtin_popcountll(w));
  return c;
}
Mask both(const Mask& a, const Mask& b) {
  Mask c(a.size());
  for (std::size_t k = 0; k < a.size(); ++k) c[k] = a[k] & b[k];
  return c;
}

// Bron-Kerbosch with a pivot, in label order: every maximal clique of the
// graph, of which the largest are kept as their size and their
// intersection. Stops after `budget` cliques (then the intersection is over
// those found, still in a fixed order).
struct CliqueSearch {
  const std::vector<Mask>& adjacent;
  std::size_t n;
  long budget;
  std::size_t largest = 0;
  Mask common;

  // A larger clique restarts the intersection, an equal one narrows it and a smaller one is
  // ignored: {0,1,2} followed by {1,2,3} leaves {1,2}.
  void found(const Mask& r) {
    const std::size_t size = count(r);
    if (size > largest) {
      largest = size;
      common = r;
    } else if (size == largest) {
      common = both(common, r);
    }
  }
  // r is the clique so far, p the labels that can still join it, and x those that could but were
  // already tried. p and x are copies because the loop changes them; r is shared and restored
  // after each branch.
  void extend(Mask& r, Mask p, Mask x) {
    if (budget <= 0) return;
    if (count(p) == 0) {
      // A label left in x could still enlarge r, so r is not maximal and is not counted.
      if (count(x) == 0) {
        --budget;
        found(r);
      }
      return;
    }
    // The pivot: the vertex of P or X with most neighbours in P.
    std::size_t pivot = n, most = 0;
    for (std::size_t u = 0; u < n; ++u) {
      if (!has(p, u) && !has(x, u)) continue;
      const std::size_t c = count(both(p, adjacent[u]));
      if (pivot == n || c > most) {
        pivot = u;
        most = c;
      }
    }
    for (std::size_t v = 0; v < n; ++v) {
      // A maximal clique holds the pivot or some label not adjacent to it, so the pivot's
      // neighbours need no branch here. The pivot is not its own neighbour and is therefore kept.
      if (!has(p, v) || has(adjacent[pivot], v)) continue;
      put(r, v);
      extend(r, both(p, adjacent[v]), both(x, adjacent[v]));
      r[v / 64] &= ~(std::uint64_t{1} << (v % 64));
      // Moving v from p to x keeps later branches from reporting the cliques that contain v again.
      p[v / 64] &= ~(std::uint64_t{1} << (v % 64));
      put(x, v);
    }
  }
};

// The labels rigid with the largest rigid cluster whichever it is: in every
// largest set of labels whose distances are all implied. On a tie (two
// triangles hinged on an edge) only the shared labels qualify, so that the
// answer does not depend on the order of the labels.
std::vector<int> in_every_largest_clique(const std::vector<std::vector<char>>& implied) {
  const std::size_t n = implied.size();
  const std::size_t words = (n + 63) / 64;
  std::vector<Mask> adjacent(n, Mask(words, 0));
  for (std::size_t a = 0; a < n; ++a) {
    for (std::size_t b = 0; b < n; ++b) {
      if (a != b && implied[a][b]) put(adjacent[a], b);
    }
  }
  // With two or more labels and no implied pair, each label is a clique of one and the
  // intersection comes out empty.
  CliqueSearch search{adjacent, n, 100000, 0, Mask(words, 0)};
  Mask r(words, 0), p(words, 0), x(words, 0);
  for (std::size_t i = 0; i < n; ++i) put(p, i);
  search.extend(r, p, x);
  std::vector<int> members;
  for (std::size_t i = 0; i < n; ++i) {
    if (has(search.common, i)) members.push_back(static_cast<int>(i));
  }
  return members;
}

}  // namespace

Eigen::MatrixXd rigidity_matrix(const Network& net, const std::vector<int>& rows, const double* xyz,
                                const std::vector<double>& weights, bool transposed) {
  const auto m = static_cast<Eigen::Index>(rows.size());
  const auto n = static_cast<Eigen::Index>(3 * net.labels.size());
  Eigen::MatrixXd r = transposed ? Eigen::MatrixXd::Zero(n, m) : Eigen::MatrixXd::Zero(m, n);
  for (Eigen::Index i = 0; i < m; ++i) {
    const Pair& p = net.pairs[static_cast<std::size_t>(rows[static_cast<std::size_t>(i)])];
    Vec3 u;
    // A skipped pair leaves zeros instead of closing the gap, so row i still belongs to rows[i]
    // and weights[i].
    if (p.a == p.b || !unit_vector(xyz, p.a, p.b, u)) continue;
    const double w = weights.empty() ? 1.0 : weights[static_cast<std::size_t>(i)];
    for (int k = 0; k < 3; ++k) {
      const double v = w * u[static_cast<std::size_t>(k)];
      if (transposed) {
        // The opposite signs cancel when both labels move alike, so a common translation leaves
        // the row's product at zero.
        r(3 * p.a + k, i) = v;
        r(3 * p.b + k, i) = -v;
      } else {
        r(i, 3 * p.a + k) = v;
        r(i, 3 * p.b + k) = -v;
      }
    }
  }
  return r;
}

std::vector<double> rigidity_weights(const Network& net, const std::vector<int>& rows, double hard_sigma) {
  std::vector<double> w;
  w.reserve(rows.size());
  for (int p : rows) {
    const double sigma = net.pairs[static_cast<std::size_t>(p)].sigma;
    // A sigma of 0.5 gives weight 2; zero, negative and NaN sigmas fall to hard_sigma, which must
    // itself be positive.
    w.push_back(1.0 / (sigma > 0.0 ? sigma : hard_sigma));
  }
  return w;
}

std::vector<double> rank_configuration(int labels, std::uint64_t seed) {
  std::vector<double> xyz(static_cast<std::size_t>(labels) * 3);
  std::uint64_t state = seed;
  // The top 53 bits fill a double's mantissa exactly, giving a value in [0, 1) before scaling: 0
  // maps to -10 and one half to 0.
  for (double& v : xyz) v = 20.0 * (static_cast<double>(split_mix(state) >> 11) * 0x1.0p-53) - 10.0;
  return xyz;
}

std::vector<double> singular_values_in_place(Eigen::MatrixXd& m) {
  const Eigen::Index k = m.cols();
  if (k == 0 || m.rows() == 0) return {};
  Eigen::internal::UpperBidiagonalization<Eigen::MatrixXd>::BidiagonalType bidiagonal(k, k);
  Eigen::internal::upperbidiagonalization_inplace_blocked(m, bidiagonal);
  // The 2k x 2k tridiagonal with zero diagonal and off-diagonal d1 e1 d2 e2 ...
  // has the eigenvalues +-s: the singular values without squaring anything.
  Eigen::VectorXd diagonal = Eigen::VectorXd::Zero(2 * k);
  Eigen::VectorXd off(2 * k - 1);
  for (Eigen::Index i = 0; i < k; ++i) {
    off(2 * i) = bidiagonal.template diagonal<0>()(i);
    // The last column has no superdiagonal entry. For k = 2 the off-diagonal is d1, e1, d2 of a 4
    // x 4 matrix.
    if (i + 1 < k) off(2 * i + 1) = bidiagonal.template diagonal<1>()(i);
  }
  Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver;
  solver.computeFromTridiagonal(diagonal, off, Eigen::EigenvaluesOnly);
  const Eigen::VectorXd& values = solver.eigenvalues();  // ascending
  std::vector<double> s(static_cast<std::size_t>(k));
  // The upper half of the ascending values holds the +s, read from the end: indices 3 and 2 for k
  // = 2. Rounding can push a zero value slightly negative, hence the clamp.
  for (Eigen::Index i = 0; i < k; ++i) s[static_cast<std::size_t>(i)] = std::max(values(2 * k - 1 - i), 0.0);
  return s;
}

RankResult rigidity_rank(const Network& net, const std::vector<int>& rows, double tolerance) {
  RankResult result;
  if (rows.empty()) return result;
  // Labels in special positions, such as on one line, can lower the rank; random ones give the
  // rank that the choice of pairs itself allows.
  const std::vector<double> xyz = rank_configuration(static_cast<int>(net.labels.size()));
  // Keeps at least as many rows as columns, as singular_values_in_place needs; transposing does
  // not change the singular values. 10 labels and 20 pairs give 30 x 20.
  const bool transposed = rows.size() < 3 * net.labels.size();
  Eigen::MatrixXd r = rigidity_matrix(net, rows, xyz.data(), {}, transposed);
  result.singular_values = singular_values_in_place(r);
  const double largest = result.singular_values.empty() ? 0.0 : result.singular_values.front();
  for (double s : result.singular_values) {
    // The comparison is strict, so an all-zero matrix gets rank 0.
    if (s > tolerance * largest) ++result.rank;
  }
  return result;
}

RigidityInverse::RigidityInverse(Eigen::MatrixXd r) : qr_(std::move(r)) {
  // The Ref makes the decomposition work inside qr_, so the triangular factor outlives this local
  // object. Q is not needed later, because it cancels in R^T R.
  const Eigen::ColPivHouseholderQR<Eigen::Ref<Eigen::MatrixXd>> qr(qr_);
  permutation_ = qr.colsPermutation().indices();
}

// Call it once, since it releases the factorization. The rank must not exceed the numerical rank
// of R, because the solves divide by the diagonal of T11.
void RigidityInverse::truncate(int rank) {
  const Eigen::Index n = qr_.cols();
  const Eigen::Index r = std::clamp<Eigen::Index>(rank, 0, std::min(qr_.rows(), n));
  const Eigen::Index q = n - r;
  Eigen::MatrixXd f;  // T11^-1 T12
  Eigen::MatrixXd y;  // T11^-1, then (I + F F^T)^-1 T11^-1
  if (r > 0) {
    // Only the upper triangle is read, as Householder vectors lie below it. This is a view into
    // qr_, so both solves must come before qr_ is released.
    const auto t11 = qr_.topLeftCorner(r, r).triangularView<Eigen::Upper>();
    f = qr_.block(0, r, r, q);
    t11.solveInPlace(f);
    y = Eigen::MatrixXd::Identity(r, r);
    t11.solveInPlace(y);
  }
  qr_ = Eigen::MatrixXd();
  Eigen::MatrixXd fty;  // F^T Y: the rows of G beyond the rank
  if (q > 0 && r > 0) {
    // By the Woodbury identity (I + F F^T)^-1 = I - F (I + F^T F)^-1 F^T, the system solved is q x
    // q, not r x r. It is positive definite for any F, which Cholesky requires.
    const Eigen::MatrixXd c =
        (Eigen::MatrixXd::Identity(q, q) + f.transpose() * f).llt().solve(Eigen::MatrixXd::Identity(q, q));
    const Eigen::MatrixXd ftx = f.transpose() * y;
    y.noalias() -= f * (c * ftx);
    fty = f.transpose() * y;
  }
  g_.resize(n, r);
  // Undoes the pivoting: position j goes back to its original column, so that G can be read by
  // label again.
  for (Eigen::Index j = 0; j < r; ++j) g_.row(permutation_(j)) = y.row(j);
  for (Eigen::Index k = 0; k < q && r > 0; ++k) g_.row(permutation_(r + k)) = fty.row(k);
  y = Eigen::MatrixXd();

  // [I, F] times [-F; I] is zero, so these columns span the null space; the identity block keeps
  // them independent. At rank 0 they span the whole space.
  Eigen::MatrixXd basis = Eigen::MatrixXd::Zero(n, q);
  for (Eigen::Index j = 0; j < r; ++j) basis.row(permutation_(j)) = -f.row(j);
  for (Eigen::Index k = 0; k < q; ++k) basis(permutation_(r + k), k) = 1.0;
  if (q > 0) {
    const Eigen::HouseholderQR<Eigen::MatrixXd> orth(basis);
    null_space_ = orth.householderQ() * Eigen::MatrixXd::Identity(n, q);
  } else {
    null_space_.resize(n, 0);
  }
}

double leverage(const Eigen::MatrixXd& g, int a, int b, const Vec3& u, double w) {
  if (g.cols() == 0) return 0.0;
  const Eigen::Vector3d v(u[0], u[1], u[2]);
  // This is G^T r, whose squared length is r^T G G^T r. The row r is zero outside two labels, so
  // six rows of G suffice.
  const Eigen::VectorXd x = w * (g.middleRows(3 * a, 3).transpose() * v - g.middleRows(3 * b, 3).transpose() * v);
  return x.squaredNorm();
}

std::vector<double> frame_fixed_precision(const Eigen::MatrixXd& g, const double* xyz, int labels,
                                          const std::vector<int>& fit) {
  std::vector<double> out(static_cast<std::size_t>(labels), 0.0);
  const Eigen::Index r = g.cols();
  if (r == 0 || fit.empty()) return out;
  // Rotating about the centroid of the fit labels uncouples rotations from translations in the
  // normal matrix m.
  Eigen::Vector3d c = Eigen::Vector3d::Zero();
  for (int l : fit) c += Eigen::Vector3d(xyz[3 * l], xyz[3 * l + 1], xyz[3 * l + 2]);
  c /= static_cast<double>(fit.size());
  auto motions = [&](int l) {
    const double p[3] = {xyz[3 * l] - c(0), xyz[3 * l + 1] - c(1), xyz[3 * l + 2] - c(2)};
    return rigid_motions(p);
  };
  Eigen::Matrix<double, 6, 6> m = Eigen::Matrix<double, 6, 6>::Zero();
  Eigen::MatrixXd b = Eigen::MatrixXd::Zero(6, r);
  for (int l : fit) {
    const Eigen::Matrix<double, 3, 6> t = motions(l);
    m.noalias() += t.transpose() * t;
    b.noalias() += t.transpose() * g.middleRows(3 * l, 3);
  }
  // The least-squares rigid motion of the fit labels, for every column of G.
  const Eigen::MatrixXd w = m.completeOrthogonalDecomposition().solve(b);
  for (int l = 0; l < labels; ++l) {
    const Eigen::MatrixXd e = g.middleRows(3 * l, 3) - motions(l) * w;
    // The columns of G are displacements with K+ = G G^T, so the squared norm of what remains is
    // the trace of the label's 3 x 3 block.
    out[static_cast<std::size_t>(l)] = std::sqrt(e.squaredNorm());
  }
  return out;
}

std::vector<bool> flexible_labels(const Eigen::MatrixXd& null_space, const double* xyz, int labels) {
  const auto n = static_cast<std::size_t>(labels);
  std::vector<std::vector<char>> implied(n, std::vector<char>(n, 0));
  for (int l = 0; l < labels; ++l) {
    for (int k = l + 1; k < labels; ++k) {
      Vec3 u;
      // Coincident labels have no direction to test and stay unlinked.
      if (!unit_vector(xyz, l, k, u)) continue;
      const Eigen::Vector3d v(u[0], u[1], u[2]);
      const Eigen::VectorXd x =
          null_space.middleRows(3 * l, 3).transpose() * v - null_space.middleRows(3 * k, 3).transpose() * v;
      // The row has norm sqrt(2); its part outside the row space of R.
      if (x.norm() <= 1e-6) {
        implied[static_cast<std::size_t>(l)][static_cast<std::size_t>(k)] = 1;
        implied[static_cast<std::size_t>(k)][static_cast<std::size_t>(l)] = 1;
      }
    }
  }
  const std::vector<int> members = in_every_largest_clique(implied);
  std::vector<bool> flexible(n, true);
  for (int m : members) flexible[static_cast<std::size_t>(m)] = false;
  return flexible;
}

}  // namespace quorlance::report
