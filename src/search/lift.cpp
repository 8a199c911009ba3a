#include "search/lift.hpp"

#include <Eigen/Dense>
#include <cmath>

namespace quorlance::search {

namespace {

// Centres the points and turns them so that axis 0 carries the most
// variance, axis dims - 1 the least.
void to_principal_axes(std::vector<double>& x, int n, int dims) {
  Eigen::Map<Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>> m(x.data(), n, dims);
  const Eigen::RowVectorXd mean = m.colwise().mean();
  m.rowwise() -= mean;
  const Eigen::MatrixXd cov = (m.transpose() * m) / static_cast<double>(n);
  const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> eig(cov);
  // Eigenvalues come in ascending order: take the columns from the last.
  const Eigen::MatrixXd axes = eig.eigenvectors().rowwise().reverse();
  const Eigen::MatrixXd turned = m * axes;
  m = turned;
}

}  // namespace

std::vector<double> lifted_model(const Network& net, int dims, double hard_sigma, Rng& rng, const StopFlag& stop) {
  const int n = net.n;
  // A random start whose mean squared distance is the median measured one.
  const double half = net.typical_distance * std::sqrt(1.5 / dims);
  std::vector<double> x(static_cast<std::size_t>(n) * dims);
  for (double& v : x) v = rng.uniform(-half, half);

  const std::vector<Term> terms = weighted_terms(net, lifted_hard_sigma);
  LbfgsSettings free_settings;
  free_settings.max_iterations = 4000;
  minimize_lbfgs(terms, n, dims, 0.0, x, free_settings, stop);
  if (dims > 3) {
    to_principal_axes(x, n, dims);
    LbfgsSettings stage;
    stage.max_iterations = 1500;
    double squeeze = first_squeeze;
    const double step = std::sqrt(10.0);
    for (int s = 0; s < squeeze_stages; ++s) {
      minimize_lbfgs(terms, n, dims, squeeze, x, stage, stop);
      squeeze *= step;
    }
  }
  std::vector<double> xyz(static_cast<std::size_t>(n) * 3);
  for (int i = 0; i < n; ++i) {
    for (int k = 0; k < 3; ++k) xyz[static_cast<std::size_t>(3 * i + k)] = x[static_cast<std::size_t>(i * dims + k)];
  }
  refine_lm(net, xyz, hard_sigma, {}, 200, stop);
  return xyz;
}

}  // namespace quorlance::search
