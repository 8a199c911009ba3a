// The pictures and words of a report, and the structure check behind "the
// structure lines up": what they say must be what was measured.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <regex>

#include "report/analysis/report.hpp"
#include "report/analysis/structure_check.hpp"
#include "report/readers/atom_records.hpp"
#include "report/writers/writers.hpp"
#include "report_fixtures.hpp"

namespace quorlance::report {
namespace {

using fixtures::Points;

// Every report in this file is built with these options: the defaults, but on one thread.
Options one_thread() {
  Options o;
  o.threads = 1;
  return o;
}

std::size_t count_of(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  // The search resumes one character after each hit, so overlapping matches count separately. An
  // empty `what` would match at every position, the end included.
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Takes the first height attribute in the text that holds digits alone; a value such as 12.5 is
// passed over, because the closing quote must follow the digits.
int svg_height(const std::string& svg) {
  std::smatch m;
  EXPECT_TRUE(std::regex_search(svg, m, std::regex("height=\"(\\d+)\""))) << svg.substr(0, 200);
  return std::stoi(m[1]);
}

TEST(Pictures, FunnelWithoutDegreesOfFreedomHasNoPLine) {
  // Four points have 12 coordinates, 6 of which are rigid motion. The 6 distances between all
  // pairs just fix the remaining 6, so nothing is left over to test the fit.
  const Points tetra = {{0, 0, 0}, {10, 1, 0}, {4, 9, 2}, {5, 3, 8}};
  const Report exact = make_report(fixtures::network(tetra, fixtures::all_pairs(4)), {fixtures::copies(tetra, 12, 0.05)},
                                   one_thread());
  // Asserted, not just expected: the checks below mean nothing unless the network really has no
  // degrees of freedom.
  ASSERT_EQ(exact.network.dof, 0);
  const std::string none = funnel_svg(exact);
  EXPECT_EQ(none.find("id=\"p-line\""), std::string::npos);
  EXPECT_NE(none.find("id=\"no-dof-note\""), std::string::npos);
  EXPECT_EQ(none.find("hollow: p"), std::string::npos);
  EXPECT_NE(none.find("Verdict: UNDERDETERMINED"), std::string::npos);

  // The counterpart: 9 labels have 27 - 6 = 21 free coordinates against 36 distances, so there is
  // a surplus and the p line must appear.
  const Network cube = fixtures::network(fixtures::cube(), fixtures::all_pairs(9));
  const Report r = make_report(cube, {fixtures::copies(fixtures::cube(), 20, 0.05)}, one_thread());
  const std::string some = funnel_svg(r);
  EXPECT_NE(some.find("id=\"p-line\""), std::string::npos);
  EXPECT_EQ(count_of(some, "class=\"mark-first\""), 1u);
  EXPECT_NE(some.find("Verdict: DETERMINED"), std::string::npos);
  // `best` counts from 0 but the caption counts models from 1: a best of 0 must read "model 1".
  EXPECT_NE(some.find("RMSD over the fit labels to model " + std::to_string(r.clusters.front().best + 1) +
                      ", the best of cluster 1"),
            std::string::npos);
}

// 399 labels on a line of rigid tetrahedra, a label left out of the fit, a
// first cluster of one model: the compact chart, a visible zero, the mark.
TEST(Pictures, LabelsChartMarksAndCompactForm) {
  Points shape;
  std::mt19937_64 rng(4);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  // The generator has a fixed seed, and braced initializers are evaluated left to right, so the
  // draws go to x, y and z in that order. Labels advance 3 along x with a jitter of up to 1, and
  // spread up to 8 to either side in y and z.
  for (int l = 0; l < 80; ++l) shape.push_back({3.0 * l + u(rng), 8.0 * u(rng), 8.0 * u(rng)});
  std::vector<std::pair<int, int>> pairs;
  for (int a = 0; a < 80; ++a) {
    // Each label is tied to the next four, fewer at the end: 76 * 4 + 3 + 2 + 1 = 310 pairs.
    // Neighbouring groups of five share four labels, which holds the chain rigid without measuring
    // all pairs.
    for (int b = a + 1; b < std::min(80, a + 5); ++b) pairs.push_back({a, b});
  }
  Network net = fixtures::network(shape, pairs);
  // Must be set before make_report, which takes the network as it stands.
  net.labels[5].fit = false;
  const Report big = make_report(net, {fixtures::copies(shape, 12, 0.05)}, one_thread());
  const std::string compact = labels_svg(big);
  EXPECT_LE(svg_height(compact), 1600);
  EXPECT_NE(compact.find("id=\"precision-curve\""), std::string::npos);
  // Only 30 of the 80 labels get a named row in the compact form. The leading > limits the count
  // to element text that begins with "label ".
  EXPECT_EQ(count_of(compact, ">label "), 30u);

  // Few labels: every row, the fit-excluded label marked; one model in the
  // first cluster: its zero scatter is drawn, not left blank.
  Network small = fixtures::network(fixtures::cube(), fixtures::all_pairs(9));
  small.labels[4].fit = false;
  const Report one = make_report(small, {fixtures::copies(fixtures::cube(), 1, 0.05)}, one_thread());
  const std::string rows = labels_svg(one);
  EXPECT_EQ(count_of(rows, ">label "), 9u);
  EXPECT_EQ(count_of(rows, "class=\"fit-excluded\""), 1u);
  // One model has no spread, so all nine rows carry the zero mark, the label left out of the fit
  // included.
  EXPECT_EQ(count_of(rows, "class=\"zero-scatter\""), 9u);
  EXPECT_EQ(rows.find("id=\"precision-curve\""), std::string::npos);
}

TEST(Words, PluralRemarkFilesAndUndefinedP) {
  const Network cube = fixtures::network(fixtures::cube(), fixtures::all_pairs(9));
  const Report one = make_report(cube, {fixtures::copies(fixtures::cube(), 1, 0.05)}, one_thread());
  // The ensemble holds 1 model where 10 are needed. The advice checked next belongs to this
  // verdict, so another one ends the test here.
  ASSERT_EQ(one.verdict, Verdict::not_converged);
  EXPECT_NE(one.advice.find("holds only 1 model of 1 (10 needed)"), std::string::npos) << one.advice;
  // The remark must use the singular too, for the cluster size as in the advice.
  EXPECT_NE(placed_pdb(one, cube).find("REMARK   1 MODEL 1: CLUSTER 1 (1 MODEL), MODEL 1"), std::string::npos);

  RunInfo run;
  run.version = "test";
  run.prefix = "out";
  // The two flags put their files into the summary's list; the expected text also fixes their
  // order, placed models before view.
  run.view = true;
  run.placed_good = true;
  const std::string summary = summary_text(one, cube, run);
  EXPECT_NE(summary.find("_placed_good.pdb, _view.html"), std::string::npos) << summary;

  // The same four points as in the funnel test: no degrees of freedom, so the summary must explain
  // the missing p instead of printing a threshold.
  const Points tetra = {{0, 0, 0}, {10, 1, 0}, {4, 9, 2}, {5, 3, 8}};
  const Network exact = fixtures::network(tetra, fixtures::all_pairs(4));
  const std::string none = summary_text(make_report(exact, {fixtures::copies(tetra, 12, 0.05)}, one_thread()), exact, run);
  EXPECT_EQ(none.find("p >="), std::string::npos) << none;
  EXPECT_NE(none.find("without degrees of freedom p does not exist"), std::string::npos) << none;
  EXPECT_NE(none.find("Labels, in file order (no precision under UNDERDETERMINED)"), std::string::npos) << none;
}

TEST(AtomRecords, PdbAndMmcif) {
  // PDB fields go by column, so the spacing in these records matters: "bad" stands inside the x
  // field of the third atom.
  const std::string pdb =
      "HEADER    TEST\n"
      "ATOM      1  CA  ALA A   1       1.000   2.000   3.000  1.00  0.00           C\n"
      "HETATM    2  O   HOH W   2      -1.500   0.250  10.000  1.00  0.00           O\n"
      "ATOM      3  CA  ALA A   3        bad    2.000   3.000  1.00  0.00           C\n"
      "ENDMDL\n"
      "ATOM      4  CA  ALA B   4       9.000   9.000   9.000  1.00  0.00           C\n";
  const AtomRecords a = read_atom_records(pdb, "pdb");
  ASSERT_EQ(a.positions.size(), 2u);  // the malformed record and the second model left out
  EXPECT_EQ(a.positions[1], (AtomPosition{-1.5, 0.25, 10.0}));
  EXPECT_EQ(a.chains, (std::vector<std::string>{"A", "W"}));
  // L is the first choice for a free chain. Once it is taken, the letters are tried from A on: {L,
  // A} gives B, and {L} alone gives A further down.
  EXPECT_EQ(free_chain(a.chains), 'L');
  EXPECT_EQ(free_chain({"L", "A"}), 'B');

  // mmCIF values go by token, not by line or column: the second atom runs over a line break and
  // quotes its chain, yet must read as (4, 5, 6) in chain L. The third belongs to model 2 and is
  // left out.
  const std::string cif =
      "data_test\nloop_\n_atom_site.group_PDB\n_atom_site.id\n_atom_site.auth_asym_id\n_atom_site.Cartn_x\n"
      "_atom_site.Cartn_y\n_atom_site.Cartn_z\n_atom_site.pdbx_PDB_model_num\n"
      "ATOM 1 L 1.0 2.0 3.0 1\nATOM 2 'L' 4.0\n5.0 6.0 1\nATOM 3 X 7.0 8.0 9.0 2\n#\n";
  const AtomRecords c = read_atom_records(cif, "mmcif");
  ASSERT_EQ(c.positions.size(), 2u);
  EXPECT_EQ(c.positions[1], (AtomPosition{4.0, 5.0, 6.0}));
  EXPECT_EQ(c.chains, (std::vector<std::string>{"L"}));
  EXPECT_EQ(free_chain(c.chains), 'A');
  EXPECT_TRUE(read_atom_records("hello\n", "pdb").positions.empty());
}

TEST(StructureCheck, MeasuredBeforeItIsClaimed) {
  Network net = fixtures::network(fixtures::cube(), fixtures::all_pairs(9));
  // Only labels 0, 1 and 2 become known; an anchor below names label 3, which is not among them.
  fixtures::make_known(net, fixtures::cube(), {0, 1, 2});
  std::vector<std::array<double, 3>> atoms;
  for (const auto& p : fixtures::cube()) atoms.push_back({p[0] + 1.0, p[1], p[2] + 2.0});  // 2.24 Å off each label
  struct Case {
    const char* name;
    std::vector<std::array<double, 3>> atoms;
    std::vector<Anchor> anchors;
    bool matches;
    const char* says;
    std::vector<AnchorAtom> attached = {};  // dye anchors: checked through these atoms
  };
  std::vector<std::array<double, 3>> elsewhere = atoms;
  // `elsewhere` keeps the shape and moves it 60 along x, so a check of shape alone would not
  // notice.
  for (auto& a : elsewhere) a[0] += 60.0;
  // Anchors hold a label index from 0, so index 3 is reported as label 4. An atom lies at (2, 1,
  // 12): an anchor at z = 13 is 1.00 off it. With an attachment atom given, that atom decides: the
  // anchor at z = 20 passes through its atom at 12, and the anchor at 12 fails through its atom at
  // 13.
  const Case cases[] = {
      {"on the labels", atoms, {}, true, "every known label lies within 2.2 A of one of its 9 atoms"},
      {"no atoms", {}, {}, false, "The structure does not match the known labels: it holds no atom records."},
      {"another protein", elsewhere, {}, false, "The structure does not match the known labels: label "},
      {"anchors on atoms", atoms, {{3, 2.0, 1.0, 12.0}}, true, "every anchor is on an atom"},
      {"an anchor off its atom", atoms, {{3, 2.0, 1.0, 13.0}}, false,
       "The structure does not match the anchors: the anchor of label 4 lies 1.00 A"},
      // A dye anchor sits at its dye's mean, off every atom: its attachment atom counts.
      {"a dye anchor, its atom on an atom", atoms, {{3, 2.0, 1.0, 20.0}}, true,
       "every anchor is on an atom (within 0.00 A; the dye anchor by its attachment atom)", {{3, 2.0, 1.0, 12.0, "CB"}}},
      {"a dye anchor, its atom off", atoms, {{3, 2.0, 1.0, 12.0}}, false,
       "the anchor of label 4 (its dye's attachment atom CB) lies 1.00 A", {{3, 2.0, 1.0, 13.0, "CB"}}},
  };
  for (const Case& c : cases) {
    // `attached` is empty unless a case sets it; the anchor positions themselves are then checked.
    const StructureCheck check = check_structure(c.atoms, net, c.anchors, 20.0, c.attached);
    EXPECT_EQ(check.matches, c.matches) << c.name << ": " << check.sentence;
    EXPECT_NE(check.sentence.find(c.says), std::string::npos) << c.name << ": " << check.sentence;
  }
}

}  // namespace
}  // namespace quorlance::report
