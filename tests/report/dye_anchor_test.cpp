// Anchors with a dye: the label sits at the dye's accessible-volume mean, as
// the AV room computes it, and the page can draw those volumes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "av/site.hpp"
#include "report/cli/command_line.hpp"
#include "report/readers/anchors_file.hpp"
#include "report/writers/view_clouds.hpp"
#include "report_fixtures.hpp"
#include "structure/structure.hpp"
#include "test_support.hpp"

namespace quorlance::report {
namespace {

using quorlance::testing::TempDir;

const structure::Structure& ubiquitin() {
  static const structure::Structure st =
      structure::read_structure(std::string(QUORLANCE_SOURCE_DIR) + "/examples/ubiquitin/1ubq.pdb");
  return st;
}

// Nine labels numbered 1..9.
Network nine() { return fixtures::network(fixtures::cube(), fixtures::all_pairs(9)); }

TEST(DyeAnchors, AtTheAccessibleVolumeMeanBesideAtomAnchors) {
  const TempDir dir;
  dir.write("a.tsv", "1 A 6 dye=Alexa488\n2 A 12\n3 A 33 CA L=20,w=4.5,R=3.5\n");
  const AnchorsFile f = read_anchors_file(dir.file("a.tsv"), nine(), &ubiquitin());
  ASSERT_EQ(f.anchors.size(), 3u);
  ASSERT_EQ(f.dyes.size(), 2u);
  // The same figures as the AV room's for the same row.
  for (const auto& [row, k] : std::vector<std::pair<std::string, std::size_t>>{{"1 A 6 dye=Alexa488", 0},
                                                                               {"3 A 33 CA L=20,w=4.5,R=3.5", 1}}) {
    SCOPED_TRACE(row);
    std::vector<std::string> fields;
    for (std::size_t at = 0, end; at < row.size(); at = end + 1) {
      end = row.find(' ', at);
      if (end == std::string::npos) end = row.size();
      fields.push_back(row.substr(at, end - at));
    }
    const av::Site site = av::resolve_site(ubiquitin(), structure::parse_site_row(fields), av::default_dye());
    const av::Volume v = av::site_volume(ubiquitin(), site, av::GridOptions{}).volume;
    const DyeAnchor& d = f.dyes[k];
    const Anchor& a = f.anchors[k == 0 ? 0 : 2];
    EXPECT_EQ(a.x, v.mean.x);
    EXPECT_EQ(a.y, v.mean.y);
    EXPECT_EQ(a.z, v.mean.z);
    EXPECT_EQ(d.points.size(), v.points.size());
    EXPECT_EQ(d.attach[0], site.atom->x);
    EXPECT_GT(std::hypot(a.x - d.attach[0], a.y - d.attach[1], a.z - d.attach[2]), 3.0);
  }
  EXPECT_EQ(f.dyes[1].atom, "CA");
  EXPECT_EQ(f.dyes[1].dye.radii, std::vector<double>{3.5});
  // The atom anchor stays on its atom; all three are residue anchors.
  const structure::Atom* cb = ubiquitin().find_residue("A", 12, ' ')->find_atom("CB");
  EXPECT_EQ(f.anchors[1].x, cb->x);
  ASSERT_EQ(f.residues.size(), 3u);
  EXPECT_EQ(f.residues[0].atom, "CB");
  // The page's clouds, one per dye anchor, on its label.
  const auto clouds = view_clouds(f.dyes);
  ASSERT_EQ(clouds.size(), 2u);
  EXPECT_EQ(clouds[1].label, 2);
  EXPECT_EQ(clouds[1].points.size(), f.dyes[1].points.size());
}

TEST(DyeAnchors, DyeFaultsNameTheLine) {
  const TempDir dir;
  struct Case {
    const char* text;
    const char* words;
  };
  for (const Case& c : std::vector<Case>{
           {"1 A 6 L=60,w=4.5,R=3\n", "a.tsv: line 1: label 1 (chain A Lys6 CB): the dye's linker length L 60 A"},
           {"1 A 6 dye=Cy9\n", "line 1: label 1 (chain A Lys6 CB): no dye \"Cy9\""},
           {"1 A 6 L=20,w=4.5,R=30\n", "label 1 (chain A Lys6 CB): the dye is buried"},
       }) {
    dir.write("a.tsv", c.text);
    try {
      (void)read_anchors_file(dir.file("a.tsv"), nine(), &ubiquitin());
      ADD_FAILURE() << c.text;
    } catch (const InputError& e) {
      EXPECT_NE(std::string(e.what()).find(c.words), std::string::npos) << e.what();
    }
  }
}

TEST(DyeAnchors, ViewAvNeedsTheViewAndAnchors) {
  const char* with_view[] = {"quorlance-report", "--view", "--view-av", "--anchors", "a.tsv", "job.inp"};
  EXPECT_TRUE(parse_command_line(6, with_view).view_av);
  const char* no_view[] = {"quorlance-report", "--view-av", "--anchors", "a.tsv", "job.inp"};
  EXPECT_THROW(parse_command_line(5, no_view), UsageError);
  const char* no_anchors[] = {"quorlance-report", "--view", "--view-av", "job.inp"};
  EXPECT_THROW(parse_command_line(4, no_anchors), UsageError);
  const char* valued[] = {"quorlance-report", "--view", "--view-av=1", "--anchors", "a.tsv", "job.inp"};
  EXPECT_THROW(parse_command_line(6, valued), UsageError);
}

}  // namespace
}  // namespace quorlance::report
