/*
 * Superposes label sets and measures what distance remains. For an RMSD alone, the centred points
 * are reduced to a 3x3 correlation and max_trace gets the best overlap from its invariants,
 * without building a rotation; best_transform needs the matrix itself and takes it from an SVD.
 * all_pair_rmsd centres and packs every model once, then handles blocks of rows in parallel. Each
 * block writes only its own rows of the triangle, so the threads need no lock.
 */
#include "report/analysis/geometry.hpp"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "report/analysis/parallel.hpp"

namespace quorlance::report {

namespace {

double determinant(const Mat3& h) {
  return h[0] * (h[4] * h[8] - h[5] * h[7]) - h[1] * (h[3] * h[8] - h[5] * h[6]) + h[2] * (h[3] * h[7] - h[4] * h[6]);
}

// Sum of the squared 2x2 minors of H: the second invariant of H^T H.
double minor_squares(const Mat3& h) {
  double sum = 0.0;
  // The two rows or two columns that a minor keeps; every combination gives the nine minors.
  constexpr int pairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
  for (const auto& r : pairs) {
    for (const auto& c : pairs) {
      const double m = h[3 * r[0] + c[0]] * h[3 * r[1] + c[1]] - h[3 * r[0] + c[1]] * h[3 * r[1] + c[0]];
      sum += m * m;
    }
  }
  return sum;
}

// An x_sign of -1 gives the centroid of the mirror image. An empty list divides zero by zero, yet
// fit_rmsd still returns 0 for it, because rmsd_from_correlation tests the count first.
Vec3 centroid(const double* xyz, const std::vector<int>& points, double x_sign) {
  Vec3 c{0, 0, 0};
  for (int l : points) {
    c[0] += x_sign * xyz[3 * l];
    c[1] += xyz[3 * l + 1];
    c[2] += xyz[3 * l + 2];
  }
  const double n = static_cast<double>(points.size());
  for (double& v : c) v /= n;
  return c;
}

// Rows of h belong to the first set and columns to the second. e_a and e_b are the squared norms
// about the centroids, and c_a is that of the mirror image when the sign is -1.
struct Correlation {
  Mat3 h{};
  double e_a = 0.0, e_b = 0.0;
  Vec3 c_a{}, c_b{};
};

Correlation correlate(const double* a, const double* b, const std::vector<int>& points, double a_sign) {
  Correlation k;
  k.c_a = centroid(a, points, a_sign);
  k.c_b = centroid(b, points, 1.0);
  for (int l : points) {
    const double p[3] = {a_sign * a[3 * l] - k.c_a[0], a[3 * l + 1] - k.c_a[1], a[3 * l + 2] - k.c_a[2]};
    const double q[3] = {b[3 * l] - k.c_b[0], b[3 * l + 1] - k.c_b[1], b[3 * l + 2] - k.c_b[2]};
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) k.h[3 * r + c] += p[r] * q[c];
    }
    k.e_a += p[0] * p[0] + p[1] * p[1] + p[2] * p[2];
    k.e_b += q[0] * q[0] + q[1] * q[1] + q[2] * q[2];
  }
  return k;
}

// Centred fit-label coordinates of every model, one array per axis, each
// model padded to a multiple of four labels with zeros.
struct Packed {
  int models = 0, labels = 0, stride = 0;
  std::vector<double> x, y, z, e;
};

Packed pack(const std::vector<const double*>& models, const std::vector<int>& fit, int threads) {
  Packed p;
  p.models = static_cast<int>(models.size());
  p.labels = static_cast<int>(fit.size());
  // Rounds up to whole lanes: 10 labels take 12 slots. The zeros in the spare slots add nothing to
  // the sums, so the lane loop needs no separate tail.
  p.stride = (p.labels + 3) / 4 * 4;
  const std::size_t size = static_cast<std::size_t>(p.models) * p.stride;
  p.x.assign(size, 0.0);
  p.y.assign(size, 0.0);
  p.z.assign(size, 0.0);
  p.e.assign(static_cast<std::size_t>(p.models), 0.0);
  parallel_for(p.models, threads, [&](int m) {
    const double* xyz = models[static_cast<std::size_t>(m)];
    const Vec3 c = centroid(xyz, fit, 1.0);
    const std::size_t base = static_cast<std::size_t>(m) * p.stride;
    double e = 0.0;
    for (int k = 0; k < p.labels; ++k) {
      const int l = fit[static_cast<std::size_t>(k)];
      const double dx = xyz[3 * l] - c[0], dy = xyz[3 * l + 1] - c[1], dz = xyz[3 * l + 2] - c[2];
      p.x[base + k] = dx;
      p.y[base + k] = dy;
      p.z[base + k] = dz;
      e += dx * dx + dy * dy + dz * dz;
    }
    // Kept per model, as the same sum of squares serves every pair the model is in.
    p.e[static_cast<std::size_t>(m)] = e;
  }, 16);
  return p;
}

// 32 bytes, so four doubles.
typedef double Lanes __attribute__((vector_size(32)));

// The nine sums of H over four lanes of labels each, the lanes added in a
// fixed order at the end: the same operations in the same order whatever
// the vector width the compiler maps the lanes onto.
[[gnu::always_inline]] inline void correlation_lanes(const Packed& p, int i, int j, Mat3& h) {
  const std::size_t bi = static_cast<std::size_t>(i) * p.stride;
  const std::size_t bj = static_cast<std::size_t>(j) * p.stride;
  const double* xi = p.x.data() + bi;
  const double* yi = p.y.data() + bi;
  const double* zi = p.z.data() + bi;
  const double* xj = p.x.data() + bj;
  const double* yj = p.y.data() + bj;
  const double* zj = p.z.data() + bj;
  Lanes s[9] = {};
  for (int l = 0; l < p.stride; l += 4) {
    Lanes ax, ay, az, bx, by, bz;
    // memcpy loads without assuming that the vectors' storage is aligned to 32 bytes, which
    // reading through a Lanes pointer would.
    std::memcpy(&ax, xi + l, sizeof ax);
    std::memcpy(&ay, yi + l, sizeof ay);
    std::memcpy(&az, zi + l, sizeof az);
    std::memcpy(&bx, xj + l, sizeof bx);
    std::memcpy(&by, yj + l, sizeof by);
    std::memcpy(&bz, zj + l, sizeof bz);
    s[0] += ax * bx;
    s[1] += ax * by;
    s[2] += ax * bz;
    s[3] += ay * bx;
    s[4] += ay * by;
    s[5] += ay * bz;
    s[6] += az * bx;
    s[7] += az * by;
    s[8] += az * bz;
  }
  for (int k = 0; k < 9; ++k) h[static_cast<std::size_t>(k)] = (s[k][0] + s[k][1]) + (s[k][2] + s[k][3]);
}

constexpr int block_rows = 16;

// Rows [i0, i1) of the triangle. Model j is read once for the whole block of
// rows, which stays in the second-level cache.
[[gnu::always_inline]] inline void block_impl(const Packed& p, int i0, int i1, RmsdTriangle& out) {
  for (int j = i0 + 1; j < p.models; ++j) {
    // Only rows above j belong to the triangle: in block 16 to 32, model 20 meets rows 16 to 19,
    // and model 40 meets all sixteen.
    const int last = std::min(i1, j);
    for (int i = i0; i < last; ++i) {
      Mat3 h;
      correlation_lanes(p, i, j, h);
      const double ea = p.e[static_cast<std::size_t>(i)], eb = p.e[static_cast<std::size_t>(j)];
      // row(i) starts at column i + 1, hence the offset. The division uses the real label count,
      // not the padded stride.
      out.row(i)[j - i - 1] = static_cast<float>(rmsd_from_correlation(h, ea, eb, p.labels, Fit::reflection));
    }
  }
}

// The shared body is inlined and compiled for AVX2 here, so this may run only after have_avx2 has
// said yes; another processor would stop on an illegal instruction.
__attribute__((target("avx2"))) void block_avx2(const Packed& p, int i0, int i1, RmsdTriangle& out) {
  block_impl(p, i0, i1, out);
}
void block_sse2(const Packed& p, int i0, int i1, RmsdTriangle& out) { block_impl(p, i0, i1, out); }

bool have_avx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

}  // namespace

double max_trace(const Mat3& h, double e_sum, Fit fit) {
  double i1 = 0.0;
  for (double v : h) i1 += v * v;
  const double i2 = minor_squares(h);
  const double det = determinant(h);
  // Negating x flips the sign of the determinant but leaves I1 and I2 alone, so q is all that
  // depends on the fit. The absolute value picks the better of rotation and reflection.
  const double q = fit == Fit::proper ? det : fit == Fit::mirrored ? -det : std::fabs(det);
  // P(s) = (s^2 - I1)^2 - 4 I2 - 8 q s has the roots +-s1 +-s2 +-s3 (signs
  // tied to q); (e_a + e_b) / 2 lies above the largest, where P is convex.
  double s = 0.5 * e_sum;
  for (int it = 0; it < 200; ++it) {
    // For H the identity and e_sum 6, I1 = 3, I2 = 3 and q = 1. The start s = 3 gives 36 - 12 - 24
    // = 0, so it already is the root.
    const double s2 = s * s - i1;
    const double value = s2 * s2 - 4.0 * i2 - 8.0 * q * s;
    const double slope = 4.0 * s * s2 - 8.0 * q;
    // Coincident points give s = 0 and a slope of 0; stopping here avoids 0 / 0. A NaN stops the
    // loop as well.
    if (!(slope > 0.0)) break;
    const double step = value / slope;
    s -= step;
    // Points on a line make I2 and q zero and the root a double one, where a Newton step only
    // about halves the error. That takes many more rounds than the usual few, hence the high cap
    // on the loop.
    if (std::fabs(step) <= 1e-15 * std::fabs(s)) break;
  }
  return s;
}

double rmsd_from_correlation(const Mat3& h, double e_a, double e_b, int n, Fit fit) {
  if (n <= 0) return 0.0;
  const double s = max_trace(h, e_a + e_b, fit);
  const double d2 = (e_a + e_b - 2.0 * s) / n;
  // For sets that match exactly, rounding can push d2 just below zero, which must give 0 and not
  // the root of a negative number.
  return d2 > 0.0 ? std::sqrt(d2) : 0.0;
}

Vec3 Transform::apply(const double* x) const {
  const double d[3] = {x[0] - from[0], x[1] - from[1], x[2] - from[2]};
  Vec3 y;
  for (std::size_t i = 0; i < 3; ++i) y[i] = r[3 * i] * d[0] + r[3 * i + 1] * d[1] + r[3 * i + 2] * d[2] + to[i];
  return y;
}

Transform best_transform(const double* moving, const double* target, const std::vector<int>& points, Fit fit) {
  const double sign = fit == Fit::mirrored ? -1.0 : 1.0;
  const Correlation k = correlate(moving, target, points, sign);
  Eigen::Matrix3d h;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) h(r, c) = k.h[static_cast<std::size_t>(3 * r + c)];
  }
  const Eigen::JacobiSVD<Eigen::Matrix3d> svd(h, Eigen::ComputeFullU | Eigen::ComputeFullV);
  // With H = U S V^T, the orthogonal M that makes trace(M H) largest is V U^T. It may turn out to
  // be a reflection.
  Eigen::Matrix3d rot = svd.matrixV() * svd.matrixU().transpose();
  if (fit != Fit::reflection && rot.determinant() < 0.0) {
    Eigen::Matrix3d v = svd.matrixV();
    // Eigen sorts singular values in decreasing order, so the last column belongs to the smallest.
    // Flipping that one restores a rotation at the least loss of overlap.
    v.col(2) = -v.col(2);
    rot = v * svd.matrixU().transpose();
  }
  Transform t;
  for (int r = 0; r < 3; ++r) {
    // The mirroring is folded into the first column, so apply takes the original coordinates, not
    // negated ones.
    for (int c = 0; c < 3; ++c) t.r[static_cast<std::size_t>(3 * r + c)] = rot(r, c) * (c == 0 ? sign : 1.0);
  }
  // The centroid of the mirror image is the mirrored centroid.
  t.from = {sign * k.c_a[0], k.c_a[1], k.c_a[2]};
  t.to = k.c_b;
  return t;
}

double fit_rmsd(const double* moving, const double* target, const std::vector<int>& points, Fit fit) {
  const double sign = fit == Fit::mirrored ? -1.0 : 1.0;
  const Correlation k = correlate(moving, target, points, sign);
  // The mirror image is already in the correlation: what remains is a rotation.
  return rmsd_from_correlation(k.h, k.e_a, k.e_b, static_cast<int>(points.size()),
                               fit == Fit::reflection ? Fit::reflection : Fit::proper);
}

double planarity(const std::vector<Vec3>& points) {
  // Fewer than three points always lie in a plane, and the SVD would have no third singular value
  // to read below.
  if (points.size() < 3) return 0.0;
  Eigen::MatrixX3d m(static_cast<Eigen::Index>(points.size()), 3);
  Eigen::RowVector3d c = Eigen::RowVector3d::Zero();
  for (std::size_t i = 0; i < points.size(); ++i) {
    m.row(static_cast<Eigen::Index>(i)) << points[i][0], points[i][1], points[i][2];
    c += m.row(static_cast<Eigen::Index>(i));
  }
  c /= static_cast<double>(points.size());
  m.rowwise() -= c;
  const Eigen::JacobiSVD<Eigen::MatrixX3d> svd(m);
  const auto& s = svd.singularValues();
  // When all points coincide the largest value is zero, and 0 is returned instead of a division by
  // it.
  return s(0) > 0.0 ? s(2) / s(0) : 0.0;
}

RmsdTriangle all_pair_rmsd(const std::vector<const double*>& models, const std::vector<int>& fit, int threads) {
  const int n = static_cast<int>(models.size());
  RmsdTriangle out(n);
  if (n < 2) return out;
  const Packed p = pack(models, fit, threads);
  auto* const block = have_avx2() ? block_avx2 : block_sse2;
  // Rounded up so that a short last block is kept: 40 models give rows 0 to 16, 16 to 32 and 32 to
  // 40.
  const int blocks = (n + block_rows - 1) / block_rows;
  parallel_for(blocks, threads, [&](int b) {
    block(p, b * block_rows, std::min(n, (b + 1) * block_rows), out);
  });
  return out;
}

}  // namespace quorlance::report
