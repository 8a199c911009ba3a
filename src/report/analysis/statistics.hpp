// The few distribution functions the report needs.
#pragma once

#include <array>
#include <vector>

namespace quorlance::report {

// Regularized upper incomplete gamma function Q(a, x), a > 0, x >= 0.
double upper_gamma_q(double a, double x);

// P(X >= chi2) for X chi-square distributed with dof degrees of freedom;
// NaN when dof <= 0.
double chi2_p_value(double chi2, int dof);

// The chi2 at which chi2_p_value is alpha (0 < alpha < 1); NaN when dof <= 0.
double chi2_limit(double alpha, int dof);

struct Independence {
  double chi2 = 0.0;
  int dof = 0;
  double p = 0.0;          // NaN when a column is empty
  double cramers_v = 0.0;  // NaN when a column is empty
};

// Pearson's chi-square test of independence on a table of counts with two
// columns (rows with no count are left out).
Independence pearson_two_columns(const std::vector<std::array<int, 2>>& table);

}  // namespace quorlance::report
