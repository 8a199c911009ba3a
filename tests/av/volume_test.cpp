// Accessible volumes with known answers. Each geometry is also run with a
// path rule that is known to be wrong (a 3x3x3 stencil, or paths that ignore
// clashes) to show that the check would catch it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "av/dye.hpp"
#include "av/site.hpp"
#include "av/volume.hpp"
#include "structure/sites.hpp"
#include "structure/structure.hpp"

namespace quorlance::av {
namespace {

constexpr double pi = 3.14159265358979323846;

Dye av1(double L, double w, double R) { return Dye{"", L, w, {R}, 0, ""}; }

// Carbon atoms on a 1 A square lattice in the plane z = height, |x|, |y| <=
// half_width, without those within hole_radius of (hole_x, 0).
std::vector<Obstacle> sheet(double height, int half_width, double hole_x = 0.0, double hole_radius = 0.0) {
  std::vector<Obstacle> atoms;
  for (int i = -half_width; i <= half_width; ++i) {
    for (int j = -half_width; j <= half_width; ++j) {
      const double dx = i - hole_x;
      if (hole_radius > 0.0 && dx * dx + j * j < hole_radius * hole_radius) continue;
      atoms.push_back({{static_cast<double>(i), static_cast<double>(j), height}, 1.70});
    }
  }
  return atoms;
}

// The smallest (distance - radius) of a volume's points to the atoms, each
// point against the atoms of its neighbourhood.
double closest_approach(const Volume& v, const std::vector<Obstacle>& atoms) {
  double closest = 1e300;
  for (const Obstacle& a : atoms) {
    for (const Vec3& p : v.points) {
      const double dx = p.x - a.centre.x, dy = p.y - a.centre.y, dz = p.z - a.centre.z;
      if (std::fabs(dx) > 8.0 || std::fabs(dy) > 8.0 || std::fabs(dz) > 8.0) continue;
      closest = std::min(closest, std::sqrt(dx * dx + dy * dy + dz * dz) - a.radius);
    }
  }
  return closest;
}

TEST(Stencil, NinetyEightPrimitiveOffsetsOfTheFiveCube) {
  const auto offsets = stencil_offsets(5);
  EXPECT_EQ(offsets.size(), 98u);
  EXPECT_EQ(stencil_offsets(3).size(), 26u);
  EXPECT_EQ(stencil_offsets(7).size(), 290u);
  for (const auto& o : offsets) {
    EXPECT_FALSE(std::abs(o[0]) % 2 == 0 && std::abs(o[1]) % 2 == 0 && std::abs(o[2]) % 2 == 0);
  }
}

TEST(Volume, LoneAtomGivesABallOfGraphPaths) {
  const Dye dye = av1(20.5, 4.5, 5.0);
  const double ball = 4.0 / 3.0 * pi * std::pow(dye.linker_length, 3);
  struct Case {
    int stencil;
    bool in_range;  // volume 0.92 to 0.95 of the Euclidean ball
  };
  for (const Case c : {Case{5, true}, Case{3, false}}) {
    SCOPED_TRACE("stencil " + std::to_string(c.stencil));
    GridOptions options;
    options.stencil = c.stencil;
    const Vec3 attach{1.25, -3.5, 7.0};
    const Volume v = accessible_volume({}, attach, dye, options);
    const double ratio = v.volume_A3 / ball;
    EXPECT_EQ(ratio >= 0.92 && ratio <= 0.95, c.in_range) << ratio;
    EXPECT_LT(distance(v.mean, attach), 0.05);
    double farthest = 0.0;
    for (const Vec3& p : v.points) farthest = std::max(farthest, distance(p, attach));
    EXPECT_LE(farthest, dye.linker_length + 1e-9);
    EXPECT_EQ(v.mp_to_attach, distance(v.mean, attach));
  }
}

TEST(Volume, CarbonSheetCutsTheBallToACap) {
  // Sheet 5 A below the attachment atom: dye centres need z >= -5 + 1.70 + R,
  // the cap above c = 1.70 + R - 5; its centroid is at the height below.
  const Dye dye = av1(20.5, 4.5, 5.0);
  const double L = dye.linker_length, c = 1.70 + 5.0 - 5.0;
  const double centroid = (L * L - c * c) * (L * L - c * c) / (4.0 * (2.0 * L * L * L / 3.0 - L * L * c + c * c * c / 3.0));
  EXPECT_NEAR(centroid, 8.66, 0.005);
  const std::vector<Obstacle> atoms = sheet(-5.0, 35);
  struct Case {
    double free_near_attach;  // 1e3: every node ignores clashes (a wrong rule)
    int stencil;              // 3: paths up to 13 % long (a wrong rule)
    bool right;
  };
  for (const Case k : {Case{3.0, 5, true}, Case{1e3, 5, false}, Case{3.0, 3, false}}) {
    SCOPED_TRACE(k.right ? "the rule" : k.stencil == 3 ? "a 3x3x3 stencil" : "paths ignoring clashes");
    GridOptions options;
    options.free_near_attach = k.free_near_attach;
    options.stencil = k.stencil;
    const Volume v = accessible_volume(atoms, {0.0, 0.0, 0.0}, dye, options);
    ASSERT_FALSE(v.empty());
    EXPECT_NEAR(v.mean.x, 0.0, 0.05);
    EXPECT_NEAR(v.mean.y, 0.0, 0.05);
    EXPECT_EQ(std::fabs(v.mean.z - centroid) <= 0.3, k.right) << v.mean.z;
    // Clearance is the same rule either way; only the paths differ.
    if (k.right) {
      EXPECT_GE(closest_approach(v, atoms), 5.0 - 1e-9);
    }
  }
}

TEST(Volume, ClosedSheetAdmitsNothingBeyondIt) {
  const Dye dye = av1(20.5, 4.5, 1.5);
  const std::vector<Obstacle> atoms = sheet(5.0, 35);
  GridOptions options;
  const Volume v = accessible_volume(atoms, {0.0, 0.0, 0.0}, dye, options);
  ASSERT_FALSE(v.empty());
  for (const Vec3& p : v.points) ASSERT_LT(p.z, 5.0);
  options.free_near_attach = 1e3;  // paths through the sheet
  const Volume wrong = accessible_volume(atoms, {0.0, 0.0, 0.0}, dye, options);
  bool beyond = false;
  for (const Vec3& p : wrong.points) beyond = beyond || p.z > 5.0;
  EXPECT_TRUE(beyond);
}

TEST(Volume, HoleInTheSheetLetsTheDyeThroughWithinL) {
  const Dye dye = av1(20.5, 4.5, 1.5);
  const std::vector<Obstacle> atoms = sheet(5.0, 35, 8.0, 5.0);
  const Vec3 far_point{-8.0, 0.0, 12.0};  // 14.4 A straight, > 23 A through the hole
  EXPECT_NEAR(distance(far_point, {}), 14.42, 0.01);
  struct Case {
    double free_near_attach;
    bool right;
  };
  for (const Case k : {Case{3.0, true}, Case{1e3, false}}) {
    SCOPED_TRACE(k.right ? "the rule" : "paths ignoring clashes");
    GridOptions options;
    options.free_near_attach = k.free_near_attach;
    const Volume v = accessible_volume(atoms, {0.0, 0.0, 0.0}, dye, options);
    int beyond = 0, unreachable = 0, near_far_point = 0;
    for (const Vec3& p : v.points) {
      if (distance(p, far_point) <= 1.5) ++near_far_point;
      if (p.z <= 5.0) continue;
      ++beyond;
      // The shortest way through the hole's disc (radius 5 at z = 5): the
      // straight line where it crosses the disc, else over its rim.
      const double t = 5.0 / p.z;
      const double cx = t * p.x - 8.0, cy = t * p.y;
      double best = 1e300;
      if (cx * cx + cy * cy <= 25.0) {
        best = distance(p, {});
      } else {
        for (int a = 0; a < 720; ++a) {
          const double angle = 2.0 * pi * a / 720.0;
          const Vec3 q{8.0 + 5.0 * std::cos(angle), 5.0 * std::sin(angle), 5.0};
          best = std::min(best, distance(q, {}) + distance(p, q));
        }
      }
      if (best > dye.linker_length + 0.05) ++unreachable;
    }
    EXPECT_GT(beyond, 0);
    EXPECT_EQ(unreachable == 0, k.right) << unreachable << " of " << beyond;
    EXPECT_EQ(near_far_point == 0, k.right) << near_far_point;
  }
}

TEST(Volume, ThreeRadiiShareTheWeightAndAnEmptyOneGivesItsShareAway) {
  // AV3 in a free ball: each radius's cloud carries 1/3.
  const Dye dye{"", 10.0, 4.5, {5.0, 4.5, 1.5}, 0, ""};
  const std::vector<Obstacle> atoms = sheet(-3.0, 20);
  const Volume v = accessible_volume(atoms, {}, dye, GridOptions{});
  ASSERT_EQ(v.components.size(), 3u);
  // A point's weight: 1/(3 n_k) from every radius k whose cloud holds it.
  std::vector<double> expected(v.points.size(), 0.0);
  for (const auto& part : v.components) {
    for (auto p : part) expected[p] += 1.0 / (3.0 * static_cast<double>(part.size()));
  }
  for (std::size_t p = 0; p < v.points.size(); ++p) ASSERT_NEAR(v.weights[p], expected[p], 1e-15);
  double total = 0.0;
  for (double w : v.weights) total += w;
  EXPECT_NEAR(total, 1.0, 1e-12);
  // The larger radii are subsets of the smaller one's points here.
  EXPECT_LT(v.components[0].size(), v.components[2].size());
  EXPECT_EQ(v.points.size(), v.components[2].size());
  EXPECT_TRUE(v.empty_components.empty());

  // A radius nothing is clear by: the others share the weight.
  const Dye big{"", 10.0, 4.5, {30.0, 4.5, 1.5}, 0, ""};
  const Volume b = accessible_volume(atoms, {}, big, GridOptions{});
  ASSERT_EQ(b.empty_components, std::vector<int>{0});
  total = 0.0;
  for (double w : b.weights) total += w;
  EXPECT_NEAR(total, 1.0, 1e-12);
}

TEST(Volume, RulesOfTheAtoms) {
  EXPECT_EQ(vdw_radius("C"), 1.70);
  EXPECT_EQ(vdw_radius("Se"), 1.90);
  EXPECT_EQ(vdw_radius("SE"), 1.90);
  EXPECT_EQ(vdw_radius("Ca"), 1.97);
  EXPECT_EQ(vdw_radius("Fe"), 1.80);
  EXPECT_EQ(vdw_radius("X"), 1.80);
  const std::string pdb =
      "ATOM      1  N   ALA A   1       0.000   0.000   0.000  1.00  0.00           N\n"
      "ATOM      2  CA  ALA A   1       1.458   0.000   0.000  1.00  0.00           C\n"
      "ATOM      3  CB  ALA A   1       2.000   1.400   0.000  1.00  0.00           C\n"
      "ATOM      4  H   ALA A   1      -0.500   0.800   0.000  1.00  0.00           H\n"
      "ATOM      5  N   GLY A   2       2.200  -1.200   0.000  1.00  0.00           N\n"
      "ATOM      6  D   GLY A   2       2.200  -2.200   0.000  1.00  0.00           D\n"
      "ATOM      7  CA AGLY A   2       3.600  -1.300   0.000  0.50  0.00           C\n"
      "ATOM      8  CA BGLY A   2       3.700  -1.400   0.100  0.50  0.00           C\n"
      "HETATM    9 ZN    ZN A 101       8.000   0.000   0.000  1.00  0.00          ZN\n"
      "HETATM   10  O   HOH A 201       9.000   9.000   9.000  1.00  0.00           O\n"
      "HETATM   11  O   DOD A 202       9.000   9.000   8.000  1.00  0.00           O\n"
      "END\n";
  const structure::Structure st = structure::parse_structure(pdb, "mini.pdb");
  const structure::Residue* ala = st.find_residue("A", 1, ' ');
  ASSERT_NE(ala, nullptr);
  const std::vector<Obstacle> all = obstacles(st, nullptr);
  // N, CA, CB; N, CA (the first alternative); Zn.
  ASSERT_EQ(all.size(), 6u);
  EXPECT_EQ(all[4].centre.x, 3.6);
  EXPECT_EQ(all[5].radius, 1.39);
  // The labelled residue's own atoms are no obstacle.
  EXPECT_EQ(obstacles(st, ala).size(), 3u);
}

}  // namespace
}  // namespace quorlance::av
