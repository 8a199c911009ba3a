// Eigenvalues and eigenvectors of a real symmetric matrix by cyclic Jacobi
// sweeps over the strictly upper triangle.
#pragma once

#include <vector>

namespace quorlance {

inline constexpr int jacobi_max_sweeps = 50;

// A dense n x n matrix, element (row, column).
class SquareMatrix {
 public:
  explicit SquareMatrix(int n) : n_(n), a_(static_cast<std::size_t>(n) * n, 0.0) {}
  int order() const { return n_; }
  double& operator()(int r, int c) { return a_[static_cast<std::size_t>(r) * n_ + c]; }
  double operator()(int r, int c) const { return a_[static_cast<std::size_t>(r) * n_ + c]; }
  void fill(double v) { a_.assign(a_.size(), v); }

 private:
  int n_;
  std::vector<double> a_;
};

// Reads the diagonal and strictly upper triangle of `matrix` (the triangle is
// destroyed); eigenvalue k goes to eigenvalues[k], its unit eigenvector to
// column k of `eigenvectors`. Writes the number of rotations to `rotations`.
// Returns false when 50 sweeps did not converge, with what it has.
bool jacobi(SquareMatrix& matrix, int n, std::vector<double>& eigenvalues, SquareMatrix& eigenvectors,
            int& rotations);

}  // namespace quorlance
