/*
 * Tests the fitting of one point set onto another and, built on that, the alignment of a whole
 * ensemble. Single-fit tests centre both configurations on the same fit labels, let
 * fit_configuration turn the moving one in place and compare it with the reference. Ensemble tests
 * go through Aligned, which loads the label-by-configuration tables, runs align_ensemble and reads
 * them back. LiteralAlignment repeats the steps in plain loops over ReferenceJacobi to supply
 * expected bits, so the order of its additions is part of the expectation. Alignment overwrites
 * the ensemble, so anything needed from the input is taken beforehand.
 */
#include "quorlance/fit/superposition.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "quorlance/fit/alignment.hpp"
#include "quorlance/input/positions_file.hpp"
#include "quorlance/model/ensemble.hpp"
#include "reference_jacobi.hpp"
#include "test_support.hpp"

namespace quorlance::testing {
namespace {

std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

// A proper rotation from three angles (z, then y, then x).
Matrix3 rotation(double a, double b, double c) {
  const Matrix3 rz = {{{std::cos(a), -std::sin(a), 0.0}, {std::sin(a), std::cos(a), 0.0}, {0.0, 0.0, 1.0}}};
  const Matrix3 ry = {{{std::cos(b), 0.0, std::sin(b)}, {0.0, 1.0, 0.0}, {-std::sin(b), 0.0, std::cos(b)}}};
  const Matrix3 rx = {{{1.0, 0.0, 0.0}, {0.0, std::cos(c), -std::sin(c)}, {0.0, std::sin(c), std::cos(c)}}};
  auto mul = [](const Matrix3& p, const Matrix3& q) {
    Matrix3 m{};
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        for (int k = 0; k < 3; ++k) m[i][j] += p[i][k] * q[k][j];
      }
    }
    return m;
  };
  // Matrices act on column vectors, so the rightmost factor, the turn about z, is applied first.
  return mul(rx, mul(ry, rz));
}

Point move_point(const Matrix3& u, const Point& p, const Point& shift = {0.0, 0.0, 0.0}) {
  Point r{};
  for (int i = 0; i < 3; ++i) r[i] = u[i][0] * p[0] + u[i][1] * p[1] + u[i][2] * p[2] + shift[i];
  return r;
}

// Gives +1 for a proper rotation and -1 for one combined with a reflection, which is how a test
// can tell the two apart.
double determinant(const Matrix3& u) {
  return u[0][0] * (u[1][1] * u[2][2] - u[1][2] * u[2][1]) - u[0][1] * (u[1][0] * u[2][2] - u[1][2] * u[2][0]) +
         u[0][2] * (u[1][0] * u[2][1] - u[1][1] * u[2][0]);
}

// Seven labels, not in one plane; labels 2 and 5 are outside the fit list.
const Configuration shape = {{3.0, -1.0, 2.0}, {-4.5, 2.0, 0.5},  {1.0, 6.0, -3.0}, {0.0, -5.0, -2.5},
                             {7.0, 1.5, 4.0},  {-2.0, -3.0, 8.0}, {2.5, 3.5, -6.0}};

using FitList = std::vector<int>;

// The superposition says nothing when its rotations converge.
const Console quiet;

// The parameter is a copy, so callers can pass the shared constant shape and keep it unchanged.
// All records are shifted, not just those in fits.
Configuration centred(const FitList& fits, Configuration c) {
  center_configuration(static_cast<int>(c.size()), fits, c);
  return c;
}

// A failed size check ends just this helper; the calling test carries on.
void expect_near(const Configuration& got, const Configuration& want, double tol, const std::string& where) {
  ASSERT_EQ(got.size(), want.size()) << where;
  for (std::size_t l = 0; l < got.size(); ++l) {
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(got[l][a], want[l][a], tol) << where << ", label " << l << " axis " << a;
  }
}

TEST(Superposition, CrossProduct) {
  struct Case {
    Point a, b, want;
  };
  const Case cases[] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
      {{1, 2, 3}, {4, 5, 6}, {-3, 6, -3}},
      {{2, 4, 6}, {1, 2, 3}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    // Starting from 9s shows that all three components are written, including the zeros of the
    // parallel case.
    Point r{9, 9, 9};
    cross_product(c.a, c.b, r);
    EXPECT_EQ(r, c.want);
  }
}

TEST(Superposition, CentringUsesFitLabelsAndMovesAll) {
  const FitList fits = {0, 1, 3, 4};
  Configuration c = shape;
  const int count = 6;  // the last record is beyond the count
  center_configuration(count, fits, c);
  // The x sum is 3 - 4.5 + 0 + 7 = 5.5, so the shift is 5.5 / 4 = 1.375 and label 0 moves from x =
  // 3 to 1.625. Labels 2 and 5 are shifted by the same amount without contributing to it.
  const double cx = (((0.0 + 3.0) + -4.5) + 0.0) + 7.0;
  const double cy = (((0.0 + -1.0) + 2.0) + -5.0) + 1.5;
  const double cz = (((0.0 + 2.0) + 0.5) + -2.5) + 4.0;
  for (int l = 0; l < count; ++l) {
    EXPECT_EQ(bits(c[l][0]), bits(shape[l][0] - cx / 4.0)) << l;
    EXPECT_EQ(bits(c[l][1]), bits(shape[l][1] - cy / 4.0)) << l;
    EXPECT_EQ(bits(c[l][2]), bits(shape[l][2] - cz / 4.0)) << l;
  }
  EXPECT_EQ(c[6], shape[6]);
  // Centring again changes nothing beyond rounding.
  Configuration again = c;
  center_configuration(count, fits, again);
  expect_near(again, c, 1e-14, "centred twice");
}

TEST(Superposition, RotatedCopyFitsBack) {
  struct Case {
    std::string name;
    std::vector<int> fits;
    Matrix3 turn;
  };
  const Case cases[] = {
      {"five fit labels", {0, 1, 3, 4, 6}, rotation(0.7, -1.1, 2.3)},
      {"three fit labels in a plane", {0, 3, 4}, rotation(2.9, 0.4, -0.8)},
      {"half turn", {0, 1, 2, 3, 4, 5, 6}, rotation(3.14159, 0.0, 0.0)},
      {"no turn", {1, 3, 4, 6}, rotation(0.0, 0.0, 0.0)},
  };
  for (const Case& c : cases) {
    const Configuration reference = centred(c.fits, shape);
    Configuration moving;
    // All labels get the same turn and shift; the shift has to disappear in the centring below,
    // because the fit itself is a pure rotation.
    for (const Point& p : shape) moving.push_back(move_point(c.turn, p, {10.0, -20.0, 5.0}));
    moving = centred(c.fits, moving);
    const double deviation = fit_configuration(static_cast<int>(moving.size()), c.fits, reference, moving, quiet);
    EXPECT_NEAR(deviation, 0.0, 1e-12) << c.name;
    // Labels outside the fit list come back too.
    expect_near(moving, reference, 1e-12, c.name);
  }
}

TEST(Superposition, BestRotationIsProperAndRecoversTheTurn) {
  const FitList fits = {0, 1, 3, 4, 6};
  const int n_fit = static_cast<int>(fits.size());
  const Matrix3 turn = rotation(-0.3, 1.2, 0.5);
  // These points go in uncentred: the turn is about the origin, so it can be recovered without
  // removing a centroid first.
  std::vector<Point> ref, mov, mirrored;
  for (int k : fits) {
    ref.push_back(shape[k]);
    mov.push_back(move_point(turn, shape[k]));
    mirrored.push_back({-shape[k][0], shape[k][1], shape[k][2]});
  }
  Matrix3 u{};
  EXPECT_TRUE(best_rotation(n_fit, ref, mov, u));
  // u maps the moving points onto the reference: the inverse of the turn.
  for (int i = 0; i < 3; ++i) {
    // The inverse of a rotation is its transpose, hence the swapped indices.
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(u[i][j], turn[j][i], 1e-13) << i << "," << j;
  }
  // A mirror image cannot be turned back: the result still never reflects.
  EXPECT_TRUE(best_rotation(n_fit, ref, mirrored, u));
  EXPECT_NEAR(determinant(u), 1.0, 1e-12);
  // Repeated calls give the same bits.
  Matrix3 again{};
  EXPECT_TRUE(best_rotation(n_fit, ref, mirrored, again));
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) EXPECT_EQ(bits(u[i][j]), bits(again[i][j]));
  }
}

TEST(Superposition, DeviationIsRootOfSummedSquares) {
  const FitList fits = {0, 1, 3, 4, 6};
  const Configuration reference = centred(fits, shape);
  Configuration moving = shape;
  // A misfit, then a turn.
  moving[1][0] += 0.5;
  moving[4][2] -= 0.75;
  moving[2][1] += 9.0;  // not a fit label: no part in the deviation
  for (Point& p : moving) p = move_point(rotation(1.0, 0.2, -0.4), p);
  moving = centred(fits, moving);
  const double deviation = fit_configuration(static_cast<int>(moving.size()), fits, reference, moving, quiet);
  double sum = 0.0;
  for (int k : fits) {
    for (int a = 0; a < 3; ++a) {
      // moving has been turned in place by now, so these are the residuals after the fit, added
      // label by label and axis by axis as the bit comparison requires.
      const double d = reference[k][a] - moving[k][a];
      sum += d * d;
    }
  }
  EXPECT_EQ(bits(deviation), bits(std::sqrt(sum)));
  EXPECT_GT(deviation, 0.1);
  // Centring alone already lowers the misfit: its squares sum to 0.25 + 0.5625 = 0.8125, and
  // removing the mean displacement (0.1, 0, -0.15) over five labels takes off 0.1625. That leaves
  // sqrt(0.65), about 0.806, which the best rotation can only reduce.
  EXPECT_LT(deviation, 0.9);  // the misfit itself, 0.9, fitted down somewhat
}

// A not-a-number in the correlation keeps the eigenvector sweeps from
// finishing: the fit says so once, without a line break, and goes on.
TEST(Superposition, NonConvergedRotationIsReportedWithoutLineBreak) {
  const FitList fits = {0, 1, 3, 4};
  const Configuration reference = centred(fits, shape);
  Configuration moving = reference;
  // Label 3 is in the fit list, so the bad y reaches a whole column of the correlation matrix; in
  // a label outside the list it would not enter the rotation at all.
  moving[3][1] = std::numeric_limits<double>::quiet_NaN();
  Matrix3 u{};
  EXPECT_FALSE(best_rotation(3, {reference[0], reference[1], reference[3]}, {moving[0], moving[1], moving[3]}, u));
  const RunResult run = run_step([&](const Console& console) {
    (void)fit_configuration(static_cast<int>(moving.size()), fits, reference, moving, console);
  });
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.stderr, "Too many iterations in routine JACOBI");
}

// ---------------------------------------------------------------------------
// Alignment of an ensemble.

// A label table that says only how many labels there are and which fit, and
// an ensemble of n_configs configurations.
struct Aligned {
  LabelTable labels;
  Ensemble ensemble;
  int n_configs = 0;

  // The count and the flags have to be in place before list_fit_labels() runs, as fits() hands out
  // the list held by the table and not the argument.
  Aligned(int n_labels, const FitList& fits, int configs) : n_configs(configs) {
    labels.n_labels = n_labels;
    for (int k : fits) labels.label_fit[k] = 1;
    labels.list_fit_labels();
  }
  const FitList& fits() const { return labels.fit_list; }
  int n_labels() const { return labels.n_labels; }

  void store_config(int c, const Configuration& config) {
    for (std::size_t l = 0; l < config.size(); ++l) {
      ensemble.ens_x[l][c] = config[l][0];
      ensemble.ens_y[l][c] = config[l][1];
      ensemble.ens_z[l][c] = config[l][2];
      // Each cell gets its own number, such as 203 for configuration 2 and label 3, so a swapped
      // or overwritten energy shows.
      ensemble.ens_energy[l][c] = 100.0 * c + static_cast<double>(l);
    }
  }

  Configuration stored(int c) const {
    Configuration config;
    for (int l = 0; l < labels.n_labels; ++l) {
      config.push_back({ensemble.ens_x[l][c], ensemble.ens_y[l][c], ensemble.ens_z[l][c]});
    }
    return config;
  }

  void align(const Console& console = quiet) { align_ensemble(n_configs, labels, ensemble, console); }
};

// Flipping x alone is enough: a flip along another axis differs from it by a rotation, which the
// fit takes out.
Configuration mirror(const Configuration& c) {
  Configuration m = c;
  for (Point& p : m) p[0] = -p[0];
  return m;
}

Configuration turned(const Configuration& c, const Matrix3& u, const Point& shift) {
  Configuration t;
  for (const Point& p : c) t.push_back(move_point(u, p, shift));
  return t;
}

TEST(Alignment, CopiesAndMirrorImagesLandOnTheReference) {
  Aligned run(static_cast<int>(shape.size()), {0, 1, 3, 4, 6}, 4);
  const FitList& fits = run.fits();
  const int n_labels = run.n_labels();
  Configuration other = shape;
  other[3] = {0.5, -5.3, -2.3};  // a little off the shape
  run.store_config(0, turned(shape, rotation(0.0, 0.0, 0.0), {1.0, 2.0, -3.0}));
  run.store_config(1, turned(shape, rotation(0.4, 2.0, -1.0), {-8.0, 0.5, 2.0}));
  // Mirrored first and then turned, so no rotation of the stored points alone can reach the
  // reference.
  run.store_config(2, turned(mirror(shape), rotation(-2.2, 0.3, 0.9), {4.0, 4.0, 4.0}));
  run.store_config(3, turned(mirror(other), rotation(1.5, -0.5, 0.1), {0.0, 0.0, 0.0}));
  // Saved now, because align() writes its result over the stored coordinates.
  const Configuration config3 = run.stored(3);
  const RunResult result = run_step([&](const Console& console) { run.align(console); });
  EXPECT_EQ(result.stderr, "");

  // Configuration 0 is only translated.
  Configuration first = turned(shape, rotation(0.0, 0.0, 0.0), {1.0, 2.0, -3.0});
  center_configuration(n_labels, fits, first);
  for (int l = 0; l < n_labels; ++l) {
    for (int a = 0; a < 3; ++a) EXPECT_EQ(bits(run.stored(0)[l][a]), bits(first[l][a])) << l;
  }
  // A turned copy and a turned mirror image both come back onto it, labels
  // outside the fit list included.
  expect_near(run.stored(1), first, 1e-12, "turned copy");
  expect_near(run.stored(2), first, 1e-12, "turned mirror image");
  // A slightly different shape, mirrored: centred on its fit labels and the
  // mirror candidate stored, as the better fit.
  const Configuration aligned3 = run.stored(3);
  // Centring puts the centroid of the fit labels at the origin, and a rotation leaves it there.
  double cx = 0.0;
  for (int k : fits) cx += aligned3[k][0];
  EXPECT_NEAR(cx, 0.0, 1e-12);
  // Both candidates are replayed with the program's own functions: centre, then fit, with the flip
  // before both for the mirror image. Comparing bits with mirror3 shows which one was stored, and
  // the deviations show that it had to be that one.
  Configuration plain3 = centred(fits, config3);
  Configuration mirror3 = centred(fits, mirror(config3));
  const double plain_dev = fit_configuration(n_labels, fits, first, plain3, quiet);
  const double mirror_dev = fit_configuration(n_labels, fits, first, mirror3, quiet);
  ASSERT_GT(plain_dev, mirror_dev);
  for (int l = 0; l < n_labels; ++l) {
    for (int a = 0; a < 3; ++a) EXPECT_EQ(bits(aligned3[l][a]), bits(mirror3[l][a])) << l;
  }
  // Energies are left alone.
  for (int c = 0; c < run.n_configs; ++c) {
    for (int l = 0; l < n_labels; ++l) EXPECT_EQ(run.ensemble.ens_energy[l][c], 100.0 * c + l);
  }
}

TEST(Alignment, SingleConfigurationIsOnlyCentred) {
  Aligned run(static_cast<int>(shape.size()), {0, 1, 3, 4, 6}, 1);
  run.store_config(0, turned(shape, rotation(0.3, 0.3, 0.3), {6.0, -6.0, 1.0}));
  run.store_config(1, shape);  // beyond n_configs: untouched
  Configuration want = run.stored(0);
  center_configuration(run.n_labels(), run.fits(), want);
  run.align();
  for (int l = 0; l < run.n_labels(); ++l) {
    for (int a = 0; a < 3; ++a) {
      EXPECT_EQ(bits(run.stored(0)[l][a]), bits(want[l][a])) << l;
      EXPECT_EQ(bits(run.stored(1)[l][a]), bits(shape[l][a])) << l;
    }
  }
}

TEST(Alignment, EqualDeviationsKeepThePlainCandidate) {
  // Fit labels in the plane x = 0: the mirror image of the fit labels is the
  // same bits, so both fits give the same deviation. Label 3, outside the
  // fit list, tells which candidate was stored.
  Aligned run(4, {0, 1, 2}, 2);
  const FitList& fits = run.fits();
  const int n_labels = run.n_labels();
  const Configuration flat = {{0.0, 1.0, 2.0}, {0.0, -3.0, 0.5}, {0.0, 2.0, -4.0}, {3.0, 1.0, 1.0}};
  const double a = 0.8;
  // A turn about x, used with a shift that has no x part, leaves the fit labels in the plane x =
  // 0.
  const Matrix3 about_x = {{{1.0, 0.0, 0.0}, {0.0, std::cos(a), -std::sin(a)}, {0.0, std::sin(a), std::cos(a)}}};
  run.store_config(0, flat);
  run.store_config(1, turned(flat, about_x, {0.0, 2.0, -1.0}));
  const Configuration generated = run.stored(1);

  Configuration reference = centred(fits, flat);
  Configuration plain = centred(fits, generated);
  Configuration mirrored = centred(fits, mirror(generated));
  const double plain_dev = fit_configuration(n_labels, fits, reference, plain, quiet);
  const double mirror_dev = fit_configuration(n_labels, fits, reference, mirrored, quiet);
  ASSERT_EQ(bits(plain_dev), bits(mirror_dev));
  // Three fit labels in a plane give the same turn for both candidates, so label 3 ends near x = 3
  // in one and x = -3 in the other, a gap of about 6.
  ASSERT_GT(std::fabs(plain[3][0] - mirrored[3][0]), 1.0);

  run.align();
  for (int l = 0; l < n_labels; ++l) {
    for (int a2 = 0; a2 < 3; ++a2) EXPECT_EQ(bits(run.stored(1)[l][a2]), bits(plain[l][a2])) << l;
  }
  EXPECT_NEAR(run.stored(1)[3][0], 3.0, 1e-12);
}

// ---------------------------------------------------------------------------
// The alignment written out literally, with the literal eigen solver: every
// centroid, correlation, rotation and deviation in the stated order.

struct LiteralAlignment {
  using Rec = std::vector<std::array<double, 3>>;

  FitList fit_list;
  // This default reads fit_list and so has to be declared after it: members are initialised in
  // declaration order, and LiteralAlignment{fits} sets the list first.
  int n_fit = static_cast<int>(fit_list.size());

  void center(int count, Rec& c) const {
    double s[3] = {0.0, 0.0, 0.0};
    for (int k = 0; k < n_fit; ++k) {
      for (int a = 0; a < 3; ++a) s[a] = s[a] + c[fit_list[k]][a];
    }
    double m[3];
    for (int a = 0; a < 3; ++a) m[a] = s[a] / static_cast<double>(n_fit);
    for (int l = 0; l < count; ++l) {
      for (int a = 0; a < 3; ++a) c[l][a] = c[l][a] - m[a];
    }
  }

  static void cross(const double* a, const double* b, double* r) {
    // r must not be the same array as a or b, whose elements are still needed after r[0] is
    // written.
    r[0] = a[1] * b[2] - a[2] * b[1];
    r[1] = a[2] * b[0] - a[0] * b[2];
    r[2] = a[0] * b[1] - a[1] * b[0];
  }

  static void rotation_of(int count, const Rec& ref, const Rec& mov, double u[3][3]) {
    double r[3][3] = {};
    for (int k = 0; k < count; ++k) {
      for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) r[i][j] = r[i][j] + ref[k][i] * mov[k][j];
      }
    }
    // Rows and columns 0 to 2 belong to the moving points, 3 to 5 to the reference. An eigenvector
    // of this block matrix therefore carries a moving axis in its upper half and the matching
    // reference axis in its lower half.
    Rows w(6, std::vector<double>(6, 0.0));
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        w[3 + i][j] = r[i][j];
        w[j][3 + i] = r[i][j];
      }
    }
    ReferenceJacobi jac(w);
    std::vector<double> ev = jac.d;
    double a[3][3];
    double b[3][3];
    for (int m = 0; m < 2; ++m) {
      // The two largest eigenvalues are taken in turn. They come in plus and minus pairs, so the
      // largest two are not below zero and -1000 is a low enough start. A used one is set to
      // -10000, below that start, so it cannot be chosen twice. The strict comparison gives ties
      // to the lower index.
      double best = -1000.0;
      int chosen = 0;
      for (int k = 0; k < 6; ++k) {
        if (ev[k] > best) {
          best = ev[k];
          chosen = k;
        }
      }
      ev[chosen] = -10000.0;
      for (int i = 0; i < 3; ++i) {
        // For a nonzero eigenvalue each half of the unit eigenvector has length 1 / sqrt(2), so
        // the factor sqrt(2) turns the halves into unit axes.
        a[m][i] = 1.4142135623730951 * jac.v[i][chosen];
        b[m][i] = 1.4142135623730951 * jac.v[3 + i][chosen];
      }
    }
    // Taking the third axes from cross products instead of a third eigenvector makes both triples
    // right-handed, so u does not come out as a reflection.
    cross(a[0], a[1], a[2]);
    cross(b[0], b[1], b[2]);
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) u[i][j] = b[0][i] * a[0][j] + b[1][i] * a[1][j] + b[2][i] * a[2][j];
    }
  }

  double fit(int count, const Rec& ref, Rec& mov) const {
    Rec rf;
    Rec mf;
    for (int k = 0; k < n_fit; ++k) {
      rf.push_back(ref[fit_list[k]]);
      mf.push_back(mov[fit_list[k]]);
    }
    double u[3][3];
    rotation_of(n_fit, rf, mf, u);
    for (int l = 0; l < count; ++l) {
      // A copy is needed because all three old coordinates enter each new one.
      const std::array<double, 3> old = mov[l];
      for (int i = 0; i < 3; ++i) mov[l][i] = ((0.0 + u[i][0] * old[0]) + u[i][1] * old[1]) + u[i][2] * old[2];
    }
    double sum = 0.0;
    for (int k = 0; k < n_fit; ++k) {
      for (int a = 0; a < 3; ++a) {
        const double d = ref[fit_list[k]][a] - mov[fit_list[k]][a];
        sum = sum + d * d;
      }
    }
    return std::sqrt(sum);
  }

  // The whole step on copies of the ensemble; returns the aligned ensemble.
  std::vector<Rec> align(int n_configs, int n_labels, const Ensemble& e) const {
    auto load = [&](int c, double sx) {
      Rec r(static_cast<std::size_t>(n_labels));
      for (int l = 0; l < n_labels; ++l) r[l] = {sx * e.ens_x[l][c], e.ens_y[l][c], e.ens_z[l][c]};
      return r;
    };
    std::vector<Rec> out;
    // Configuration 0 is centred but not turned, and serves as reference for all the others.
    Rec ref = load(0, 1.0);
    center(n_labels, ref);
    out.push_back(ref);
    for (int i = 1; i < n_configs; ++i) {
      Rec plain = load(i, 1.0);
      center(n_labels, plain);
      const double dp = fit(n_labels, ref, plain);
      // Loaded afresh, since plain has been centred and turned by now.
      Rec mirrored = load(i, 1.0);
      for (auto& p : mirrored) p[0] = -p[0];
      center(n_labels, mirrored);
      const double dm = fit(n_labels, ref, mirrored);
      // The mirror image has to be strictly better: with equal deviations the plain candidate
      // stays.
      out.push_back(dp > dm ? mirrored : plain);
    }
    return out;
  }
};

// Scattered coordinates, deterministic.
double scatter(int label, int config, int axis) {
  // Coordinates lie within 25 of 3 * axis, so x runs from -25 to 25 at most and z from -19 to 31.
  return std::sin(12.9898 * label + 78.233 * config + 37.719 * axis) * 25.0 + 3.0 * axis;
}

TEST(Alignment, MatchesLiteralStepBitForBit) {
  struct Case {
    std::string name;
    int labels;
    std::vector<int> fits;
    int configs;
  };
  const Case cases[] = {
      {"all labels fit", 9, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 8},
      {"some labels fit", 12, {1, 2, 4, 7, 8, 11}, 10},
      {"three fit labels", 6, {0, 2, 5}, 10},
  };
  for (const Case& c : cases) {
    Aligned run(c.labels, c.fits, c.configs);
    Ensemble& e = run.ensemble;
    for (int i = 0; i < c.configs; ++i) {
      for (int l = 0; l < c.labels; ++l) {
        e.ens_x[l][i] = scatter(l, i, 0);
        e.ens_y[l][i] = scatter(l, i, 1);
        e.ens_z[l][i] = scatter(l, i, 2);
      }
    }
    const LiteralAlignment literal{c.fits};
    // The literal result has to be computed before run.align(), which overwrites the tables that e
    // refers to.
    const std::vector<LiteralAlignment::Rec> want = literal.align(c.configs, c.labels, e);
    run.align();
    for (int i = 0; i < c.configs; ++i) {
      for (int l = 0; l < c.labels; ++l) {
        ASSERT_EQ(bits(e.ens_x[l][i]), bits(want[i][l][0])) << c.name << ", config " << i << " label " << l;
        ASSERT_EQ(bits(e.ens_y[l][i]), bits(want[i][l][1])) << c.name << ", config " << i << " label " << l;
        ASSERT_EQ(bits(e.ens_z[l][i]), bits(want[i][l][2])) << c.name << ", config " << i << " label " << l;
      }
    }
  }
}

TEST(Superposition, EqualTopEigenvaluesMatchLiteralRotation) {
  // Points on the three axes: the correlation is a multiple of the identity,
  // so the top eigenvalues of the block matrix are equal.
  const std::vector<Point> axes = {{2, 0, 0}, {-2, 0, 0}, {0, 2, 0}, {0, -2, 0}, {0, 0, 2}, {0, 0, -2}};
  std::vector<Point> turned_axes;
  for (const Point& p : axes) turned_axes.push_back(move_point(rotation(0.5, 0.25, -0.125), p));
  // Both correlations have three equal singular values. The unturned points give 8 times the
  // identity, since each axis adds 2 * 2 + 2 * 2, and the literal solver leaves the block's
  // eigenvalues as -8, -8, -8, 8, 8, 8. The strict comparison then picks index 3 and next 4;
  // another choice among equals could give other bits.
  for (const auto& moving : {axes, turned_axes}) {
    Matrix3 u{};
    EXPECT_TRUE(best_rotation(6, axes, moving, u));
    double want[3][3];
    LiteralAlignment::rotation_of(6, {axes.begin(), axes.end()}, {moving.begin(), moving.end()}, want);
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) EXPECT_EQ(bits(u[i][j]), bits(want[i][j])) << i << "," << j;
    }
  }
}

}  // namespace
}  // namespace quorlance::testing
