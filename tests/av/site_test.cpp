// Sites on a real structure (1UBQ, as examples/ubiquitin holds it): the
// volume moves with the structure, does not hang on the grid's spacing, and
// the pair averages agree whether sampled or taken over every point pair.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "av/dye.hpp"
#include "av/pairs.hpp"
#include "av/relation.hpp"
#include "av/site.hpp"
#include "av/sites_file.hpp"
#include "av/tables.hpp"
#include "structure/structure.hpp"

namespace quorlance::av {
namespace {

// Parsed once, on the first call, then shared by reference with every test here. It is const, so a
// test that needs other coordinates takes a copy, as the moved structure does.
const structure::Structure& ubiquitin() {
  static const structure::Structure st =
      structure::read_structure(std::string(QUORLANCE_SOURCE_DIR) + "/examples/ubiquitin/1ubq.pdb");
  return st;
}

// Parses rows in the sites file's own format and resolves each against `st`, keeping the row
// order, so results from two calls with the same rows can be compared index by index. Resolve
// against the same structure that then goes to site_volumes; the moved structure gets its own
// sites.
std::vector<Site> sites_of(const structure::Structure& st, const std::string& rows) {
  std::vector<Site> sites;
  for (const auto& row : parse_sites(rows, "sites.tsv")) sites.push_back(resolve_site(st, row, default_dye()));
  return sites;
}

// Exposed residues of 1UBQ (relative side-chain accessibility above 40 %).
const char* const exposed = "6 A 6\n12 A 12\n20 A 20\n33 A 33\n42 A 42\n48 A 48\n57 A 57\n63 A 63\n72 A 72\n";

TEST(Sites, TheVolumeMovesWithTheStructure) {
  structure::Structure moved = ubiquitin();
  // A rotation about an oblique axis and a shift.
  const double angle = 0.7, ux = 0.48, uy = -0.6, uz = 0.64;
  const double c = std::cos(angle), s = std::sin(angle), t = 1.0 - c;
  // Rotation matrix from axis and angle (Rodrigues). It is a pure rotation only while the axis has
  // unit length: 0.48² + 0.6² + 0.64² = 0.2304 + 0.36 + 0.4096 = 1. Another axis must be
  // normalised first, or the structure would be distorted and not just moved.
  const double r[3][3] = {{t * ux * ux + c, t * ux * uy - s * uz, t * ux * uz + s * uy},
                          {t * ux * uy + s * uz, t * uy * uy + c, t * uy * uz - s * ux},
                          {t * ux * uz - s * uy, t * uy * uz + s * ux, t * uz * uz + c}};
  const Vec3 shift{13.1, -7.4, 22.9};
  // Used twice: on each atom to move the structure, and on the earlier mean positions to say where
  // the new ones are expected.
  auto apply = [&](const Vec3& p) {
    return Vec3{r[0][0] * p.x + r[0][1] * p.y + r[0][2] * p.z + shift.x,
                r[1][0] * p.x + r[1][1] * p.y + r[1][2] * p.z + shift.y,
                r[2][0] * p.x + r[2][1] * p.y + r[2][2] * p.z + shift.z};
  };
  for (auto& ch : moved.chains) {
    for (auto& res : ch.residues) {
      for (auto& a : res.atoms) {
        // All three new coordinates are computed before any is stored, since each depends on all
        // three old ones.
        const Vec3 p = apply({a.x, a.y, a.z});
        a.x = p.x;
        a.y = p.y;
        a.z = p.z;
      }
    }
  }
  const auto before = site_volumes(ubiquitin(), sites_of(ubiquitin(), exposed), GridOptions{}, 4);
  const auto after = site_volumes(moved, sites_of(moved, exposed), GridOptions{}, 4);
  for (std::size_t i = 0; i < before.size(); ++i) {
    SCOPED_TRACE(before[i].site.who());
    // The means may differ by up to 0.3 A and the volumes by 5 %, as a cloud of grid points is not
    // reproduced exactly after an oblique rotation.
    EXPECT_LT(distance(apply(before[i].volume.mean), after[i].volume.mean), 0.3);
    EXPECT_NEAR(after[i].volume.volume_A3 / before[i].volume.volume_A3, 1.0, 0.05);
  }
}

TEST(Sites, CoarseAndFineGridsAgree) {
  GridOptions fine, coarse;
  fine.spacing = 0.5;
  coarse.spacing = 1.0;
  const auto a = site_volumes(ubiquitin(), sites_of(ubiquitin(), exposed), fine, 4);
  const auto b = site_volumes(ubiquitin(), sites_of(ubiquitin(), exposed), coarse, 4);
  std::vector<double> d;
  for (std::size_t i = 0; i < a.size(); ++i) d.push_back(distance(a[i].volume.mean, b[i].volume.mean));
  // Both limits below read the shifts by rank, so they need ascending order.
  std::sort(d.begin(), d.end());
  EXPECT_LE(d.back(), 0.8);
  // The shift at rank ceil(0.9 n), less one for the index. Nine sites give ceil(8.1) - 1 = 8, the
  // last entry; twenty would give 17, leaving two shifts above it bound only by the 0.8 A limit.
  EXPECT_LE(d[static_cast<std::size_t>(std::ceil(0.9 * static_cast<double>(d.size()))) - 1], 0.4);
}

TEST(Sites, SampledPairAveragesMatchTheExactOnes) {
  // A coarse grid keeps the exact average (every point pair) quick.
  GridOptions coarse;
  coarse.spacing = 1.2;
  const auto v = site_volumes(ubiquitin(), sites_of(ubiquitin(), "6 A 6\n48 A 48\n"), coarse, 2);
  PairOptions sampled;
  sampled.r0 = 52.0;
  PairOptions exact = sampled;
  // The largest 64-bit value, so no count of point pairs can exceed the limit. `sampled` keeps the
  // default limit, and the two ASSERTs on `exact` confirm that the runs really took different
  // routes; a much coarser grid could make both exact.
  exact.exact_limit = ~std::uint64_t{0};
  // Near and far apart: the second cloud moved along the line of the means.
  for (const double move : {0.0, 30.0}) {
    SCOPED_TRACE(move);
    const Vec3 u{v[1].volume.mean.x - v[0].volume.mean.x, v[1].volume.mean.y - v[0].volume.mean.y,
                 v[1].volume.mean.z - v[0].volume.mean.z};
    const double n = std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z);
    // The unit vector from the first mean to the second, times `move`: 0 leaves the clouds in
    // place, 30 widens the gap between the means by 30 A.
    const Vec3 shift{move * u.x / n, move * u.y / n, move * u.z / n};
    const PairDistances s = pair_distances(v[0].volume, v[1].volume, sampled, 7, shift);
    const PairDistances e = pair_distances(v[0].volume, v[1].volume, exact, 7, shift);
    ASSERT_FALSE(s.exact);
    ASSERT_TRUE(e.exact);
    // Strict equality, because the distance between the mean positions does not depend on which
    // point pairs are drawn; only the averages get a tolerance.
    EXPECT_EQ(s.r_mp, e.r_mp);
    EXPECT_NEAR(s.r_da, e.r_da, 0.02);
    EXPECT_NEAR(s.r_da_e, e.r_da_e, 0.02);
    // The dyes' spread puts <R_DA> above R_mp, and <R_DA>_E between them when near.
    EXPECT_GT(e.r_da, e.r_mp);
  }
}

// Results must be identical for any thread count, not merely close: the tables are compared as
// text and the fit's numbers without tolerance. A sum whose order of addition depended on the
// threads could break this in the last digits.
TEST(Sites, ThreadsChangeNothing) {
  const auto sites = sites_of(ubiquitin(), "6 A 6\n20 A 20\n48 A 48\n63 A 63\n");
  PairOptions options;
  options.r0 = 52.0;
  const auto one = site_volumes(ubiquitin(), sites, GridOptions{}, 1);
  const auto many = site_volumes(ubiquitin(), sites, GridOptions{}, 5);
  EXPECT_EQ(av_tsv(one), av_tsv(many));
  EXPECT_EQ(pairs_tsv(one, site_pairs(one, options, 1)), pairs_tsv(many, site_pairs(many, options, 7)));
  const Relation r1 = fit_relation(one, DistanceType::efficiency, PairOptions{52.0, 1u << 20, 1u << 14}, 1);
  const Relation r7 = fit_relation(many, DistanceType::efficiency, PairOptions{52.0, 1u << 20, 1u << 14}, 7);
  EXPECT_EQ(r1.c, r7.c);
  EXPECT_EQ(r1.residual, r7.residual);
}

TEST(Sites, TheRelationFollowsItsPoints) {
  const auto v = site_volumes(ubiquitin(), sites_of(ubiquitin(), "6 A 6\n33 A 33\n48 A 48\n"), GridOptions{}, 4);
  for (const DistanceType type : {DistanceType::efficiency, DistanceType::mean}) {
    SCOPED_TRACE(distance_type_name(type));
    const Relation r = fit_relation(v, type, PairOptions{52.0, 1u << 20, 1u << 14}, 4);
    // Three sites form 3 * 2 / 2 = 3 pairs, and each contributes 41 points to the fit, 123 in all.
    EXPECT_EQ(r.site_pairs, 3);
    EXPECT_EQ(r.x.size(), 3u * 41u);
    // R_mp below the measured distance, the two closing up far apart.
    EXPECT_LT(r(40.0), 40.0);
    EXPECT_LT(std::fabs(r(90.0) - 90.0), std::fabs(r(40.0) - 40.0));
    EXPECT_LT(r.global_rms, 2.0);
    // The spread is local: near each point's own distance, never the global figure everywhere.
    EXPECT_NE(r.spread(r.x_lo + 1.0), r.spread(r.x_hi - 1.0));
    // Beyond the points the cubic goes on as a straight line.
    const double step = r(r.x_hi + 2.0) - r(r.x_hi + 1.0);
    // The rise over 1 A is the same just past the last point and 9 A further on, which a cubic
    // that kept curving would not give. `covers` still answers false there, so a value from the
    // relation does not mean its points reach that far.
    EXPECT_NEAR(r(r.x_hi + 11.0) - r(r.x_hi + 10.0), step, 1e-9);
    EXPECT_FALSE(r.covers(r.x_hi + 1.0));
  }
}

TEST(Sites, DyeFieldsAndTheirFaults) {
  // The name is matched without regard to case and comes back in its stored spelling.
  const Dye a = parse_dye("dye=alexa488", "label 1");
  EXPECT_EQ(a.name, "Alexa488");
  EXPECT_EQ(a.radii, (std::vector<double>{5.0, 4.5, 1.5}));
  const Dye b = parse_dye("R=3.5,w=4.5,L=20,atoms=12", "label 1");
  EXPECT_EQ(b.linker_length, 20.0);
  EXPECT_EQ(b.radii, std::vector<double>{3.5});
  EXPECT_EQ(b.linker_atoms, 12);
  // Round trip: the text dye_field writes must be readable by parse_dye and give the same radii.
  EXPECT_EQ(parse_dye(dye_field(b), "x").radii, b.radii);
  struct Bad {
    const char* field;
    const char* words;
  };
  // Each field breaks one rule, paired with a fragment of the expected message. "nan" is listed
  // because common number parsers accept it, and 50.5 lies just over the limit of 50.
  for (const Bad& bad : std::vector<Bad>{{"dye=Cy9", "no dye \"Cy9\""},
                                         {"L=20,w=4.5", "needs L, w and R"},
                                         {"L=20,w=4.5,R=1/2", "one radius (AV1) or three"},
                                         {"L=20,w=4.5,R=x", "R needs numbers"},
                                         {"L=20,L=21,w=4.5,R=1", "L given twice"},
                                         {"L=20,w=4.5,R=1,q=2", "unknown key \"q\""},
                                         {"L=50.5,w=4.5,R=1", "above 50 A"},
                                         {"L=20,w=0,R=1", "linker width w must be above 0"},
                                         {"L=20,w=4.5,R=1/-1/1", "radius R must be above 0"},
                                         {"L=nan,w=4.5,R=1", "L needs a number"},
                                         {"L=20,w=4.5,R=1,atoms=2.5", "atoms needs a whole number"}}) {
    try {
      // Must throw; if it returns, the next line records the failure and the loop goes on to the
      // other fields.
      parse_dye(bad.field, "label 9");
      ADD_FAILURE() << bad.field;
    } catch (const AvError& e) {
      EXPECT_NE(std::string(e.what()).find(bad.words), std::string::npos) << bad.field << ": " << e.what();
      // Searching backwards from position 0 can match only at the start, so the caller's "label 9"
      // has to lead the message.
      EXPECT_EQ(std::string(e.what()).rfind("label 9: ", 0), 0u) << e.what();
    }
  }
}

TEST(Sites, SitesFileRows) {
  // Five lines but two rows: the comment, the heading and the blank line are skipped. The second
  // row ends in \r\n, and the exact match on its dye field shows that the \r is dropped.
  const auto rows = parse_sites("# sites\nlabel chain residue atom dye\n\n1 A 6  # a comment\n2 A 12 CA dye=Alexa488\r\n",
                                "s.tsv");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].atom, "CA");
  EXPECT_EQ(rows[1].dye, "dye=Alexa488");
  struct Bad {
    const char* text;
    const char* words;
  };
  // Line numbers in messages count from 1, and a repeated label names both its lines. A text with
  // comments alone is an error, not an empty list.
  for (const Bad& bad : std::vector<Bad>{{"1 A 6\n1 A 7\n", "s.tsv: line 2: label 1 has a site already (line 1)"},
                                         {"1 A\n", "s.tsv: line 1: label 1: expected label"},
                                         {"# nothing\n", "no site"}}) {
    try {
      parse_sites(bad.text, "s.tsv");
      ADD_FAILURE() << bad.text;
    } catch (const AvError& e) {
      EXPECT_NE(std::string(e.what()).find(bad.words), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace quorlance::av
