// The cyclic Jacobi sweeps written out literally, counting what they do.
#pragma once

#include <cmath>
#include <utility>
#include <vector>

namespace quorlance::testing {

using Rows = std::vector<std::vector<double>>;

// Construction does the whole job: once converged, d holds the eigenvalues, column k of v the
// eigenvector for d[k], and the upper triangle of a is zero. The lower triangle is neither read
// nor written.
struct ReferenceJacobi {
  Rows a;
  Rows v;
  std::vector<double> d;
  int rotations = 0;
  int sweeps = 0;
  int skips = 0;
  bool converged = false;

  explicit ReferenceJacobi(Rows m) : a(std::move(m)) {
    const int n = static_cast<int>(a.size());
    v.assign(n, std::vector<double>(n, 0.0));
    for (int p = 0; p < n; ++p) v[p][p] = 1.0;
    // b is the diagonal as the last sweep left it and z the sum of this sweep's changes; adding
    // them once per sweep limits the rounding that builds up in d.
    std::vector<double> b(n), z(n, 0.0);
    d.assign(n, 0.0);
    for (int p = 0; p < n; ++p) b[p] = d[p] = a[p][p];
    for (int i = 1; i <= 50; ++i) {
      sweeps = i;
      double sm = 0.0;
      for (int p = 0; p < n - 1; ++p) {
        for (int q = p + 1; q < n; ++q) sm += std::fabs(a[p][q]);
      }
      if (sm == 0.0) {
        converged = true;
        return;
      }
      // For n = 6 and a sum of 3.6 the bar is 0.2 * 3.6 / 36 = 0.02; from the fourth sweep on it
      // is zero.
      const double tresh = i < 4 ? 0.2 * sm / static_cast<double>(n * n) : 0.0;
      for (int p = 0; p < n - 1; ++p) {
        for (int q = p + 1; q < n; ++q) {
          const double g = 100.0 * std::fabs(a[p][q]);
          if (i > 4 && std::fabs(d[p]) + g == std::fabs(d[p]) && std::fabs(d[q]) + g == std::fabs(d[q])) {
            a[p][q] = 0.0;
            ++skips;
          } else if (std::fabs(a[p][q]) > tresh) {
            double h = d[q] - d[p];
            double t;
            // When h dwarfs the element, theta squared could overflow, so t takes its limiting
            // value, the element divided by h.
            if (std::fabs(h) + g == std::fabs(h)) {
              t = a[p][q] / h;
            } else {
              const double theta = 0.5 * h / a[p][q];
              t = 1.0 / (std::fabs(theta) + std::sqrt(1.0 + theta * theta));
              if (theta < 0.0) t = -t;
            }
            const double c = 1.0 / std::sqrt(1.0 + t * t);
            const double s = t * c;
            const double tau = s / (1.0 + c);
            h = t * a[p][q];
            z[p] -= h;
            z[q] += h;
            d[p] -= h;
            d[q] += h;
            a[p][q] = 0.0;
            auto rot = [&](double& x, double& y) {
              const double gx = x;
              const double hy = y;
              x = gx - s * (hy + gx * tau);
              y = hy + s * (gx - hy * tau);
            };
            // Splitting the loops at p and q keeps each access above the diagonal.
            for (int j = 0; j < p; ++j) rot(a[j][p], a[j][q]);
            for (int j = p + 1; j < q; ++j) rot(a[p][j], a[j][q]);
            for (int j = q + 1; j < n; ++j) rot(a[p][j], a[q][j]);
            for (int j = 0; j < n; ++j) rot(v[j][p], v[j][q]);
            ++rotations;
          }
        }
      }
      for (int p = 0; p < n; ++p) {
        b[p] += z[p];
        d[p] = b[p];
        z[p] = 0.0;
      }
    }
  }
};

}  // namespace quorlance::testing
