/*
 * Superimposes one configuration on another by a rotation found from their fit labels. Centring
 * comes first and is left to the caller, since the fit turns points about the origin and applies
 * no shift. The rotation comes from the eigenvectors of a 6 x 6 matrix built from the two point
 * sets, and the remaining misfit is returned so that alternative fits can be compared.
 */
#include "quorlance/fit/superposition.hpp"

#include <cmath>

#include "quorlance/fit/jacobi.hpp"

namespace quorlance {

// Moves the whole configuration by the mean of its fit labels, not by the mean of its points. The
// fit list must not be empty, because its size is the divisor.
void center_configuration(int count, const std::vector<int>& fit_list, Configuration& config) {
  const int n_fit = static_cast<int>(fit_list.size());
  double sx = 0.0;
  double sy = 0.0;
  double sz = 0.0;
  for (int k = 0; k < n_fit; ++k) {
    const Point& p = config[fit_list[k]];
    sx += p[0];
    sy += p[1];
    sz += p[2];
  }
  const double fits = static_cast<double>(n_fit);
  const double cx = sx / fits;
  const double cy = sy / fits;
  const double cz = sz / fits;
  for (int i = 0; i < count; ++i) {
    config[i][0] -= cx;
    config[i][1] -= cy;
    config[i][2] -= cz;
  }
}

void cross_product(const Point& a, const Point& b, Point& result) {
  result[0] = a[1] * b[2] - a[2] * b[1];
  result[1] = a[2] * b[0] - a[0] * b[2];
  result[2] = a[0] * b[1] - a[1] * b[0];
}

// Both point sets must be centred and in the same order. The result turns moving onto reference,
// and it is filled in even when false is returned.
bool best_rotation(int count, const std::vector<Point>& reference, const std::vector<Point>& moving,
                   Matrix3& rotation) {
  SquareMatrix w(6);
  SquareMatrix e(6);

  std::vector<double> eigenvalues(6, 0.0);
  Matrix3 r{};
  for (int k = 0; k < count; ++k) {
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) r[i][j] += reference[k][i] * moving[k][j];
    }
  }
  // With r in the off-diagonal blocks, the eigenvalues of w are plus and minus the singular values
  // of r. The first three components of an eigenvector belong to the moving side, the last three
  // to the reference side.
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      w(3 + i, j) = r[i][j];
      w(j, 3 + i) = r[i][j];
    }
  }
  int rotations = 0;
  const bool converged = jacobi(w, 6, eigenvalues, e, rotations);

  std::array<Point, 3> a{};
  std::array<Point, 3> b{};
  for (int m = 0; m < 2; ++m) {
    double best = -1000.0;
    int chosen = 0;
    for (int k = 0; k < 6; ++k) {
      if (eigenvalues[k] > best) {
        best = eigenvalues[k];
        chosen = k;
      }
    }
    // The mark lies below the starting value of best, so the second pass cannot choose the same
    // eigenvector again.
    eigenvalues[chosen] = -10000.0;
    for (int i = 0; i < 3; ++i) {
      // Each half of a unit eigenvector has length 1 / sqrt(2) for a nonzero eigenvalue; the
      // factor makes it a unit vector.
      a[m][i] = sqrt_two * e(i, chosen);
      b[m][i] = sqrt_two * e(3 + i, chosen);
    }
  }
  // Taking the third axes as cross products makes both frames right-handed, so the result is a
  // proper rotation and never a reflection.
  cross_product(a[0], a[1], a[2]);
  cross_product(b[0], b[1], b[2]);
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      rotation[row][col] = b[0][row] * a[0][col] + b[1][row] * a[1][col] + b[2][row] * a[2][col];
    }
  }
  return converged;
}

// Fits on the listed labels but rotates the first count points of moving in place. The result is
// the root of the summed squares, not of their mean: three fit labels each 1.0 off give 1.732.
// Values are therefore comparable only for the same fit list.
double fit_configuration(int count, const std::vector<int>& fit_list, const Configuration& reference,
                         Configuration& moving, const Console& console) {
  const int n_fit = static_cast<int>(fit_list.size());
  std::vector<Point> ref_fit(static_cast<std::size_t>(n_fit));
  std::vector<Point> mov_fit(static_cast<std::size_t>(n_fit));
  for (int k = 0; k < n_fit; ++k) {
    ref_fit[k] = reference[fit_list[k]];
    mov_fit[k] = moving[fit_list[k]];
  }
  Matrix3 u{};
  if (!best_rotation(n_fit, ref_fit, mov_fit, u)) console.write(jacobi_warning);

  for (int j = 0; j < count; ++j) {
    // The copy is needed because the loop overwrites the coordinates it still has to read.
    const Point old = moving[j];
    for (int r = 0; r < 3; ++r) {
      moving[j][r] = ((0.0 + u[r][0] * old[0]) + u[r][1] * old[1]) + u[r][2] * old[2];
    }
  }

  double sum = 0.0;
  for (int k = 0; k < n_fit; ++k) {
    const Point& p = reference[fit_list[k]];
    const Point& q = moving[fit_list[k]];
    for (int axis = 0; axis < 3; ++axis) {
      const double diff = p[axis] - q[axis];
      sum += diff * diff;
    }
  }
  return std::sqrt(sum);
}

}  // namespace quorlance
