#include "search/minimize.hpp"

#include <ceres/ceres.h>

#include <Eigen/Dense>
#include <unsupported/Eigen/LevenbergMarquardt>

#include <algorithm>
#include <cmath>
#include <memory>

namespace quorlance::search {

void StopFlag::check() const {
  if (raised()) throw Stopped();
}

namespace {

// Free labels up to which a fit factors its normal equations.
constexpr int max_cholesky_labels = 100;

class AbortOnStop final : public ceres::IterationCallback {
 public:
  explicit AbortOnStop(const StopFlag& stop) : stop_(stop) {}
  ceres::CallbackReturnType operator()(const ceres::IterationSummary&) override {
    return stop_.raised() ? ceres::SOLVER_ABORT : ceres::SOLVER_CONTINUE;
  }

 private:
  const StopFlag& stop_;
};

class LiftedEnergy final : public ceres::FirstOrderFunction {
 public:
  LiftedEnergy(const std::vector<Term>& terms, int n, int dims, double squeeze)
      : terms_(terms), n_(n), dims_(dims), squeeze_(squeeze) {}
  bool Evaluate(const double* x, double* cost, double* gradient) const override {
    *cost = energy(terms_, n_, dims_, squeeze_, x, gradient);
    return std::isfinite(*cost);
  }
  int NumParameters() const override { return n_ * dims_; }

 private:
  const std::vector<Term>& terms_;
  int n_, dims_;
  double squeeze_;
};

// (|a - b| - d) / sigma for two labels of the model.
class PairResidual final : public ceres::SizedCostFunction<1, 3, 3> {
 public:
  PairResidual(double d, double sigma) : d_(d), inverse_(1.0 / sigma) {}
  bool Evaluate(double const* const* p, double* r, double** jacobians) const override {
    const double dx = p[0][0] - p[1][0], dy = p[0][1] - p[1][1], dz = p[0][2] - p[1][2];
    const double len = std::sqrt(dx * dx + dy * dy + dz * dz);
    r[0] = (len - d_) * inverse_;
    if (jacobians == nullptr) return true;
    const double s = len > 0.0 ? inverse_ / len : 0.0;
    const double u[3] = {dx * s, dy * s, dz * s};
    for (int k = 0; k < 3; ++k) {
      if (jacobians[0] != nullptr) jacobians[0][k] = u[k];
      if (jacobians[1] != nullptr) jacobians[1][k] = -u[k];
    }
    return true;
  }

 private:
  double d_, inverse_;
};

void quiet(ceres::Solver::Options& o) {
  o.logging_type = ceres::SILENT;
  o.minimizer_progress_to_stdout = false;
  o.num_threads = 1;
}

}  // namespace

double minimize_lbfgs(const std::vector<Term>& terms, int n, int dims, double squeeze, std::vector<double>& x,
                      const LbfgsSettings& settings, const StopFlag& stop) {
  stop.check();
  ceres::GradientProblem problem(new LiftedEnergy(terms, n, dims, squeeze));
  ceres::GradientProblemSolver::Options o;
  o.line_search_direction_type = ceres::LBFGS;
  o.max_num_iterations = settings.max_iterations;
  o.function_tolerance = settings.function_tolerance;
  o.gradient_tolerance = settings.gradient_tolerance;
  o.parameter_tolerance = 1e-12;
  o.logging_type = ceres::SILENT;
  o.minimizer_progress_to_stdout = false;
  AbortOnStop abort(stop);
  o.callbacks.push_back(&abort);
  ceres::GradientProblemSolver::Summary summary;
  ceres::Solve(o, problem, x.data(), &summary);
  stop.check();
  return summary.final_cost;
}

double refine_lm(const Network& net, std::vector<double>& xyz, double hard_sigma, const FitScope& scope,
                 int max_iterations, const StopFlag& stop) {
  stop.check();
  ceres::Problem::Options po;
  po.enable_fast_removal = false;
  ceres::Problem problem(po);
  auto counts = [&](const Restraint& r) {
    return scope.placed == nullptr || ((*scope.placed)[static_cast<std::size_t>(r.a)] != 0 &&
                                       (*scope.placed)[static_cast<std::size_t>(r.b)] != 0);
  };
  auto is_fixed = [&](int l) { return scope.fixed != nullptr && (*scope.fixed)[static_cast<std::size_t>(l)] != 0; };
  int residuals = 0;
  bool any_free = false;
  auto add = [&](const Restraint& r, double sigma) {
    if (!counts(r)) return;
    if (is_fixed(r.a) && is_fixed(r.b)) return;
    problem.AddResidualBlock(new PairResidual(r.distance, sigma), nullptr, xyz.data() + 3 * r.a,
                             xyz.data() + 3 * r.b);
    ++residuals;
    any_free = true;
  };
  for (const Restraint& r : net.measured) add(r, r.sigma);
  for (const Restraint& r : net.hard) add(r, hard_sigma);
  if (residuals == 0 || !any_free) return 0.0;
  int free_labels = 0;
  for (int l = 0; l < net.n; ++l) {
    double* block = xyz.data() + 3 * l;
    if (!problem.HasParameterBlock(block)) continue;
    if (is_fixed(l)) {
      problem.SetParameterBlockConstant(block);
    } else {
      ++free_labels;
    }
  }
  ceres::Solver::Options o;
  quiet(o);
  o.trust_region_strategy_type = ceres::LEVENBERG_MARQUARDT;
  // Small fits solve the normal equations by Eigen's sparse Cholesky (a
  // few times quicker than dense QR at 36 labels). A large label network is
  // no mesh, though: its Cholesky factor fills in nearly dense (30 ms a
  // solve at 399 labels), while conjugate gradients on the damped normal
  // equations need a few dozen sparse products (1-2 ms) and take as many
  // Levenberg-Marquardt steps. Neither path calls a BLAS, so the bytes do
  // not depend on the CPU.
  if (free_labels > max_cholesky_labels) {
    o.linear_solver_type = ceres::CGNR;
    o.preconditioner_type = ceres::JACOBI;
    o.max_linear_solver_iterations = 200;
  } else {
    o.linear_solver_type = ceres::SPARSE_NORMAL_CHOLESKY;
    o.sparse_linear_algebra_library_type = ceres::EIGEN_SPARSE;
  }
  o.max_num_iterations = max_iterations;
  o.function_tolerance = 1e-12;
  o.gradient_tolerance = 1e-12;
  o.parameter_tolerance = 1e-12;
  AbortOnStop abort(stop);
  o.callbacks.push_back(&abort);
  ceres::Solver::Summary summary;
  ceres::Solve(o, &problem, &summary);
  stop.check();
  return 2.0 * summary.final_cost;
}

double reach_cost(const std::vector<Reach>& reaches, const double p[3]) {
  double sum = 0.0;
  for (const Reach& r : reaches) {
    const double dx = p[0] - r.x, dy = p[1] - r.y, dz = p[2] - r.z;
    const double z = (std::sqrt(dx * dx + dy * dy + dz * dz) - r.d) / r.sigma;
    sum += z * z;
  }
  return sum;
}

namespace {

// The residuals of one point's reaches for Eigen's Levenberg-Marquardt
// (MINPACK's), padded with zeros to at least three: for a problem of three
// unknowns its fixed cost is a few microseconds, where building a Ceres
// problem costs some tens; the search places points by the hundred thousand.
struct ReachFunctor : Eigen::DenseFunctor<double> {
  explicit ReachFunctor(const std::vector<Reach>& r)
      : Eigen::DenseFunctor<double>(3, std::max<int>(3, static_cast<int>(r.size()))), reaches(r) {}
  int operator()(const InputType& p, ValueType& f) const {
    f.setZero();
    for (std::size_t k = 0; k < reaches.size(); ++k) {
      const Reach& r = reaches[k];
      const double dx = p(0) - r.x, dy = p(1) - r.y, dz = p(2) - r.z;
      f(static_cast<Eigen::Index>(k)) = (std::sqrt(dx * dx + dy * dy + dz * dz) - r.d) / r.sigma;
    }
    return 0;
  }
  int df(const InputType& p, JacobianType& j) const {
    j.setZero();
    for (std::size_t k = 0; k < reaches.size(); ++k) {
      const Reach& r = reaches[k];
      const double dx = p(0) - r.x, dy = p(1) - r.y, dz = p(2) - r.z;
      const double len = std::sqrt(dx * dx + dy * dy + dz * dz);
      const double s = len > 0.0 ? 1.0 / (len * r.sigma) : 0.0;
      const auto row = static_cast<Eigen::Index>(k);
      j(row, 0) = dx * s;
      j(row, 1) = dy * s;
      j(row, 2) = dz * s;
    }
    return 0;
  }
  const std::vector<Reach>& reaches;
};

}  // namespace

double place_point(const std::vector<Reach>& reaches, double p[3]) {
  if (reaches.empty()) return 0.0;
  ReachFunctor f(reaches);
  Eigen::LevenbergMarquardt<ReachFunctor> lm(f);
  lm.setMaxfev(200);
  lm.setFtol(1e-12);
  lm.setXtol(1e-12);
  Eigen::VectorXd x(3);
  x << p[0], p[1], p[2];
  lm.minimize(x);
  for (int k = 0; k < 3; ++k) p[k] = x(k);
  return reach_cost(reaches, p);
}

}  // namespace quorlance::search
