// One precision per label that covers its real error, by what the verdict
// allows:
//  - DETERMINED: the linearized precision over the firm directions (below);
//  - AMBIGUOUS, NOT_CONVERGED: the larger of that and the label's spread over
//    the good models of every cluster about the placed model (each good
//    model superposed on it over the fit labels, in its cluster's hand when
//    that is decided, either hand otherwise), since the first cluster may be
//    the wrong basin;
//  - UNDERDETERMINED, NO_FIT: none (NaN).
// Under DETERMINED the spread over the good models is taken too where the
// best model has a soft direction, whose figure the linearization cannot give.
//
// Soft directions: the linearized uncertainty along an eigenvector of K+
// (sqrt of its eigenvalue) is larger than the network itself (the largest
// distance between two labels of the best model). At such a configuration
// (a label nearly in the plane of its three partners, say) the first-order
// figure is meaningless, and through the frame fixed on the fit labels it
// inflates every label. The firm precision leaves those directions out.
#pragma once

#include <Eigen/Core>
#include <vector>

#include "report/analysis/geometry.hpp"
#include "report/analysis/report.hpp"

namespace quorlance::report {

// Iterations allowed to the subspace iteration that finds the soft directions.
inline constexpr int soft_iteration_limit = 100;

struct SoftDirections {
  Eigen::MatrixXd vectors;     // 3 N x k, orthonormal columns
  std::vector<double> sigma;   // sqrt of each eigenvalue of K+ (Å), largest first
  int iterations = 0;
  bool converged = true;
};

// The eigenvectors of K+ = G G^T with sqrt(eigenvalue) above `limit`, by a
// subspace iteration from a fixed start (the block grows while all of it is
// soft); none without work when trace(K+) <= limit^2.
SoftDirections soft_directions(const Eigen::MatrixXd& g, double limit);

// G with the soft directions projected out of its column space:
// G G^T - V diag(sigma^2) V^T, in place.
void remove_directions(Eigen::MatrixXd& g, const SoftDirections& soft);

// The largest distance between two labels of a configuration (Å).
double network_extent(const double* xyz, int labels);

// Per label, the rms distance of the members to the placed model `target`
// (label-indexed xyz) after each member is superposed on it over `fit` with
// fits[k] (Å).
std::vector<double> spread_about(const std::vector<const double*>& models, int n_labels, const std::vector<int>& fit,
                                 const std::vector<int>& members, const std::vector<Fit>& fits, const double* target,
                                 int threads);

// With the verdict known: every label's spread_good and precision, the B
// column of the placed models, and the label table's order (best determined
// first, in file order where there is no precision).
void assign_precision(const std::vector<const double*>& models, const std::vector<int>& fit, Report& r, int threads);

}  // namespace quorlance::report
