/*
 * Diagonalises a symmetric matrix by cyclic Jacobi rotations. Each sweep visits the entries above
 * the diagonal and rotates the larger ones to zero, while the eigenvalues build up in d and the
 * eigenvectors in v. The run ends with true once the entries above the diagonal sum to exactly
 * zero, or with false when the sweeps are used up.
 */
#include "quorlance/fit/jacobi.hpp"

#include <cmath>


namespace quorlance {

namespace {

// x, y <- x - s (x tau + y), y + s (x - y tau)
inline void rotate_pair(double& x, double& y, double s, double tau) {
  const double g = x;
  const double h = y;
  x = g - s * (g * tau + h);
  y = h + s * (g - h * tau);
}

}  // namespace

// Works on the upper triangle of a and destroys it; the diagonal of a stays as it was because d
// carries the changing values. Column k of v belongs to d[k], and the eigenvalues come out
// unsorted.
bool jacobi(SquareMatrix& a, int n, std::vector<double>& d, SquareMatrix& v, int& rotations) {
  std::vector<double> base(static_cast<std::size_t>(n), 0.0);
  std::vector<double> correction(static_cast<std::size_t>(n), 0.0);
  d.resize(static_cast<std::size_t>(n));

  for (int p = 0; p < n; ++p) {
    for (int q = 0; q < n; ++q) v(p, q) = 0.0;
    v(p, p) = 1.0;
  }
  for (int p = 0; p < n; ++p) {
    d[p] = a(p, p);
    base[p] = d[p];
    correction[p] = 0.0;
  }
  rotations = 0;

  for (int sweep = 1; sweep <= jacobi_max_sweeps; ++sweep) {
    double sum = 0.0;
    for (int p = 0; p < n - 1; ++p) {
      for (int q = p + 1; q < n; ++q) sum += std::fabs(a(p, q));
    }
    if (sum == 0.0) return true;

    // Early sweeps spend no rotation on small entries: with n = 6 and a sum of 18 the limit is
    // 0.1.
    const double threshold = sweep < 4 ? 0.2 * sum / static_cast<double>(n * n) : 0.0;

    for (int p = 0; p < n - 1; ++p) {
      for (int q = p + 1; q < n; ++q) {
        const double g = 100.0 * std::fabs(a(p, q));
        if (sweep > 4 && std::fabs(d[p]) + g == std::fabs(d[p]) && std::fabs(d[q]) + g == std::fabs(d[q])) {
          a(p, q) = 0.0;
          continue;
        }
        // With a threshold of 0 this still skips zero entries, by which theta would be divided.
        if (!(std::fabs(a(p, q)) > threshold)) continue;

        double h = d[q] - d[p];
        double t;
        if (std::fabs(h) + g == std::fabs(h)) {
          t = a(p, q) / h;
        } else {
          const double theta = (0.5 * h) / a(p, q);
          // The smaller root of t*t + 2*theta*t - 1 = 0, which keeps the angle within 45 degrees.
          // For d[p] = d[q] = 2 and a(p, q) = 1, theta is 0 and t is 1, so the eigenvalues become
          // 1 and 3.
          t = 1.0 / (std::sqrt(theta * theta + 1.0) + std::fabs(theta));
          if (theta < 0.0) t = -t;
        }
        const double c = 1.0 / std::sqrt(t * t + 1.0);
        const double s = t * c;
        const double tau = s / (1.0 + c);
        h = t * a(p, q);
        correction[p] -= h;
        correction[q] += h;
        d[p] -= h;
        d[q] += h;
        a(p, q) = 0.0;
        // The three ranges of j keep the row index below the column index, so the lower triangle
        // is never touched.
        for (int j = 0; j < p; ++j) rotate_pair(a(j, p), a(j, q), s, tau);
        for (int j = p + 1; j < q; ++j) rotate_pair(a(p, j), a(j, q), s, tau);
        for (int j = q + 1; j < n; ++j) rotate_pair(a(p, j), a(q, j), s, tau);
        for (int j = 0; j < n; ++j) rotate_pair(v(j, p), v(j, q), s, tau);
        ++rotations;
      }
    }
    // Restarting d from base plus the summed corrections limits the rounding error gathered over a
    // sweep.
    for (int p = 0; p < n; ++p) {
      base[p] += correction[p];
      d[p] = base[p];
      correction[p] = 0.0;
    }
  }
  return false;
}

}  // namespace quorlance
