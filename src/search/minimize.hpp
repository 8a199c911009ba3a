// The two local minimisers of the search, both from Ceres: L-BFGS on the
// lifted energy (any number of dimensions) and Levenberg-Marquardt on the
// weighted residuals in 3-D, with sparse normal equations for large
// networks. Each runs on the calling thread alone, so its result does not
// depend on how many searches run at once.
#pragma once

#include <atomic>
#include <stdexcept>
#include <vector>

#include "search/energy.hpp"
#include "search/network.hpp"

namespace quorlance::search {

// Thrown out of a start when its stop flag is raised (a time limit or a
// cancel); the start then counts as not finished.
class Stopped : public std::runtime_error {
 public:
  Stopped() : std::runtime_error("search stopped") {}
};

struct StopFlag {
  const std::atomic<bool>* flag = nullptr;
  bool raised() const { return flag != nullptr && flag->load(std::memory_order_relaxed); }
  // Throws Stopped when raised.
  void check() const;
};

struct LbfgsSettings {
  int max_iterations = 3000;
  double function_tolerance = 1e-10;  // relative decrease of the energy
  double gradient_tolerance = 1e-8;   // largest gradient component
};

// Minimises energy(terms, n, dims, squeeze) from x (n * dims values) in place;
// returns the energy reached.
double minimize_lbfgs(const std::vector<Term>& terms, int n, int dims, double squeeze, std::vector<double>& x,
                      const LbfgsSettings& settings, const StopFlag& stop);

// Which labels a 3-D fit moves and which pairs it counts.
struct FitScope {
  const std::vector<char>* placed = nullptr;  // pairs count only between placed labels; null: all labels
  const std::vector<char>* fixed = nullptr;   // labels held in place; null: none
};

// Levenberg-Marquardt on the residuals (d - d0) / sigma of the measured
// pairs and (d - d0) / hard_sigma of the hard pairs, over the 3-D model xyz
// in place; returns chi2 + the hard pairs' sum (twice the final cost).
double refine_lm(const Network& net, std::vector<double>& xyz, double hard_sigma, const FitScope& scope,
                 int max_iterations, const StopFlag& stop);

// A fixed point and the distance a new point should have to it.
struct Reach {
  double x, y, z;
  double d, sigma;
};

// The weighted least-squares position of one point from its reaches,
// starting at p (updated in place); returns sum ((|p - x| - d) / sigma)^2.
double place_point(const std::vector<Reach>& reaches, double p[3]);

// sum ((|p - x| - d) / sigma)^2 at p.
double reach_cost(const std::vector<Reach>& reaches, const double p[3]);

}  // namespace quorlance::search
