// Anchors with a dye: the label sits at the dye's accessible-volume mean, as
// the AV room computes it, and the page can draw those volumes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "av/site.hpp"
#include "report/analysis/structure_check.hpp"
#include "report/cli/command_line.hpp"
#include "report/readers/atom_records.hpp"
#include "report/readers/anchors_file.hpp"
#include "report/readers/fret_meta.hpp"
#include "report/writers/ihm_writer.hpp"
#include "report/writers/view_clouds.hpp"
#include "report_fixtures.hpp"
#include "structure/structure.hpp"
#include "test_support.hpp"

namespace quorlance::report {
namespace {

using quorlance::testing::TempDir;

// Checks what happens to a dye named in an anchors table, from the row of text to the written
// output. Most tests write a small table to a temporary directory, read it with read_anchors_file
// against one shared ubiquitin structure and a nine-label network, and pass the resulting anchors
// and dyes on. The results are compared with volumes computed directly through av, then handed to
// the structure check, the page's clouds and the deposition writer. The last test needs no table
// and exercises only the command line's rules for --view-av.
const structure::Structure& ubiquitin() {
  // Parsed on the first call and kept until the program ends, so atom pointers and references
  // taken from it stay valid across tests.
  static const structure::Structure st =
      structure::read_structure(std::string(QUORLANCE_SOURCE_DIR) + "/examples/ubiquitin/1ubq.pdb");
  return st;
}

// Nine labels numbered 1..9.
Network nine() { return fixtures::network(fixtures::cube(), fixtures::all_pairs(9)); }

// Row 1 names a dye, row 2 has none and row 3 spells its dye out on CA, so three anchors come back
// but only two dyes.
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
    // Splits at single blanks. At the last field find gives npos, end becomes the row's size and
    // at moves one past it, which ends the loop: the first row has 18 characters, so at finishes
    // at 19.
    for (std::size_t at = 0, end; at < row.size(); at = end + 1) {
      end = row.find(' ', at);
      if (end == std::string::npos) end = row.size();
      fields.push_back(row.substr(at, end - at));
    }
    const av::Site site = av::resolve_site(ubiquitin(), structure::parse_site_row(fields), av::default_dye());
    const av::Volume v = av::site_volume(ubiquitin(), site, av::GridOptions{}).volume;
    const DyeAnchor& d = f.dyes[k];
    // The dyes skip row 2, so dye 0 belongs to anchor 0 and dye 1 to anchor 2.
    const Anchor& a = f.anchors[k == 0 ? 0 : 2];
    // Compared exactly, without a tolerance: the reader has to arrive at the very mean that av
    // computes for the same row.
    EXPECT_EQ(a.x, v.mean.x);
    EXPECT_EQ(a.y, v.mean.y);
    EXPECT_EQ(a.z, v.mean.z);
    EXPECT_EQ(d.points.size(), v.points.size());
    EXPECT_EQ(d.attach[0], site.atom->x);
    // Shows that the mean is clearly apart from the attachment atom, so an anchor left on its atom
    // could not pass.
    EXPECT_GT(std::hypot(a.x - d.attach[0], a.y - d.attach[1], a.z - d.attach[2]), 3.0);
  }
  EXPECT_EQ(f.dyes[1].atom, "CA");
  EXPECT_EQ(f.dyes[1].dye.radii, std::vector<double>{3.5});
  // The atom anchor stays on its atom; all three are residue anchors.
  const structure::Atom* cb = ubiquitin().find_residue("A", 12, ' ')->find_atom("CB");
  // Row 2 names no atom, and its anchor is expected on CB.
  EXPECT_EQ(f.anchors[1].x, cb->x);
  ASSERT_EQ(f.residues.size(), 3u);
  EXPECT_EQ(f.residues[0].atom, "CB");
  // The page's clouds, one per dye anchor, on its label.
  const auto clouds = view_clouds(f.dyes);
  ASSERT_EQ(clouds.size(), 2u);
  // This is the label's index, not its number: label 3 stands at index 2 in a network numbered
  // 1..9.
  EXPECT_EQ(clouds[1].label, 2);
  EXPECT_EQ(clouds[1].points.size(), f.dyes[1].points.size());
}

TEST(DyeAnchors, TheStructureCheckMeasuresThemThroughTheirAttachmentAtoms) {
  const TempDir dir;
  dir.write("a.tsv", "1 A 6 dye=Alexa488\n2 A 12\n3 A 33 CA L=20,w=4.5,R=3.5\n");
  const AnchorsFile f = read_anchors_file(dir.file("a.tsv"), nine(), &ubiquitin());
  const std::vector<AtomPosition> atoms = atom_records(ubiquitin()).positions;
  // The attachment atoms are the only difference from the call at the end of this test, so they
  // alone turn a mismatch into a match.
  const StructureCheck check = check_structure(atoms, nine(), f.anchors, 20.0, attachment_atoms(f.dyes));
  EXPECT_TRUE(check.matches) << check.sentence;
  EXPECT_EQ(check.dye_anchors, 2);
  EXPECT_NE(check.sentence.find("the 2 dye anchors by their attachment atoms"), std::string::npos) << check.sentence;
  // At their mean positions they lie off every atom.
  EXPECT_FALSE(check_structure(atoms, nine(), f.anchors, 20.0).matches);
}

TEST(DyeAnchors, DyeFaultsNameTheLine) {
  const TempDir dir;
  struct Case {
    const char* text;
    const char* words;
  };
  // One fault of each kind: a linker length that is refused, a dye name that is unknown, and a
  // radius for which the message says the dye is buried.
  for (const Case& c : std::vector<Case>{
           {"1 A 6 L=60,w=4.5,R=3\n", "a.tsv: line 1: label 1 (chain A Lys6 CB): the dye's linker length L 60 A"},
           {"1 A 6 dye=Cy9\n", "line 1: label 1 (chain A Lys6 CB): no dye \"Cy9\""},
           {"1 A 6 L=20,w=4.5,R=30\n", "label 1 (chain A Lys6 CB): the dye is buried"},
       }) {
    dir.write("a.tsv", c.text);
    try {
      (void)read_anchors_file(dir.file("a.tsv"), nine(), &ubiquitin());
      // Reached only if the row was accepted. The failure is not fatal, so the remaining cases
      // still run.
      ADD_FAILURE() << c.text;
    } catch (const InputError& e) {
      EXPECT_NE(std::string(e.what()).find(c.words), std::string::npos) << e.what();
    }
  }
}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  // The search resumes one character after each hit, so overlapping hits count too: "aa" is found
  // twice in "aaa".
  for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

TEST(DyeAnchors, TheDepositionFileSaysHowTheirPositionsWereModelled) {
  Network net = nine();
  net.control_path = "job.inp";
  net.positions_path = "positions.dat";
  net.distances_path = "distances.dat";
  const std::vector<Ensemble> ensembles{fixtures::copies(fixtures::cube(), 10, 0.2)};
  Options o;
  o.threads = 1;
  const Report report = make_report(net, ensembles, o);
  RunInfo run;
  run.version = "1.0";
  run.control = "job.inp";
  run.ensembles = {"test.pdb"};
  run.prefix = "test";
  const TempDir dir;
  dir.write("m.tsv",
            "dye\tAlexa488\ndye\tAlexa647\ndonor_acceptor\tAlexa488\tAlexa647\n"
            "forster_radius\tAlexa488\tAlexa647\t52.0\t49.0\nanalysis\tintensity-based\n"
            "phi_acceptor\t0.32\nalpha\t0.01\ngG_gR_ratio\t0.8\ngamma\t1.0\ndelta\t0\na_b\t1\n"
            "donor_only_fraction\t0.1\nchi_square_reduced\t1.0\n");
  const FretMeta meta = read_fret_meta(dir.file("m.tsv"));
  // An AV1 dye with its linker atoms on label 1, the table's AV3 dye on label 2.
  dir.write("a.tsv", "1 A 6 L=20,w=4.5,R=3.5,atoms=9\n2 A 12 dye=Alexa488\n");
  const AnchorsFile anchors = read_anchors_file(dir.file("a.tsv"), net, &ubiquitin());
  IhmInput in;
  // The input is given addresses of local objects, which must stay alive and unchanged until
  // ihm_file has returned.
  in.net = &net;
  in.report = &report;
  in.ensembles = &ensembles;
  in.run = &run;
  in.structure = &ubiquitin();
  in.residues = anchors.residues;
  in.dyes = &anchors.dyes;
  in.meta = &meta;
  const std::string text = ihm_file(in).text;
  EXPECT_NE(text.find("_flr_FPS_global_parameter.forster_radius_value              52.000"), std::string::npos);
  // The leading line break ties the match to the start of a row, so the same digits further along
  // a row do not count.
  EXPECT_NE(text.find("\n1 1 1 1 AV1 "), std::string::npos);
  EXPECT_NE(text.find("\n2 1 1 1 AV3 "), std::string::npos);
  // The AV1 dye's one radius as all three.
  EXPECT_NE(text.find("\n1 9 20.000 4.500 3.500 3.500 3.500\n"), std::string::npos) << text.substr(text.find("_flr_FPS"));
  // Label 2 gave only a dye name, so its atom count, length, width and three radii must come from
  // the dye table.
  EXPECT_NE(text.find("\n2 14 20.500 4.500 5.000 4.500 1.500\n"), std::string::npos);
  // Labels 1 and 2 are in 8 measured pairs each, one sample probe a pair and label.
  const auto tail = text.substr(text.find("_flr_FPS_mean_probe_position.mpp_zcoord"));
  // Two labels in 8 pairs each give 16 rows. The pair 1-2 adds one row for each of its labels.
  EXPECT_EQ(count(tail, "\n"), 16u + 2u);  // rows, the header's line end and the closing "#"
  char mean[64];
  // Formatted with three decimals, a leading blank and a line end, so that it matches only the
  // last three fields of a row.
  std::snprintf(mean, sizeof mean, " %.3f %.3f %.3f\n", anchors.dyes[1].mean[0], anchors.dyes[1].mean[1],
                anchors.dyes[1].mean[2]);
  EXPECT_EQ(count(tail, mean), 8u);

  // Without the linker's atom count the file cannot be complete.
  dir.write("b.tsv", "1 A 6 L=20,w=4.5,R=3.5\n");
  const AnchorsFile bare = read_anchors_file(dir.file("b.tsv"), net, &ubiquitin());
  // Only the residues and dyes are replaced. The rest of the input was accepted above, so the
  // refusal must come from the new table.
  in.residues = bare.residues;
  in.dyes = &bare.dyes;
  try {
    (void)ihm_file(in);
    ADD_FAILURE();
  } catch (const InputError& e) {
    EXPECT_NE(std::string(e.what()).find("label 1: its dye (L=20,w=4.5,R=3.5) gives no linker atom count"),
              std::string::npos)
        << e.what();
  }
}

TEST(DyeAnchors, ViewAvNeedsTheViewAndAnchors) {
  const char* with_view[] = {"quorlance-report", "--view", "--view-av", "--anchors", "a.tsv", "job.inp"};
  // The number passed counts the program's name as well, as argc does. The test writes neither
  // a.tsv nor job.inp: parsing has to succeed on the words alone.
  EXPECT_TRUE(parse_command_line(6, with_view).view_av);
  const char* no_view[] = {"quorlance-report", "--view-av", "--anchors", "a.tsv", "job.inp"};
  EXPECT_THROW(parse_command_line(5, no_view), UsageError);
  const char* no_anchors[] = {"quorlance-report", "--view", "--view-av", "job.inp"};
  EXPECT_THROW(parse_command_line(4, no_anchors), UsageError);
  // The view and the anchors are both present here, so what is refused is the value attached to
  // the flag.
  const char* valued[] = {"quorlance-report", "--view", "--view-av=1", "--anchors", "a.tsv", "job.inp"};
  EXPECT_THROW(parse_command_line(6, valued), UsageError);
}

}  // namespace
}  // namespace quorlance::report
