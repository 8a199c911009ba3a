#include "report/analysis/suggest.hpp"

#include <Eigen/Dense>
#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <numeric>
#include <set>
#include <utility>

#include "quorlance/core/c_locale.hpp"
#include "report/analysis/parallel.hpp"
#include "report/analysis/rigidity.hpp"
#include "report/analysis/statistics.hpp"

namespace quorlance::report {

const char* name(SuggestRule rule) {
  switch (rule) {
    case SuggestRule::free_motion: return "free-motion";
    case SuggestRule::disagreement: return "disagreement";
    case SuggestRule::linearized: return "linearized";
  }
  return "";
}

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
// Column blocks of the dense products: fixed, so that the sums do not depend
// on the number of threads.
constexpr Eigen::Index block_width = 64;

std::size_t at(int i) { return static_cast<std::size_t>(i); }

double distance(const double* xyz, int a, int b) {
  const double dx = xyz[3 * a] - xyz[3 * b];
  const double dy = xyz[3 * a + 1] - xyz[3 * b + 1];
  const double dz = xyz[3 * a + 2] - xyz[3 * b + 2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

Eigen::Vector3d unit(const double* xyz, int a, int b) {
  Eigen::Vector3d d(xyz[3 * a] - xyz[3 * b], xyz[3 * a + 1] - xyz[3 * b + 1], xyz[3 * a + 2] - xyz[3 * b + 2]);
  const double len = d.norm();
  return len > 0.0 ? Eigen::Vector3d(d / len) : Eigen::Vector3d::Zero();
}

int block_count(Eigen::Index n) { return static_cast<int>((n + block_width - 1) / block_width); }

void mirror_lower(Eigen::MatrixXd& m) {
  for (Eigen::Index j = 1; j < m.cols(); ++j) {
    for (Eigen::Index i = 0; i < j; ++i) m(i, j) = m(j, i);
  }
}

// The lower triangle of an n x n product, tile by tile: tile(i, j, h, w)
// fills the block at rows i, columns j. Tiles of a fixed size keep every sum
// the same whatever the number of threads, and keep the product's packing
// buffers small: a thread working on a whole column block packs a panel of
// megabytes, and fifteen of them at once doubled the peak memory.
template <class Tile>
void lower_tiles(Eigen::Index n, int threads, const Tile& tile) {
  const int blocks = block_count(n);
  std::vector<std::pair<int, int>> tiles;
  for (int j = 0; j < blocks; ++j) {
    for (int i = j; i < blocks; ++i) tiles.push_back({i, j});
  }
  parallel_for(static_cast<int>(tiles.size()), threads, [&](int t) {
    const Eigen::Index i = tiles[at(t)].first * block_width, j = tiles[at(t)].second * block_width;
    tile(i, j, std::min(block_width, n - i), std::min(block_width, n - j));
  });
}

// A^T A for A with n columns.
Eigen::MatrixXd gram_of_columns(const Eigen::MatrixXd& a, int threads) {
  const Eigen::Index n = a.cols();
  Eigen::MatrixXd out(n, n);
  lower_tiles(n, threads, [&](Eigen::Index i, Eigen::Index j, Eigen::Index h, Eigen::Index w) {
    out.block(i, j, h, w).noalias() = a.middleCols(i, h).transpose() * a.middleCols(j, w);
  });
  mirror_lower(out);
  return out;
}

// G G^T for G with n rows.
Eigen::MatrixXd gram_of_rows(const Eigen::MatrixXd& g, int threads) {
  const Eigen::Index n = g.rows();
  Eigen::MatrixXd out(n, n);
  lower_tiles(n, threads, [&](Eigen::Index i, Eigen::Index j, Eigen::Index h, Eigen::Index w) {
    out.block(i, j, h, w).noalias() = g.middleRows(i, h) * g.middleRows(j, w).transpose();
  });
  mirror_lower(out);
  return out;
}

Eigen::Matrix<double, 3, 6> rigid_motions(const double* p) {
  Eigen::Matrix<double, 3, 6> t;
  t << 1, 0, 0, 0, p[2], -p[1],  //
      0, 1, 0, -p[2], 0, p[0],   //
      0, 0, 1, p[1], -p[0], 0;
  return t;
}

// K+ of a rigid network from K = R^T R assembled from the rows: the six
// rigid motions U at the configuration are exactly its null space, so
// K+ = (K + U U^T)^-1 - U U^T. Forming K squares the condition of R, which
// a prediction can afford; the Cholesky factor and the products run in
// fixed blocks on all threads, a fraction of the cost of a pivoted QR of R.
// Returns false when K + U U^T is not safely positive definite.
bool rigid_pseudo_inverse(const Network& net, const std::vector<int>& rows, const std::vector<double>& weights,
                          const double* xyz, int threads, Eigen::MatrixXd& kp, Eigen::MatrixXd& u) {
  const int labels = static_cast<int>(net.labels.size());
  const Eigen::Index n = 3 * labels;
  Eigen::MatrixXd t(n, 6);
  Eigen::Vector3d c = Eigen::Vector3d::Zero();
  for (int l = 0; l < labels; ++l) c += Eigen::Vector3d(xyz[3 * l], xyz[3 * l + 1], xyz[3 * l + 2]);
  c /= labels;
  for (int l = 0; l < labels; ++l) {
    const double p[3] = {xyz[3 * l] - c(0), xyz[3 * l + 1] - c(1), xyz[3 * l + 2] - c(2)};
    t.middleRows(3 * l, 3) = rigid_motions(p);
  }
  const Eigen::HouseholderQR<Eigen::MatrixXd> qr(t);
  const Eigen::VectorXd diag = qr.matrixQR().diagonal().cwiseAbs();
  if (!(diag.minCoeff() > 1e-9 * diag.maxCoeff())) return false;  // labels on one line
  u = qr.householderQ() * Eigen::MatrixXd::Identity(n, 6);

  Eigen::MatrixXd k = u * u.transpose();
  double largest = 0.0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Pair& p = net.pairs[at(rows[i])];
    if (p.a == p.b) continue;
    const Eigen::Vector3d e = unit(xyz, p.a, p.b);
    const double w2 = weights[i] * weights[i];
    const Eigen::Matrix3d b = w2 * e * e.transpose();
    k.block<3, 3>(3 * p.a, 3 * p.a) += b;
    k.block<3, 3>(3 * p.b, 3 * p.b) += b;
    k.block<3, 3>(3 * p.a, 3 * p.b) -= b;
    k.block<3, 3>(3 * p.b, 3 * p.a) -= b;
    largest = std::max(largest, w2);
  }
  // Factorized in place: the factor takes the storage of K.
  Eigen::LLT<Eigen::Ref<Eigen::MatrixXd>> llt(k);
  if (llt.info() != Eigen::Success) return false;
  // The factor's smallest pivot against the largest weight: a nearly
  // singular K (a best model in a degenerate shape) goes to the pivoted QR.
  const Eigen::VectorXd pivots = k.diagonal();
  if (!(pivots.minCoeff() * pivots.minCoeff() > 1e-12 * std::max(1.0, largest))) return false;
  // X = L^-1 by column blocks; (K + U U^T)^-1 = X^T X.
  Eigen::MatrixXd x = Eigen::MatrixXd::Zero(n, n);
  parallel_for(block_count(n), threads, [&](int b) {
    const Eigen::Index j = b * block_width, w = std::min(block_width, n - j);
    auto xb = x.block(j, j, n - j, w);
    xb.setIdentity();
    k.block(j, j, n - j, n - j).triangularView<Eigen::Lower>().solveInPlace(xb);
  });
  k = Eigen::MatrixXd();
  kp.resize(n, n);
  // X is lower triangular: the rows above i hold nothing in columns i on.
  lower_tiles(n, threads, [&](Eigen::Index i, Eigen::Index j, Eigen::Index h, Eigen::Index w) {
    kp.block(i, j, h, w).noalias() = x.block(i, i, n - i, h).transpose() * x.block(i, j, n - i, w);
  });
  mirror_lower(kp);
  kp.noalias() -= u * u.transpose();
  return true;
}

// Indices of the models sorted by chi2, lower index on ties.
std::vector<int> by_chi2(const Report& r, bool good_only) {
  std::vector<int> order;
  for (std::size_t m = 0; m < r.models.size(); ++m) {
    if (!good_only || r.models[m].good) order.push_back(static_cast<int>(m));
  }
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return r.models[at(a)].chi2 < r.models[at(b)].chi2; });
  return order;
}

struct Candidate {
  int a, b;
  double d;  // in the best model
  Eigen::Vector3d u;
};

// The first index of the largest value, a later one winning only by more
// than the tie margin; -1 when no value is finite.
int first_largest(const std::vector<double>& v) {
  int best = -1;
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (!std::isfinite(v[i])) continue;
    if (best < 0 || v[i] > v[at(best)] + tie_margin * std::max(1.0, std::fabs(v[at(best)]))) best = static_cast<int>(i);
  }
  return best;
}


// The largest eigenvalue of a symmetric positive semi-definite operator by
// power iteration (apply(x, y) sets y to the operator times x), within 1e-3,
// from a fixed quasi-random start of the given step: a part along every
// direction in any practical case, and the same figure on every run.
template <class Apply>
double power_iteration(Eigen::Index n, double step, Apply apply) {
  Eigen::VectorXd x(n), y(n);
  for (Eigen::Index i = 0; i < n; ++i) {
    const double t = step * static_cast<double>(i + 1);
    x(i) = 1.0 + (t - std::floor(t));
  }
  x.normalize();
  double lambda = 0.0;
  for (int it = 0; it < 100; ++it) {
    apply(x, y);
    const double next = x.dot(y);
    const double norm = y.norm();
    if (!(norm > 0.0)) return 0.0;
    x = y / norm;
    const bool settled = it > 0 && std::fabs(next - lambda) <= 1e-3 * std::fabs(next);
    lambda = next;
    if (settled) break;
  }
  return lambda;
}

}  // namespace

DesignState::DesignState(Eigen::MatrixXd kp, Eigen::MatrixXd null_space, const std::vector<double>& xyz,
                         const std::vector<int>& fit, int threads)
    : threads_(threads), kp_(std::move(kp)), null_(std::move(null_space)) {
  const Eigen::Index n = kp_.rows();
  const int labels = static_cast<int>(n / 3);
  Eigen::Vector3d c = Eigen::Vector3d::Zero();
  for (int l : fit) c += Eigen::Vector3d(xyz[at(3 * l)], xyz[at(3 * l + 1)], xyz[at(3 * l + 2)]);
  if (!fit.empty()) c /= static_cast<double>(fit.size());
  motions_.resize(n, 6);
  Eigen::MatrixXd fit_motions = Eigen::MatrixXd::Zero(n, 6);
  Eigen::Matrix<double, 6, 6> m = Eigen::Matrix<double, 6, 6>::Zero();
  for (int l = 0; l < labels; ++l) {
    const double p[3] = {xyz[at(3 * l)] - c(0), xyz[at(3 * l + 1)] - c(1), xyz[at(3 * l + 2)] - c(2)};
    motions_.middleRows(3 * l, 3) = rigid_motions(p);
  }
  for (int l : fit) {
    fit_motions.middleRows(3 * l, 3) = motions_.middleRows(3 * l, 3);
    m.noalias() += motions_.middleRows(3 * l, 3).transpose() * motions_.middleRows(3 * l, 3);
  }
  // The least-squares rigid motion of the fit labels, as the label table takes it.
  frame_solve_ = m.completeOrthogonalDecomposition().pseudoInverse() * fit_motions.transpose();

  c_ = kp_;
  c_.noalias() -= motions_ * (frame_solve_ * kp_);
  s_ = gram_of_columns(c_, threads_);
  // Per label, the trace of its block of P K+ P^T = C P^T = C - (C F^T) T^T.
  const Eigen::MatrixXd cf = c_ * frame_solve_.transpose();
  per_label_.assign(at(labels), 0.0);
  sum_ = 0.0;
  for (int l = 0; l < labels; ++l) {
    const double v = c_.block<3, 3>(3 * l, 3 * l).trace() -
                     (cf.middleRows(3 * l, 3) * motions_.middleRows(3 * l, 3).transpose()).trace();
    per_label_[at(l)] = std::max(v, 0.0);
    sum_ += per_label_[at(l)];
  }
  null_space_changed();
}

Eigen::VectorXd DesignState::frame_fixed(const Eigen::VectorXd& x) const {
  return x - motions_ * (frame_solve_ * x);
}

Eigen::MatrixXd DesignState::uncounted_zeroed(const Eigen::MatrixXd& m) const {
  Eigen::MatrixXd out = m;
  for (std::size_t l = 0; l < counted_.size(); ++l) {
    if (counted_[l] == 0) out.middleRows(static_cast<Eigen::Index>(3 * l), 3).setZero();
  }
  return out;
}

void DesignState::null_space_changed() {
  pn_ = null_;
  if (pn_.cols() > 0) pn_.noalias() -= motions_ * (frame_solve_ * null_);
  if (counted_.empty()) {
    e_.noalias() = c_.transpose() * pn_;
    f_.noalias() = pn_.transpose() * pn_;
  } else {
    const Eigen::MatrixXd mpn = uncounted_zeroed(pn_);
    e_.noalias() = c_.transpose() * mpn;
    f_.noalias() = pn_.transpose() * mpn;
  }
}

void DesignState::count_only(const std::vector<char>& mask) {
  const bool all = std::all_of(mask.begin(), mask.end(), [](char c) { return c != 0; });
  if (all && counted_.empty()) return;
  counted_ = all ? std::vector<char>() : mask;
  if (counted_.empty()) {
    s_ = gram_of_columns(c_, threads_);
  } else {
    // S = (M C)^T (M C) from the counted rows only.
    std::vector<Eigen::Index> rows;
    for (std::size_t l = 0; l < counted_.size(); ++l) {
      if (counted_[l] == 0) continue;
      for (Eigen::Index k = 0; k < 3; ++k) rows.push_back(static_cast<Eigen::Index>(3 * l) + k);
    }
    Eigen::MatrixXd mc(static_cast<Eigen::Index>(rows.size()), c_.cols());
    for (std::size_t i = 0; i < rows.size(); ++i) mc.row(static_cast<Eigen::Index>(i)) = c_.row(rows[i]);
    s_ = gram_of_columns(mc, threads_);
  }
  sum_ = 0.0;
  for (std::size_t l = 0; l < per_label_.size(); ++l) {
    if (counted(static_cast<int>(l))) sum_ += per_label_[l];
  }
  null_space_changed();
}

double DesignState::largest_pseudo_inverse_eigenvalue() const {
  const Eigen::Index n = kp_.rows();
  if (n == 0) return 0.0;
  return power_iteration(n, 0.7548776662, [&](const Eigen::VectorXd& x, Eigen::VectorXd& y) {
    parallel_for(block_count(n), threads_, [&](int b) {
      const Eigen::Index j = b * block_width, w = std::min(block_width, n - j);
      y.segment(j, w).noalias() = kp_.middleRows(j, w) * x;
    });
  });
}

double DesignState::quad(const Eigen::MatrixXd& m, int a, int b, const Eigen::Vector3d& u) const {
  const Eigen::Matrix3d q = m.block<3, 3>(3 * a, 3 * a) - m.block<3, 3>(3 * a, 3 * b) -
                            m.block<3, 3>(3 * b, 3 * a) + m.block<3, 3>(3 * b, 3 * b);
  return u.dot(q * u);
}

Eigen::VectorXd DesignState::column_combination(const Eigen::MatrixXd& m, int a, int b,
                                                const Eigen::Vector3d& u) const {
  return m.middleCols(3 * a, 3) * u - m.middleCols(3 * b, 3) * u;
}

double DesignState::outside_row_space(int a, int b, const Eigen::Vector3d& u) const {
  if (null_.cols() == 0) return 0.0;
  return (null_.middleRows(3 * a, 3).transpose() * u - null_.middleRows(3 * b, 3).transpose() * u).norm();
}

double DesignState::sum_after(int a, int b, const Eigen::Vector3d& u, double w) const {
  const double w2 = w * w;
  const double beta = 1.0 + w2 * quad(kp_, a, b, u);
  if (outside_row_space(a, b, u) <= raises_rank_limit) return sum_ - w2 * quad(s_, a, b, u) / beta;
  // A row with a part h outside the row space (h = N z):
  // K+' = K+ - (k h^T + h k^T) / eta + beta h h^T / eta^2, k = K+ r, eta = |h|^2.
  const Eigen::VectorXd z =
      w * (null_.middleRows(3 * a, 3).transpose() * u - null_.middleRows(3 * b, 3).transpose() * u);
  const double eta = z.squaredNorm();
  const Eigen::VectorXd rte = w * (e_.middleRows(3 * a, 3).transpose() * u - e_.middleRows(3 * b, 3).transpose() * u);
  const double cross = rte.dot(z);          // (P k) . (P h)
  const double ph2 = z.dot(f_ * z);         // |P h|^2
  return sum_ - 2.0 * cross / eta + beta * ph2 / (eta * eta);
}

double DesignState::loss_if_removed(int a, int b, const Eigen::Vector3d& u, double w) const {
  const double h = w * w * quad(kp_, a, b, u);
  if (h >= unchecked_leverage) return inf;
  return w * w * quad(s_, a, b, u) / (1.0 - h);
}

void DesignState::low_rank_update(const Eigen::MatrixXd& uk, const Eigen::MatrixXd& vk) {
  // C' = C + U V^T, S' = C'^T M C' = S + V (U^T M C) + (C^T M U) V^T + V (U^T M U) V^T.
  Eigen::MatrixXd masked;
  const Eigen::MatrixXd& um = counted_.empty() ? uk : (masked = uncounted_zeroed(uk));
  const Eigen::MatrixXd ctu = c_.transpose() * um;
  const Eigen::MatrixXd utu = um.transpose() * um;
  const Eigen::MatrixXd v_utu = vk * utu;
  s_.noalias() += vk * ctu.transpose();
  s_.noalias() += ctu * vk.transpose();
  s_.noalias() += v_utu * vk.transpose();
  c_.noalias() += uk * vk.transpose();
  // P K+' P^T - P K+ P^T = U (P V)^T: its diagonal blocks.
  Eigen::MatrixXd pv(vk.rows(), vk.cols());
  for (Eigen::Index j = 0; j < vk.cols(); ++j) pv.col(j) = frame_fixed(vk.col(j));
  sum_ = 0.0;
  for (std::size_t l = 0; l < per_label_.size(); ++l) {
    const auto i = static_cast<Eigen::Index>(3 * l);
    per_label_[l] = std::max(per_label_[l] + (uk.middleRows(i, 3).cwiseProduct(pv.middleRows(i, 3))).sum(), 0.0);
    if (counted(static_cast<int>(l))) sum_ += per_label_[l];
  }
}

void DesignState::add(int a, int b, const Eigen::Vector3d& u, double w) {
  const Eigen::VectorXd k = w * column_combination(kp_, a, b, u);
  const Eigen::VectorXd p = w * column_combination(c_, a, b, u);
  const double beta = 1.0 + w * w * quad(kp_, a, b, u);
  if (outside_row_space(a, b, u) <= raises_rank_limit) {
    kp_.noalias() -= (k / beta) * k.transpose();
    low_rank_update(p, -k / beta);
    return;
  }
  const Eigen::VectorXd z =
      w * (null_.middleRows(3 * a, 3).transpose() * u - null_.middleRows(3 * b, 3).transpose() * u);
  const double eta = z.squaredNorm();
  const Eigen::VectorXd h = null_ * z;
  const Eigen::VectorXd v2 = -k / eta + (beta / (eta * eta)) * h;
  // K+' = K+ - (k h^T + h k^T) / eta + beta h h^T / eta^2.
  kp_.noalias() -= (k / eta) * h.transpose();
  kp_.noalias() -= (h / eta) * k.transpose();
  kp_.noalias() += (beta / (eta * eta) * h) * h.transpose();
  Eigen::MatrixXd uk(p.size(), 2), vk(p.size(), 2);
  uk.col(0) = p;
  uk.col(1) = pn_ * z;
  vk.col(0) = -h / eta;
  vk.col(1) = v2;
  low_rank_update(uk, vk);
  // The new null space: the old one without the direction z.
  const Eigen::HouseholderQR<Eigen::MatrixXd> qr(z);
  const Eigen::MatrixXd q = qr.householderQ() * Eigen::MatrixXd::Identity(z.size(), z.size());
  null_ = (null_ * q.rightCols(z.size() - 1)).eval();
  null_space_changed();
}

DesignState design_at(const Network& net, const std::vector<int>& rows, const std::vector<double>& weights,
                      const std::vector<double>& xyz, int rank, const std::vector<int>& fit, int threads) {
  const int labels = static_cast<int>(net.labels.size());
  if (labels >= 3 && rank == 3 * labels - 6) {
    Eigen::MatrixXd kp, u;
    if (rigid_pseudo_inverse(net, rows, weights, xyz.data(), threads, kp, u)) {
      return DesignState(std::move(kp), std::move(u), xyz, fit, threads);
    }
  }
  RigidityInverse inverse(rigidity_matrix(net, rows, xyz.data(), weights));
  inverse.truncate(rank);
  return DesignState(gram_of_rows(inverse.g(), threads), inverse.null_space(), xyz, fit, threads);
}

namespace {

// The Gaussian picture of the unmeasured distances over the judging models:
// their covariance, conditioned on every pick so far, kept as the rank-one
// corrections of the picks (the models' distances are recomputed on the fly).
class Disagreement {
 public:
  Disagreement(const std::vector<const double*>& models, const std::vector<Candidate>& candidates, double sigma,
               int threads)
      : models_(models), candidates_(candidates), sigma2_(sigma * sigma), threads_(threads) {
    const std::size_t n = candidates.size();
    mean_.assign(n, 0.0);
    variance_.assign(n, 0.0);
    const double count = static_cast<double>(models.size());
    parallel_for(static_cast<int>(n), threads, [&](int i) {
      const Candidate& c = candidates_[at(i)];
      double sum = 0.0;
      for (const double* m : models_) sum += distance(m, c.a, c.b);
      const double mean = sum / count;
      double sq = 0.0;
      for (const double* m : models_) {
        const double d = distance(m, c.a, c.b) - mean;
        sq += d * d;
      }
      mean_[at(i)] = mean;
      variance_[at(i)] = sq / count;
    }, 256);
  }

  // The conditional variance of every candidate.
  const std::vector<double>& variance() const { return variance_; }

  // Conditions on measuring candidate j with the assumed uncertainty.
  void condition(int j) {
    const Candidate& cj = candidates_[at(j)];
    std::vector<double> dj;
    for (const double* m : models_) dj.push_back(distance(m, cj.a, cj.b) - mean_[at(j)]);
    const double count = static_cast<double>(models_.size());
    std::vector<double> column(candidates_.size());
    parallel_for(static_cast<int>(candidates_.size()), threads_, [&](int i) {
      const Candidate& c = candidates_[at(i)];
      double sum = 0.0;
      for (std::size_t m = 0; m < models_.size(); ++m) sum += (distance(models_[m], c.a, c.b) - mean_[at(i)]) * dj[m];
      double cov = sum / count;
      for (std::size_t k = 0; k < columns_.size(); ++k) cov -= columns_[k][at(i)] * columns_[k][at(j)] / deltas_[k];
      column[at(i)] = cov;
    }, 256);
    const double delta = std::max(variance_[at(j)], 0.0) + sigma2_;
    for (std::size_t i = 0; i < column.size(); ++i) {
      variance_[i] = std::max(variance_[i] - column[i] * column[i] / delta, 0.0);
    }
    columns_.push_back(std::move(column));
    deltas_.push_back(delta);
  }

 private:
  const std::vector<const double*>& models_;
  const std::vector<Candidate>& candidates_;
  double sigma2_;
  int threads_;
  std::vector<double> mean_, variance_;
  std::vector<std::vector<double>> columns_;
  std::vector<double> deltas_;
};

// The median of the n values at v, which are reordered.
double median_in_place(double* v, std::size_t n) {
  if (n == 0) return nan;
  std::sort(v, v + n);
  const std::size_t h = n / 2;
  return n % 2 == 1 ? v[h] : 0.5 * (v[h - 1] + v[h]);
}

double median(std::vector<double> v) { return median_in_place(v.data(), v.size()); }

// At most disagreement_models of the models (sorted by chi2), evenly spaced
// in that order from the best: a picture of all of them, every basin in
// proportion, where the very best few may all sit in one.
std::vector<int> spread_sample(const std::vector<int>& sorted) {
  const std::size_t n = sorted.size(), k = at(disagreement_models);
  if (n <= k) return sorted;
  std::vector<int> out;
  for (std::size_t i = 0; i < k; ++i) out.push_back(sorted[i * n / k]);
  return out;
}

// The q-quantile of v, linear between the order statistics at q (n - 1);
// v is reordered.
double quantile(std::vector<double>& v, double q) {
  const double pos = q * static_cast<double>(v.size() - 1);
  const auto k = static_cast<std::size_t>(std::floor(pos));
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
  const double lo = v[k];
  const double frac = pos - static_cast<double>(k);
  if (!(frac > 0.0) || k + 1 >= v.size()) return lo;
  const double hi = *std::min_element(v.begin() + static_cast<std::ptrdiff_t>(k + 1), v.end());
  return lo + frac * (hi - lo);
}

// Whether the quantiles of v at range_quantile and 1 - range_quantile lie in
// [lo, hi] and its median above 0, as quantile() would tell, mostly by
// counting: only when an order statistic next to a quantile sits on the
// wrong side of a bound does the quantile itself decide. v is reordered.
bool in_range(std::vector<double>& v, double lo, double hi) {
  const std::size_t n = v.size();
  if (n == 0) return false;
  std::size_t below = 0, above = 0, positive = 0;
  for (const double x : v) {
    below += x < lo ? 1 : 0;
    above += x > hi ? 1 : 0;
    positive += x > 0.0 ? 1 : 0;
  }
  if (positive < n - n / 2) return false;  // the median is 0
  const auto k_lo = static_cast<std::size_t>(std::floor(range_quantile * static_cast<double>(n - 1)));
  const auto k_hi = static_cast<std::size_t>(std::floor((1.0 - range_quantile) * static_cast<double>(n - 1)));
  // v[i] < lo for the i < below of the sorted values; v[i] > hi for i >= n - above.
  if (below >= k_lo + 2 || n - above <= k_hi) return false;
  if (below == k_lo + 1 && !(quantile(v, range_quantile) >= lo)) return false;
  if (n - above == k_hi + 1 && !(quantile(v, 1.0 - range_quantile) <= hi)) return false;
  return true;
}

// The largest eigenvalue of K = sum over the rows of w^2 r r^T, by power
// iteration from a fixed start (the rows are cheap to apply).
double largest_eigenvalue(const Network& net, const std::vector<int>& rows, const std::vector<double>& weights,
                          const double* xyz, int labels) {
  const Eigen::Index n = 3 * labels;
  if (n == 0 || rows.empty()) return 0.0;
  std::vector<Eigen::Vector3d> units;
  for (int p : rows) units.push_back(unit(xyz, net.pairs[at(p)].a, net.pairs[at(p)].b));
  return power_iteration(n, 0.5698402910, [&](const Eigen::VectorXd& x, Eigen::VectorXd& y) {
    y.setZero();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const Pair& p = net.pairs[at(rows[i])];
      if (p.a == p.b) continue;
      const Eigen::Vector3d& u = units[i];
      const double w2 = weights[i] * weights[i];
      const double r = w2 * (u.dot(x.segment<3>(3 * p.a)) - u.dot(x.segment<3>(3 * p.b)));
      y.segment<3>(3 * p.a) += r * u;
      y.segment<3>(3 * p.b) -= r * u;
    }
  });
}

std::string one_decimal(double v) { return quorlance::fixed_text(v, 1); }
std::string two_decimals(double v) { return quorlance::fixed_text(v, 2); }
std::string general(double v) { return quorlance::general_text(v, 3); }

std::string picks_text(int from, int to) {  // 1-based, inclusive
  return from == to ? "pick " + std::to_string(from)
                    : "picks " + std::to_string(from) + (to == from + 1 ? " and " : "-") + std::to_string(to);
}

std::string label_list(const Network& net, const std::vector<int>& labels) {
  std::string s;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    if (i > 0) s += i + 1 == labels.size() ? " and " : ", ";
    s += std::to_string(net.labels[at(labels[i])].number);
  }
  return s;
}

}  // namespace

Suggestions suggest_pairs(const Network& net, const std::vector<Ensemble>& ensembles, const Report& report,
                          const SuggestOptions& options) {
  const auto start = std::chrono::steady_clock::now();
  const int threads = thread_count(options.threads);
  const int labels = static_cast<int>(net.labels.size());
  Suggestions out;
  out.requested = options.count;
  out.good_models = report.good_models;

  std::vector<const double*> models;
  for (const Ensemble& e : ensembles) {
    for (int m = 0; m < e.n_models; ++m) models.push_back(e.model(m));
  }
  const std::vector<double>& xyz = report.best_xyz;

  // The assumed uncertainty and the measurable range, from the measured pairs.
  std::vector<double> sigmas;
  double lo = inf, hi = -inf;
  for (const PairRow& p : report.pairs) {
    if (p.kind != PairKind::measured) continue;
    sigmas.push_back(p.sigma);
    lo = std::min(lo, p.distance);
    hi = std::max(hi, p.distance);
  }
  out.sigma_given = options.sigma_given;
  out.sigma = options.sigma_given ? options.sigma : sigmas.empty() ? 1.0 : median(sigmas);
  out.range_given = options.range_given;
  out.range_lo = options.range_given ? options.range_lo : sigmas.empty() ? 0.0 : lo;
  out.range_hi = options.range_given ? options.range_hi : sigmas.empty() ? inf : hi;

  // The design at the best model, with the report's rows and weights.
  std::vector<double> weights;
  for (int p : report.rigidity_rows) {
    const PairRow& row = report.pairs[at(p)];
    weights.push_back(1.0 / (row.kind == PairKind::measured ? row.sigma : hard_sigma));
  }
  std::vector<int> fit;
  for (int l = 0; l < labels; ++l) {
    if (net.labels[at(l)].fit) fit.push_back(l);
  }
  if (fit.size() < 3) {
    fit.resize(at(labels));
    std::iota(fit.begin(), fit.end(), 0);
  }
  DesignState state = design_at(net, report.rigidity_rows, weights, xyz, report.network.rank, fit, threads);
  // Labels that move in a free motion have no precision: the sums leave them out.
  std::vector<char> determined(at(labels), 1);
  if (state.null_dimension() > 6) {
    const std::vector<bool> flexible = flexible_labels(state.null_space(), xyz.data(), labels);
    for (int l = 0; l < labels; ++l) determined[at(l)] = flexible[at(l)] ? 0 : 1;
    state.count_only(determined);
  }
  out.determined_labels = static_cast<int>(std::count(determined.begin(), determined.end(), 1));
  out.left_out_labels = labels - out.determined_labels;
  out.sum_sigma_lin2 = state.sum_sigma_lin2();
  out.sum_sigma_lin2_final = out.sum_sigma_lin2;
  out.condition_number = largest_eigenvalue(net, report.rigidity_rows, weights, xyz.data(), labels) *
                         state.largest_pseudo_inverse_eigenvalue();
  out.near_singular = !(out.condition_number <= near_singular_condition);

  out.loss_if_dropped.assign(report.pairs.size(), nan);
  for (std::size_t p = 0; p < report.pairs.size(); ++p) {
    const PairRow& row = report.pairs[p];
    if (row.kind != PairKind::measured) continue;
    out.loss_if_dropped[p] = row.status == PairStatus::unchecked
                                 ? inf
                                 : state.loss_if_removed(row.a, row.b, unit(xyz.data(), row.a, row.b), 1.0 / row.sigma);
    // Withheld at a nearly singular model, but for the pairs nothing else holds.
    if (out.near_singular && std::isfinite(out.loss_if_dropped[p])) out.loss_if_dropped[p] = nan;
  }

  const Verdict verdict = report.verdict;
  if (verdict == Verdict::no_fit) {
    out.missed_pairs = report.missed_pairs;
    out.rule_text = "No model fits the data: resolve the misfit first (check the pairs most models miss, or run "
                    "more models); a suggestion made from models that miss their data would mislead.";
    out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return out;
  }
  out.made = true;

  // The models that judge: the good ones; without a degree of freedom every
  // model that reaches the data fits it exactly, so those that fit (which of
  // them fits "best" is rounding); else the best few.
  const std::vector<int> good = by_chi2(report, true);
  const std::vector<int> all = by_chi2(report, false);
  const int dof = report.network.dof;
  out.best_arbitrary = dof <= 0;
  std::vector<int> judging = spread_sample(good);
  if (static_cast<int>(judging.size()) < disagreement_min_models && dof <= 0) {
    out.judging_chi2 = chi2_limit(report.options.alpha, 1);
    std::vector<int> fitting;
    for (int m : all) {
      if (report.models[at(m)].chi2 <= out.judging_chi2) fitting.push_back(m);
    }
    judging = spread_sample(fitting);
    out.judging_fit = static_cast<int>(judging.size()) >= disagreement_min_models;
  }
  if (static_cast<int>(judging.size()) < disagreement_min_models) {
    out.judging_fit = false;
    judging.assign(all.begin(), all.begin() + std::min<std::ptrdiff_t>(all.size(), disagreement_min_models));
  }
  const std::vector<int>& expecting = good.empty() ? judging : good;
  std::vector<const double*> judging_models;
  for (int m : judging) judging_models.push_back(models[at(m)]);
  out.judging_models = static_cast<int>(judging.size());

  // Candidates: label pairs the network does not hold, in label-table order,
  // not both known, whose distance over the judging models is measurable.
  std::set<std::pair<int, int>> held;
  std::vector<std::vector<int>> partners(at(labels));
  for (const Pair& p : net.pairs) {
    if (p.a == p.b) continue;
    if (held.insert(std::minmax(p.a, p.b)).second) {
      partners[at(p.a)].push_back(p.b);
      partners[at(p.b)].push_back(p.a);
    }
  }
  std::vector<std::pair<int, int>> open;
  for (int a = 0; a < labels; ++a) {
    for (int b = a + 1; b < labels; ++b) {
      if (held.count({a, b}) != 0 || (net.labels[at(a)].known && net.labels[at(b)].known)) continue;
      open.push_back({a, b});
    }
  }
  out.candidates = static_cast<int>(open.size());
  std::vector<char> measurable(open.size(), 0);
  constexpr int pairs_per_task = 256;
  parallel_for(static_cast<int>((open.size() + pairs_per_task - 1) / pairs_per_task), threads, [&](int k) {
    std::vector<double> d(judging_models.size());
    const std::size_t end = std::min(open.size(), at(k + 1) * pairs_per_task);
    for (std::size_t i = at(k) * pairs_per_task; i < end; ++i) {
      for (std::size_t m = 0; m < judging_models.size(); ++m) d[m] = distance(judging_models[m], open[i].first, open[i].second);
      measurable[i] = in_range(d, out.range_lo, out.range_hi) ? 1 : 0;
    }
  });
  std::vector<Candidate> candidates;
  for (std::size_t i = 0; i < open.size(); ++i) {
    const auto [a, b] = open[i];
    const double d = distance(xyz.data(), a, b);
    if (measurable[i] == 0 || !(d > 0.0)) continue;
    candidates.push_back({a, b, d, unit(xyz.data(), a, b)});
  }
  out.in_range = static_cast<int>(candidates.size());

  // The models the linearized picks ask: the best (unless nearly singular),
  // then good models of its cluster evenly spaced, as many as the budget
  // allows; a model that is nearly singular itself, or more flexible than the
  // best, gets no vote.
  struct Voter {
    std::vector<double> xyz;
    DesignState state;
  };
  std::vector<Voter> voters;  // besides the best, whose state is `state`
  const int best_home = all.empty() ? 0 : report.models[at(all.front())].cluster;
  const bool best_votes = !out.near_singular;
  {
    const double cube = std::pow(3.0 * static_cast<double>(labels), 3);
    const int room = std::max(1, std::min(linearized_models, static_cast<int>(std::min(1e9, linearized_budget / cube))));
    // The good models of the best model's cluster when there are any: a
    // model that misses its data predicts for another network, one of
    // another basin for another arrangement (the disagreement picks are
    // there for those).
    const std::vector<int>& source = good.empty() ? judging : good;
    std::vector<int> kin;
    for (int m : source) {
      if (best_home == 0 || report.models[at(m)].cluster == best_home) kin.push_back(m);
    }
    const std::vector<int> pool = spread_sample(kin.empty() ? source : kin);
    std::vector<int> others;
    for (int m : pool) {
      if (all.empty() || m != all.front()) others.push_back(m);
    }
    const std::size_t wanted = std::min(at(room - 1), others.size());
    const std::size_t stride = static_cast<std::size_t>(3 * labels);
    for (std::size_t i = 0; i < wanted; ++i) {
      const double* m = models[at(others[i * others.size() / wanted])];
      std::vector<double> mx(m, m + stride);
      DesignState ms = design_at(net, report.rigidity_rows, weights, mx, report.network.rank, fit, threads);
      const bool same = ms.null_dimension() == state.null_dimension();
      if (same && out.left_out_labels > 0) ms.count_only(determined);
      const double condition = same ? largest_eigenvalue(net, report.rigidity_rows, weights, mx.data(), labels) *
                                          ms.largest_pseudo_inverse_eigenvalue()
                                    : inf;
      if (!(condition <= near_singular_condition)) {
        ++out.linearized_singular;
        continue;
      }
      voters.push_back({std::move(mx), std::move(ms)});
    }
    if (!best_votes) ++out.linearized_singular;
    out.linearized_voters = static_cast<int>(voters.size()) + (best_votes ? 1 : 0);
  }

  const bool alternatives = verdict == Verdict::ambiguous || verdict == Verdict::not_converged;
  // DETERMINED, yet two good models or more may still put a pair further
  // apart than a measurement would fail to notice (a label flipped within
  // the cluster): one pick for the largest such spread, gated as above, over
  // the good models alone.
  const bool determined_split = verdict == Verdict::determined && good.size() >= 2;
  out.disagreement_picks = alternatives        ? std::max(1, static_cast<int>(report.clusters.size()) - 1)
                           : determined_split ? 1
                                              : 0;
  const int free_motions = report.network.free_motions;

  std::vector<const double*> disagreeing_models = judging_models;
  if (determined_split) {
    disagreeing_models.clear();
    for (int m : spread_sample(good)) disagreeing_models.push_back(models[at(m)]);
  }
  std::unique_ptr<Disagreement> disagreement;
  if ((out.disagreement_picks > 0 || free_motions > 0 || out.linearized_voters == 0) && !candidates.empty() &&
      !disagreeing_models.empty()) {
    disagreement = std::make_unique<Disagreement>(disagreeing_models, candidates, out.sigma, threads);
  }
  std::vector<char> taken(candidates.size(), 0);
  bool free_phase = free_motions > 0;
  bool disagreeing = disagreement != nullptr && out.disagreement_picks > 0;
  // A linear prediction at a nearly singular model says nothing: with no
  // model left to vote, the picks go by the models' disagreement instead.
  const bool by_models = out.linearized_voters == 0 && disagreement != nullptr;
  const double switch_sd = switch_spread_sigmas * out.sigma;
  const double w = 1.0 / out.sigma;
  std::vector<double> value(candidates.size());
  const int n_candidates = static_cast<int>(candidates.size());
  std::vector<double> disagreement_sd;  // of the disagreement picks, in order
  int first_disagreement = 0;           // 1-based order of the first one

  // The largest conditioned variance among the candidates not taken, and where.
  auto largest_variance = [&](const std::vector<char>* raising) {
    const std::vector<double>& v = disagreement->variance();
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      value[i] = taken[i] || (raising != nullptr && (*raising)[i] == 0) ? nan : v[i];
    }
    return first_largest(value);
  };

  for (int pick = 0; pick < options.count; ++pick) {
    SuggestRule rule = SuggestRule::linearized;
    int chosen = -1;
    double gain = 0.0;
    if (free_phase && state.null_dimension() > 6) {
      // Of the pairs that remove a free motion, the one the models disagree on most.
      std::vector<char> raising(candidates.size(), 0);
      parallel_for(n_candidates, threads, [&](int i) {
        const Candidate& c = candidates[at(i)];
        raising[at(i)] = !taken[at(i)] && state.outside_row_space(c.a, c.b, c.u) > raises_rank_limit ? 1 : 0;
      }, 64);
      chosen = disagreement ? largest_variance(&raising) : -1;
      if (chosen >= 0) {
        rule = SuggestRule::free_motion;
        gain = 1.0;
      } else {
        out.range_blocks_free_motion = true;
        free_phase = false;
      }
    }
    if (chosen < 0 && disagreeing) {
      const int best = largest_variance(nullptr);
      const double sd = best >= 0 ? std::sqrt(value[at(best)]) : nan;
      if (best < 0) {
        out.switch_reason = SwitchReason::candidates;
        disagreeing = false;
      } else if (out.disagreement_done >= out.disagreement_picks) {
        out.switch_reason = SwitchReason::planned;
        out.switch_spread = sd;
        disagreeing = false;
      } else if (!(sd >= switch_sd)) {
        out.switch_reason = SwitchReason::spread;
        out.switch_spread = sd;
        disagreeing = false;
      } else {
        chosen = best;
        rule = SuggestRule::disagreement;
        gain = sd;
        if (out.disagreement_done == 0) first_disagreement = pick + 1;
        ++out.disagreement_done;
        disagreement_sd.push_back(sd);
      }
    }
    if (chosen < 0 && by_models) {
      chosen = largest_variance(nullptr);
      if (chosen < 0) break;  // nothing left to suggest
      rule = SuggestRule::disagreement;
      gain = std::sqrt(value[at(chosen)]);
      ++out.singular_picks;
    }
    if (chosen < 0) {
      const double now = state.sum_sigma_lin2();
      // The median drop over the voting models, each at its own geometry.
      parallel_for(n_candidates, threads, [&](int i) {
        const Candidate& c = candidates[at(i)];
        if (taken[at(i)]) {
          value[at(i)] = nan;
          return;
        }
        std::array<double, linearized_models> drops;
        std::size_t n = 0;
        if (best_votes) drops[n++] = now - state.sum_after(c.a, c.b, c.u, w);
        for (const Voter& v : voters) {
          drops[n++] = v.state.sum_sigma_lin2() - v.state.sum_after(c.a, c.b, unit(v.xyz.data(), c.a, c.b), w);
        }
        value[at(i)] = median_in_place(drops.data(), n);
      }, 64);
      chosen = first_largest(value);
      if (chosen < 0) break;  // nothing left to suggest
      rule = SuggestRule::linearized;
      gain = value[at(chosen)];
    }
    const Candidate& c = candidates[at(chosen)];
    taken[at(chosen)] = 1;
    Suggestion s;
    s.a = c.a;
    s.b = c.b;
    s.number_a = net.labels[at(c.a)].number;
    s.number_b = net.labels[at(c.b)].number;
    s.rule = rule;
    s.d_best = c.d;
    std::vector<double> over;
    for (const double* m : judging_models) over.push_back(distance(m, c.a, c.b));
    s.d_p10 = quantile(over, range_quantile);
    s.d_median = quantile(over, 0.5);
    s.d_p90 = quantile(over, 1.0 - range_quantile);
    double sum = 0.0, sq = 0.0;
    for (int m : expecting) sum += distance(models[at(m)], c.a, c.b);
    s.expected = expecting.empty() ? nan : sum / static_cast<double>(expecting.size());
    for (int m : expecting) sq += std::pow(distance(models[at(m)], c.a, c.b) - s.expected, 2);
    s.spread = expecting.empty() ? nan : std::sqrt(sq / static_cast<double>(expecting.size()));
    s.sigma = out.sigma;
    s.gain = gain;
    s.sum_sigma_lin2_before = state.sum_sigma_lin2();
    const std::vector<double> before = state.sigma_lin2();
    std::vector<char> counted_before(at(labels));
    for (int l = 0; l < labels; ++l) counted_before[at(l)] = state.counted(l) ? 1 : 0;
    const bool frees = state.outside_row_space(c.a, c.b, c.u) > raises_rank_limit;
    std::vector<bool> flexible_before;
    if (frees) flexible_before = flexible_labels(state.null_space(), xyz.data(), labels);
    state.add(c.a, c.b, c.u, w);
    for (Voter& v : voters) v.state.add(c.a, c.b, unit(v.xyz.data(), c.a, c.b), w);
    if (disagreement && (free_phase || disagreeing || by_models) && pick + 1 < options.count) {
      disagreement->condition(chosen);
    }
    s.sum_sigma_lin2_after = state.sum_sigma_lin2();
    s.free_motions_after = std::max(0, state.null_dimension() - 6);
    if (frees) {
      std::vector<bool> flexible_after(at(labels), false);
      if (s.free_motions_after > 0) flexible_after = flexible_labels(state.null_space(), xyz.data(), labels);
      std::vector<char> counted_after(at(labels));
      for (int l = 0; l < labels; ++l) {
        if (flexible_before[at(l)] && !flexible_after[at(l)]) s.fixed_labels.push_back(l);
        counted_after[at(l)] = flexible_after[at(l)] ? 0 : 1;
      }
      // The labels it fixes count from here on.
      if (!s.fixed_labels.empty()) {
        state.count_only(counted_after);
        for (Voter& v : voters) v.state.count_only(counted_after);
      }
    }
    partners[at(c.a)].push_back(c.b);
    partners[at(c.b)].push_back(c.a);
    // The labels it fixes, then those determined before whose sigma_lin it lowers most.
    for (int l : s.fixed_labels) {
      s.improved.push_back(l);
      s.improved_before.push_back(inf);
      s.improved_after.push_back(std::sqrt(state.sigma_lin2()[at(l)]));
    }
    std::vector<std::pair<double, int>> drops;
    for (int l = 0; l < labels; ++l) {
      if (counted_before[at(l)] == 0) continue;
      const double drop = std::sqrt(before[at(l)]) - std::sqrt(state.sigma_lin2()[at(l)]);
      if (drop >= improved_min_drop) drops.push_back({drop, l});
    }
    std::stable_sort(drops.begin(), drops.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
    for (std::size_t i = 0; i < drops.size() && static_cast<int>(i) < improved_shown; ++i) {
      const int l = drops[i].second;
      s.improved.push_back(l);
      s.improved_before.push_back(std::sqrt(before[at(l)]));
      s.improved_after.push_back(std::sqrt(state.sigma_lin2()[at(l)]));
    }
    out.picks.push_back(std::move(s));
  }
  out.sum_sigma_lin2_final = 0.0;
  for (int l = 0; l < labels; ++l) {
    if (determined[at(l)] != 0) out.sum_sigma_lin2_final += state.sigma_lin2()[at(l)];
  }
  if (out.near_singular) {
    // A first-order figure at a nearly degenerate model says nothing: only
    // what the rigidity itself tells (the labels a pick fixes) is kept.
    out.sum_sigma_lin2 = out.sum_sigma_lin2_final = nan;
    for (Suggestion& p : out.picks) {
      p.sum_sigma_lin2_before = p.sum_sigma_lin2_after = nan;
      p.improved = p.fixed_labels;
      p.improved_before.assign(p.fixed_labels.size(), inf);
      p.improved_after.assign(p.fixed_labels.size(), nan);
    }
  }

  // Why the picks follow the rules they do.
  const int n_picks = static_cast<int>(out.picks.size());
  if (out.judging_fit || good.size() >= at(disagreement_min_models)) {
    const std::size_t pool =
        out.judging_fit ? at(std::count_if(report.models.begin(), report.models.end(),
                                           [&](const ModelRow& m) { return m.chi2 <= out.judging_chi2; }))
                        : good.size();
    const std::string kind =
        out.judging_fit ? " models that fit (chi2 <= " + two_decimals(out.judging_chi2) + ")" : " good models";
    out.judging_text = pool > judging.size() ? std::to_string(judging.size()) + " of the " + std::to_string(pool) +
                                                   kind + ", evenly spaced in chi2"
                                             : "the " + std::to_string(judging.size()) + kind;
  } else {
    out.judging_text = "the " + std::to_string(judging.size()) + " best-fitting models";
  }
  const std::string judges = "judging models";
  std::string text;
  const int others_voting = out.linearized_voters - (best_votes ? 1 : 0);
  const std::string linearized_rule =
      out.linearized_voters <= 1 && best_votes
          ? "the pair that most lowers the predicted sum of sigma_lin^2 over the determined labels (a rank-1 update "
            "of K+ at the best model: a local prediction)"
          : "the pair that most lowers the predicted sum of sigma_lin^2 over the determined labels, by the median of "
            "its predicted drop over " +
                std::to_string(out.linearized_voters) + " models (" +
                (best_votes ? "the best and " : std::string()) + std::to_string(others_voting) +
                (good.empty() ? " judging model" : " good model") + (others_voting == 1 ? "" : "s") +
                (best_home > 0 && !good.empty() ? " of its cluster" : "") +
                ", each a rank-1 update of K+ at that model: local predictions; at one model alone the figure hangs "
                "on that model's own near-degeneracies)";
  if (free_motions > 0) {
    text = "The distances leave " + std::to_string(free_motions) + " free internal motion" +
           (free_motions == 1 ? "" : "s") +
           ": the first picks each remove one (the pair raises the rigidity rank), of those the pair the " + judges +
           " disagree on most, conditioned on the picks before it, so that the choice does not hang on one model; "
           "any further pick is " +
           linearized_rule +
           ". Models of a network with free motions cannot be trusted: measure these pairs, run again and ask again.";
  } else if (alternatives) {
    text = std::string("Verdict ") + name(verdict) + " with " + std::to_string(report.clusters.size()) +
           " clusters: discrete alternatives remain, which a linear prediction at one model cannot see. Up to " +
           std::to_string(out.disagreement_picks) + " pick" + (out.disagreement_picks == 1 ? "" : "s") +
           " (one per cluster beyond the first) go to the pairs the " + judges +
           " disagree on most, each conditioning the others (a Gaussian update over those models), while the "
           "largest conditioned spread left is at least " +
           one_decimal(switch_spread_sigmas) + " sigma (" + two_decimals(switch_sd) + " A); then each pick is " +
           linearized_rule + ".";
    const int done = out.disagreement_done;
    std::string by;
    if (done > 0) {
      std::string sds;
      for (std::size_t i = 0; i < disagreement_sd.size(); ++i) sds += (i ? ", " : "") + two_decimals(disagreement_sd[i]);
      by = " " + std::string(1, static_cast<char>(std::toupper(picks_text(first_disagreement, first_disagreement + done - 1)[0]))) +
           picks_text(first_disagreement, first_disagreement + done - 1).substr(1) + " by disagreement (sd " + sds + " A)";
    }
    switch (out.switch_reason) {
      case SwitchReason::spread:
        text += done > 0 ? by + "; then the largest spread left is " + two_decimals(out.switch_spread) + " A, below " +
                               two_decimals(switch_sd) +
                               " A: the models already agree on every other pair, and the rest go by the linearized "
                               "rule."
                         : " The largest spread over the models is " + two_decimals(out.switch_spread) + " A, below " +
                               two_decimals(switch_sd) +
                               " A: the models already agree on every candidate, and every pick goes by the "
                               "linearized rule.";
        break;
      case SwitchReason::planned:
        text += by + ", one per cluster beyond the first; the rest by the linearized rule (largest spread left " +
                two_decimals(out.switch_spread) + " A).";
        break;
      case SwitchReason::candidates:
        text += done > 0 ? by + "; no candidate is left." : "";
        break;
      case SwitchReason::none:
        text += done > 0 ? by + "." : "";
        break;
    }
    if (verdict == Verdict::not_converged && report.good_models < few_good_models) {
      text += " Only " + std::to_string(report.good_models) + " good model" + (report.good_models == 1 ? "" : "s") +
              ": the search, not the distances, holds the result back. Run more models first (runs of the same "
              "network can be pooled); pairs picked from so few models may do no better than any others.";
    }
  } else if (verdict == Verdict::underdetermined) {
    text = "No distance is redundant (" + std::to_string(dof) + " degrees of freedom): every pick is " +
           linearized_rule + ", and each pick adds a check.";
  } else if (out.disagreement_done > 0) {
    text = "The labels are determined, but the good models still disagree on a pair by at least " +
           one_decimal(switch_spread_sigmas) + " sigma (" + two_decimals(switch_sd) + " A): pick " +
           std::to_string(first_disagreement) + " goes to the pair they disagree on most (sd " +
           two_decimals(disagreement_sd.front()) + " A)" +
           (n_picks > 1 ? "; every other pick is " + linearized_rule : std::string()) + ".";
  } else {
    text = "The labels are determined: every pick is " + linearized_rule + ".";
  }
  const std::string singular_best = " The best model is nearly singular (condition number of K " +
                                    general(out.condition_number) + "): a linear prediction at it says nothing, so ";
  if (out.near_singular && out.linearized_voters > 0) text += singular_best + "it gives no vote.";
  if (out.singular_picks > 0) {
    text += singular_best +
            (out.singular_picks == n_picks ? std::string("every pick goes")
                                           : "the last " + std::to_string(out.singular_picks) + " pick" +
                                                 (out.singular_picks == 1 ? " goes" : "s go")) +
            " by the disagreement of the judging models instead, whatever its size.";
  }
  if (out.best_arbitrary) {
    text += " chi2 has no degree of freedom (" + std::to_string(dof) +
            "): every model that reaches the data fits it exactly, so the best model is arbitrary; the judging "
            "models are " +
            (out.judging_fit ? std::string("those that fit") : std::string("the best-fitting ones")) +
            ", and any linearized figure is a prediction at one of them.";
  }

  out.free_motions_left = std::max(0, state.null_dimension() - 6);
  if (out.free_motions_left > 0) {
    const std::vector<bool> flexible = flexible_labels(state.null_space(), xyz.data(), labels);
    for (int l = 0; l < labels; ++l) {
      if (!flexible[at(l)]) continue;
      auto& mates = partners[at(l)];
      std::sort(mates.begin(), mates.end());
      const int distinct = static_cast<int>(std::unique(mates.begin(), mates.end()) - mates.begin());
      out.still_flexible.push_back(l);
      out.pairs_needed.push_back(std::max(1, 3 - distinct));
    }
    text += ' ';
    text += std::to_string(out.free_motions_left) + " free motion" +
            (out.free_motions_left == 1 ? " remains" : "s remain") + " after the picks (label" +
            (out.still_flexible.size() == 1 ? " " : "s ") + label_list(net, out.still_flexible) + "): at least " +
            std::to_string(out.free_motions_left) + " more pair" + (out.free_motions_left == 1 ? " is" : "s are") +
            " needed" +
            (out.range_blocks_free_motion ? ", and no pair in the measurable range removes "
                                            "them: widen it with --range"
                                          : "") +
            ".";
    // A label with fewer than two partners needs two pairs or more: no single pick fixes it.
    std::vector<int> short_of;
    int needed = 0;
    for (std::size_t i = 0; i < out.still_flexible.size(); ++i) {
      if (out.pairs_needed[i] < 2) continue;
      short_of.push_back(out.still_flexible[i]);
      needed = out.pairs_needed[i];
    }
    if (!short_of.empty()) {
      text += " No single pair fixes label" + std::string(short_of.size() == 1 ? " " : "s ") +
              label_list(net, short_of) + ": " +
              (short_of.size() == 1 ? "it needs " + std::to_string(needed) + " more pairs"
                                    : std::string("each needs 2 or 3 more pairs")) +
              " to labels of the rigid part.";
    }
  }
  out.rule_text = text;
  out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return out;
}

}  // namespace quorlance::report
