#include "report/analysis/statistics.hpp"

#include <cmath>
#include <limits>

namespace quorlance::report {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double epsilon = 1e-16;
constexpr int max_terms = 1000000;

// lgamma_r, unlike lgamma, writes no global sign word: safe on any thread.
double log_gamma(double a) {
  int sign = 0;
  return ::lgamma_r(a, &sign);
}

// x^a e^-x / Gamma(a), in logarithms so that large a and x do not overflow.
double prefactor(double a, double x) { return std::exp(a * std::log(x) - x - log_gamma(a)); }

// The series of the lower function P(a, x), good for x < a + 1.
double lower_series(double a, double x) {
  double term = 1.0 / a;
  double sum = term;
  for (int n = 1; n < max_terms; ++n) {
    term *= x / (a + n);
    sum += term;
    if (std::fabs(term) < std::fabs(sum) * epsilon) break;
  }
  return sum * prefactor(a, x);
}

// The continued fraction of Q(a, x) (modified Lentz), good for x >= a + 1.
double upper_fraction(double a, double x) {
  constexpr double tiny = 1e-300;
  double b = x + 1.0 - a;
  double c = 1.0 / tiny;
  double d = 1.0 / b;
  double h = d;
  for (int i = 1; i < max_terms; ++i) {
    const double an = -i * (i - a);
    b += 2.0;
    d = an * d + b;
    if (std::fabs(d) < tiny) d = tiny;
    c = b + an / c;
    if (std::fabs(c) < tiny) c = tiny;
    d = 1.0 / d;
    const double delta = d * c;
    h *= delta;
    if (std::fabs(delta - 1.0) < epsilon) break;
  }
  return prefactor(a, x) * h;
}

}  // namespace

double upper_gamma_q(double a, double x) {
  if (!(a > 0.0) || !(x >= 0.0)) return nan;
  if (x == 0.0) return 1.0;
  if (std::isinf(x)) return 0.0;
  if (x < a + 1.0) return 1.0 - lower_series(a, x);
  return upper_fraction(a, x);
}

double chi2_p_value(double chi2, int dof) {
  if (dof <= 0) return nan;
  return upper_gamma_q(0.5 * dof, 0.5 * std::max(chi2, 0.0));
}

double chi2_limit(double alpha, int dof) {
  if (dof <= 0 || !(alpha > 0.0 && alpha < 1.0)) return nan;
  double lo = 0.0;
  double hi = dof + 10.0 * std::sqrt(2.0 * dof) + 10.0;
  while (chi2_p_value(hi, dof) > alpha) hi *= 2.0;
  // The p-value falls monotonically: bisection to the last bit.
  for (int i = 0; i < 200 && hi - lo > 1e-13 * hi; ++i) {
    const double mid = 0.5 * (lo + hi);
    (chi2_p_value(mid, dof) > alpha ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

Independence pearson_two_columns(const std::vector<std::array<int, 2>>& table) {
  Independence r;
  std::array<double, 2> column{0.0, 0.0};
  double total = 0.0;
  int rows = 0;
  for (const auto& row : table) {
    if (row[0] + row[1] == 0) continue;
    ++rows;
    column[0] += row[0];
    column[1] += row[1];
  }
  total = column[0] + column[1];
  r.dof = std::max(rows - 1, 0);
  if (column[0] == 0.0 || column[1] == 0.0) {
    r.p = nan;
    r.cramers_v = nan;
    return r;
  }
  for (const auto& row : table) {
    const double row_total = row[0] + row[1];
    if (row_total == 0.0) continue;
    for (int c = 0; c < 2; ++c) {
      const double expected = row_total * column[c] / total;
      const double diff = row[c] - expected;
      r.chi2 += diff * diff / expected;
    }
  }
  r.p = r.dof == 0 ? 1.0 : chi2_p_value(r.chi2, r.dof);
  // min(rows - 1, columns - 1) is 1 with two columns.
  r.cramers_v = rows < 2 ? 0.0 : std::sqrt(r.chi2 / total);
  return r;
}

}  // namespace quorlance::report
