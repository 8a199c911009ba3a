#include "report/analysis/suggest.hpp"

#include <Eigen/Dense>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <numeric>
#include <set>
#include <utility>

#include "report/analysis/parallel.hpp"
#include "report/analysis/rigidity.hpp"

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

// A^T A for A with n columns, in fixed column blocks of the lower triangle.
Eigen::MatrixXd gram_of_columns(const Eigen::MatrixXd& a, int threads) {
  const Eigen::Index n = a.cols();
  Eigen::MatrixXd out(n, n);
  parallel_for(block_count(n), threads, [&](int k) {
    const Eigen::Index j = k * block_width, w = std::min(block_width, n - j);
    out.block(j, j, n - j, w).noalias() = a.middleCols(j, n - j).transpose() * a.middleCols(j, w);
  });
  mirror_lower(out);
  return out;
}

// G G^T for G with n rows.
Eigen::MatrixXd gram_of_rows(const Eigen::MatrixXd& g, int threads) {
  const Eigen::Index n = g.rows();
  Eigen::MatrixXd out(n, n);
  parallel_for(block_count(n), threads, [&](int k) {
    const Eigen::Index j = k * block_width, w = std::min(block_width, n - j);
    out.block(j, j, n - j, w).noalias() = g.middleRows(j, n - j) * g.middleRows(j, w).transpose();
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
  Eigen::LLT<Eigen::MatrixXd> llt(k);
  if (llt.info() != Eigen::Success) return false;
  // The factor's smallest pivot against the largest weight: a nearly
  // singular K (a best model in a degenerate shape) goes to the pivoted QR.
  const Eigen::VectorXd pivots = llt.matrixLLT().diagonal();
  if (!(pivots.minCoeff() * pivots.minCoeff() > 1e-12 * std::max(1.0, largest))) return false;
  k = Eigen::MatrixXd();
  // X = L^-1 by column blocks; (K + U U^T)^-1 = X^T X.
  const Eigen::MatrixXd& l = llt.matrixLLT();
  Eigen::MatrixXd x = Eigen::MatrixXd::Zero(n, n);
  parallel_for(block_count(n), threads, [&](int b) {
    const Eigen::Index j = b * block_width, w = std::min(block_width, n - j);
    auto xb = x.block(j, j, n - j, w);
    xb.setIdentity();
    l.block(j, j, n - j, n - j).triangularView<Eigen::Lower>().solveInPlace(xb);
  });
  kp.resize(n, n);
  parallel_for(block_count(n), threads, [&](int b) {
    const Eigen::Index j = b * block_width, w = std::min(block_width, n - j);
    kp.block(j, j, n - j, w).noalias() = x.block(j, j, n - j, n - j).transpose() * x.block(j, j, n - j, w);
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

void DesignState::null_space_changed() {
  pn_ = null_;
  if (pn_.cols() > 0) pn_.noalias() -= motions_ * (frame_solve_ * null_);
  e_.noalias() = c_.transpose() * pn_;
  f_.noalias() = pn_.transpose() * pn_;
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
  // C' = C + U V^T, S' = C'^T C' = S + V (U^T C) + (C^T U) V^T + V (U^T U) V^T.
  const Eigen::MatrixXd ctu = c_.transpose() * uk;
  const Eigen::MatrixXd utu = uk.transpose() * uk;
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
    sum_ += per_label_[l];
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

double median(std::vector<double> v) {
  if (v.empty()) return nan;
  std::sort(v.begin(), v.end());
  const std::size_t h = v.size() / 2;
  return v.size() % 2 == 1 ? v[h] : 0.5 * (v[h - 1] + v[h]);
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
  out.sum_sigma_lin2 = state.sum_sigma_lin2();

  out.loss_if_dropped.assign(report.pairs.size(), nan);
  for (std::size_t p = 0; p < report.pairs.size(); ++p) {
    const PairRow& row = report.pairs[p];
    if (row.kind != PairKind::measured) continue;
    out.loss_if_dropped[p] = row.status == PairStatus::unchecked
                                 ? inf
                                 : state.loss_if_removed(row.a, row.b, unit(xyz.data(), row.a, row.b), 1.0 / row.sigma);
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

  // Candidates: label pairs the network does not hold, in label-table order,
  // whose distance in the best model is measurable.
  std::set<std::pair<int, int>> held;
  std::vector<std::vector<int>> partners(at(labels));
  for (const Pair& p : net.pairs) {
    if (p.a == p.b) continue;
    if (held.insert(std::minmax(p.a, p.b)).second) {
      partners[at(p.a)].push_back(p.b);
      partners[at(p.b)].push_back(p.a);
    }
  }
  std::vector<Candidate> candidates;
  for (int a = 0; a < labels; ++a) {
    for (int b = a + 1; b < labels; ++b) {
      if (held.count({a, b}) != 0) continue;
      ++out.candidates;
      const double d = distance(xyz.data(), a, b);
      if (!(d >= out.range_lo && d <= out.range_hi && d > 0.0)) continue;
      candidates.push_back({a, b, d, unit(xyz.data(), a, b)});
    }
  }
  out.in_range = static_cast<int>(candidates.size());

  // The models that judge the disagreement, and those the expected distance comes from.
  const std::vector<int> good = by_chi2(report, true);
  const std::vector<int> all = by_chi2(report, false);
  std::vector<int> judging(good.begin(), good.begin() + std::min<std::ptrdiff_t>(good.size(), disagreement_models));
  if (static_cast<int>(judging.size()) < disagreement_min_models) {
    judging.assign(all.begin(), all.begin() + std::min<std::ptrdiff_t>(all.size(), disagreement_min_models));
  }
  const std::vector<int>& expecting =
      good.empty() ? judging : good;
  std::vector<const double*> judging_models;
  for (int m : judging) judging_models.push_back(models[at(m)]);
  out.judging_models = static_cast<int>(judging.size());

  const bool alternatives = verdict == Verdict::ambiguous || verdict == Verdict::not_converged;
  out.disagreement_picks = alternatives ? std::max(1, static_cast<int>(report.clusters.size()) - 1) : 0;
  const int free_motions = report.network.free_motions;
  const int planned = std::min(out.disagreement_picks, options.count);
  if (free_motions > 0) {
    out.rule_text = "The distances leave " + std::to_string(free_motions) + " free internal motion" +
                    (free_motions == 1 ? "" : "s") +
                    ": the first picks each remove one (the pair raises the rigidity rank), of those the pair that "
                    "leaves the smallest predicted sum of sigma_lin^2; any further pick lowers that sum most, a local "
                    "prediction at the best model. Models of a network with free motions cannot be trusted: measure "
                    "these pairs, run again and ask again.";
  } else if (alternatives) {
    out.rule_text = std::string("Verdict ") + name(verdict) + " with " + std::to_string(report.clusters.size()) +
                    " clusters: discrete alternatives remain, which a linear prediction at one model cannot see. " +
                    (planned == 1 ? std::string("The first pick is the pair ")
                                  : "The first " + std::to_string(planned) + " picks (one per cluster beyond the first, at most " +
                                        "the " + std::to_string(options.count) + " asked for) are the pairs ") +
                    "the " + std::to_string(out.judging_models) +
                    " best-fitting models disagree on most, each pick conditioning the others (a Gaussian update over "
                    "those models); any further pick lowers the predicted sum of sigma_lin^2 most, a local prediction at "
                    "the best model.";
  } else if (verdict == Verdict::underdetermined) {
    out.rule_text = "No distance is redundant (" + std::to_string(report.network.dof) +
                    " degrees of freedom): every pick is the pair that most lowers the predicted sum of sigma_lin^2 "
                    "(a rank-1 update of K+ at the best model: a local prediction), and each pick adds a check.";
  } else {
    out.rule_text = "The labels are determined: every pick is the pair that most lowers the predicted sum of "
                    "sigma_lin^2 (a rank-1 update of K+ at the best model: a local prediction of the precision "
                    "after the pair).";
  }

  std::unique_ptr<Disagreement> disagreement;
  if (out.disagreement_picks > 0 && !candidates.empty() && !judging_models.empty()) {
    disagreement = std::make_unique<Disagreement>(judging_models, candidates, out.sigma, threads);
  }
  std::vector<char> taken(candidates.size(), 0);
  int disagreement_done = 0;
  bool free_phase = free_motions > 0;
  const double w = 1.0 / out.sigma;
  std::vector<double> value(candidates.size());
  const int n_candidates = static_cast<int>(candidates.size());

  for (int pick = 0; pick < options.count; ++pick) {
    SuggestRule rule = SuggestRule::linearized;
    int chosen = -1;
    double gain = 0.0;
    if (free_phase && state.null_dimension() > 6) {
      // The smallest sum after, among the pairs that remove a free motion.
      parallel_for(n_candidates, threads, [&](int i) {
        const Candidate& c = candidates[at(i)];
        value[at(i)] = taken[at(i)] || state.outside_row_space(c.a, c.b, c.u) <= raises_rank_limit
                           ? nan
                           : -state.sum_after(c.a, c.b, c.u, w);
      }, 64);
      chosen = first_largest(value);
      if (chosen >= 0) {
        rule = SuggestRule::free_motion;
        gain = 1.0;
      } else {
        out.range_blocks_free_motion = true;
        free_phase = false;
      }
    }
    if (chosen < 0 && disagreement && disagreement_done < out.disagreement_picks) {
      const std::vector<double>& v = disagreement->variance();
      for (std::size_t i = 0; i < candidates.size(); ++i) value[i] = taken[i] ? nan : v[i];
      chosen = first_largest(value);
      if (chosen >= 0) {
        rule = SuggestRule::disagreement;
        gain = std::sqrt(value[at(chosen)]);
        ++disagreement_done;
      }
    }
    if (chosen < 0) {
      const double now = state.sum_sigma_lin2();
      parallel_for(n_candidates, threads, [&](int i) {
        const Candidate& c = candidates[at(i)];
        value[at(i)] = taken[at(i)] ? nan : now - state.sum_after(c.a, c.b, c.u, w);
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
    double sum = 0.0, sq = 0.0;
    for (int m : expecting) sum += distance(models[at(m)], c.a, c.b);
    s.expected = expecting.empty() ? nan : sum / static_cast<double>(expecting.size());
    for (int m : expecting) sq += std::pow(distance(models[at(m)], c.a, c.b) - s.expected, 2);
    s.spread = expecting.empty() ? nan : std::sqrt(sq / static_cast<double>(expecting.size()));
    s.sigma = out.sigma;
    s.gain = gain;
    s.sum_sigma_lin2_before = state.sum_sigma_lin2();
    const std::vector<double> before = state.sigma_lin2();
    const bool frees = state.outside_row_space(c.a, c.b, c.u) > raises_rank_limit;
    std::vector<bool> flexible_before;
    if (frees) flexible_before = flexible_labels(state.null_space(), xyz.data(), labels);
    state.add(c.a, c.b, c.u, w);
    if (disagreement && disagreement_done < out.disagreement_picks) disagreement->condition(chosen);
    s.sum_sigma_lin2_after = state.sum_sigma_lin2();
    s.free_motions_after = std::max(0, state.null_dimension() - 6);
    if (frees) {
      std::vector<bool> flexible_after(at(labels), false);
      if (s.free_motions_after > 0) flexible_after = flexible_labels(state.null_space(), xyz.data(), labels);
      for (int l = 0; l < labels; ++l) {
        if (flexible_before[at(l)] && !flexible_after[at(l)]) s.fixed_labels.push_back(l);
      }
    }
    partners[at(c.a)].push_back(c.b);
    partners[at(c.b)].push_back(c.a);
    // The labels it improves most: those it fixes first, then by the drop in sigma_lin.
    std::vector<std::pair<double, int>> drops;
    for (int l = 0; l < labels; ++l) {
      const bool fixed_now = std::find(s.fixed_labels.begin(), s.fixed_labels.end(), l) != s.fixed_labels.end();
      const double drop = std::sqrt(before[at(l)]) - std::sqrt(state.sigma_lin2()[at(l)]);
      drops.push_back({fixed_now ? inf : drop, l});
    }
    std::stable_sort(drops.begin(), drops.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
    for (std::size_t i = 0; i < drops.size() && static_cast<int>(i) < improved_shown; ++i) {
      if (!(drops[i].first > 0.0)) break;
      const int l = drops[i].second;
      s.improved.push_back(l);
      s.improved_before.push_back(std::sqrt(before[at(l)]));
      s.improved_after.push_back(std::sqrt(state.sigma_lin2()[at(l)]));
    }
    out.picks.push_back(std::move(s));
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
    out.rule_text += " " + std::to_string(out.free_motions_left) + " free motion" +
                     (out.free_motions_left == 1 ? " remains" : "s remain") + " after the picks (label" +
                     (out.still_flexible.size() == 1 ? " " : "s ") + label_list(net, out.still_flexible) +
                     "): at least " + std::to_string(out.free_motions_left) + " more pair" +
                     (out.free_motions_left == 1 ? " is" : "s are") + " needed" +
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
      out.rule_text += " No single pair fixes label" + std::string(short_of.size() == 1 ? " " : "s ") +
                       label_list(net, short_of) + ": " +
                       (short_of.size() == 1 ? "it needs " + std::to_string(needed) + " more pairs"
                                             : std::string("each needs 2 or 3 more pairs")) +
                       " to labels of the rigid part.";
    }
  }
  out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return out;
}

}  // namespace quorlance::report
