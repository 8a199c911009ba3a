// The deposition side of the report: anchors by residue, the FRET metadata
// file, the IHM writer's choices and refusals, and the CIF quoting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/analysis/report.hpp"
#include "report/readers/anchors_file.hpp"
#include "report/readers/fret_meta.hpp"
#include "report/writers/cif_text.hpp"
#include "report/writers/ihm_writer.hpp"
#include "report_fixtures.hpp"
#include "structure/structure.hpp"
#include "test_support.hpp"

namespace quorlance::report {
namespace {

using quorlance::testing::TempDir;

std::string data(const std::string& name) { return std::string(QUORLANCE_SOURCE_DIR) + "/tests/structure/data/" + name; }

// The cube network (labels 1..9, every pair measured).
Network cube_network() { return fixtures::network(fixtures::cube(), fixtures::all_pairs(9)); }

// An empty result means that f threw nothing, which the tests use as the sign of success.
std::string error_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

// The search goes on one character after each match, so overlapping matches count: aa occurs twice
// in aaa.
int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

TEST(AnchorsFile, ResidueRowsBesideCoordinateRows) {
  const TempDir dir;
  const Network net = cube_network();
  const structure::Structure st = structure::read_structure(data("mini.pdb"));
  dir.write("a.tsv",
            "label\tchain\tresidue\tatom\n"
            "1\tA\t2\n"            // Lys2: CB (the first of its two conformations)
            "2 A 52A   # the insertion\n"
            "3\tB\t1\n"            // DC: C5
            "4\t1.5\t2\t-3\n"      // coordinates
            "5\tA\t53\n"           // Leu53 has no CB: CA, with a warning
            "6\tA\t1\tN\n");
  const AnchorsFile f = read_anchors_file(dir.file("a.tsv"), net, &st);
  ASSERT_EQ(f.anchors.size(), 6u);
  EXPECT_EQ(f.anchors[0].x, 4.6);
  EXPECT_EQ(f.anchors[0].z, 4.5);
  EXPECT_EQ(f.anchors[1].x, 10.8);
  EXPECT_EQ(f.anchors[2].x, -6.0);
  // The anchor's label is an index counted from 0: label 4 is stored as 3.
  EXPECT_EQ(f.anchors[3].label, 3);
  EXPECT_EQ(f.anchors[3].z, -3.0);
  EXPECT_EQ(f.anchors[4].x, 14.85);
  ASSERT_EQ(f.residues.size(), 5u);
  EXPECT_EQ(f.residues[1].residue, "ALA");
  EXPECT_EQ(f.residues[1].icode, 'A');
  // The place of the residue in the sequence, where the inserted 52A is fourth; it is not the
  // number 52 given in the row.
  EXPECT_EQ(f.residues[1].label_seq, 4);
  EXPECT_EQ(f.residues[2].atom, "C5");
  EXPECT_EQ(f.residues[2].entity, "2");
  EXPECT_EQ(f.residues[3].atom, "CA");
  EXPECT_EQ(f.residues[3].element, "C");
  EXPECT_EQ(f.residues[4].atom, "N");
  ASSERT_EQ(f.warnings.size(), 1u);
  EXPECT_NE(f.warnings[0].find("line 6: label 5: residue chain A Leu53 has no CB atom; its CA is taken"),
            std::string::npos)
      << f.warnings[0];
}

TEST(AnchorsFile, ResidueErrorsNameTheLabelAndTheResidue) {
  const TempDir dir;
  const Network net = cube_network();
  const structure::Structure st = structure::read_structure(data("mini.pdb"));
  // Empty words mean that the text must be read without an error. with_structure decides whether
  // the reader gets the structure or a null pointer.
  struct Case {
    std::string text;
    const char* words;
    bool with_structure;
  };
  // 2 A 99 stands twice to check two parts of the message. The last text is built with its length,
  // 8 + 2 = 10 characters, because a plain literal would end at the NUL.
  for (const Case& c : std::vector<Case>{
           {"2 A 52\n", "line 1: label 2 is anchored to residue A 52, which needs the structure (--structure FILE)",
            false},
           {"1 1 2 3\n", "", false},  // four numbers: coordinates, with or without a structure
           {"2 A 99\n", "line 1: label 2: the structure", true},
           {"2 A 99\n", "has no residue A 99", true},
           {"2 C 5\n", "has no chain C (residue C 5)", true},
           {"3 A 2 CG\n", "line 1: label 3: residue chain A Lys2 has no atom CG", true},
           {"3 A 101\n", "label 3: residue chain A Zn101 has no default atom", true},
           {"3 A 2 dye=Alexa488\n", "", true},  // a dye: its AV mean (dye_anchor_test.cpp)
           {"3 A 2 dye=Cy9\n", "line 1: label 3 (chain A Lys2 CB): no dye \"Cy9\"", true},
           {"3 A 2 dye=Alexa488\n", "label 3 is anchored to residue A 2, which needs the structure", false},
           {"3 A 2.5\n", "label 3: the residue \"2.5\" is not a residue number", true},
           {"3 A 2x\n", "label 3: the structure", true},  // 2x: residue 2, insertion code x
           {"12 A 2\n", "label 12 is not in the positions file", true},
           {"3 A 2\n3 A 52\n", "line 2: label 3 has an anchor already", true},
           {"3 A\n", "expected label, x, y, z or label, chain, residue", true},
           {std::string("1 1 2 3\n\0\n", 10), "holds a NUL byte: it is no text file", true},
       }) {
    dir.write("b.tsv", c.text);
    const std::string e =
        error_of([&] { (void)read_anchors_file(dir.file("b.tsv"), net, c.with_structure ? &st : nullptr); });
    // Kept apart because an empty string is found at position 0 of every text, so the other branch
    // would accept an error as well.
    if (std::string(c.words).empty()) {
      EXPECT_EQ(e, "") << c.text;
    } else {
      EXPECT_NE(e.find(c.words), std::string::npos) << c.text << " -> " << e;
    }
  }
}

const char* const intensity_meta =
    "# a comment\n"
    "dye\tAlexa488\tAlexa Fluor 488\tAlexa Fluor 488 C5 maleimide\n"
    "dye\tAlexa647\n"
    "donor_acceptor\tAlexa488\tAlexa647\n"
    "label\t3\t-\tmutated\n"
    "forster_radius\tAlexa488\tAlexa647\t52.0\t49.0\n"
    "analysis\tintensity-based\n"
    "phi_acceptor\t0.32\nalpha\t0.01\ngG_gR_ratio\t0.8\ngamma\t1.0\ndelta\t0\na_b\t1\n"
    "donor_only_fraction\t0.1\nchi_square_reduced\t1.0\n";

TEST(FretMeta, ReadsTheKeysAndRefusesWhatTheDictionaryCannotTake) {
  const TempDir dir;
  dir.write("m.tsv", intensity_meta);
  const FretMeta m = read_fret_meta(dir.file("m.tsv"));
  ASSERT_EQ(m.dyes.size(), 2u);
  EXPECT_EQ(m.dyes[0].chromophore, "Alexa Fluor 488");
  EXPECT_EQ(m.dyes[0].reactive, "Alexa Fluor 488 C5 maleimide");
  EXPECT_FALSE(m.lifetime);
  EXPECT_EQ(m.gg_gr_ratio, 0.8);
  // No line of the text sets the distance type, so this is the default.
  EXPECT_EQ(m.distance_type, "R_mp");
  EXPECT_TRUE(m.find_label(3)->mutated);
  EXPECT_EQ(m.find_label(3)->dye, "");
  // Roles: the first label the donor where the radius allows it.
  FretMeta::Roles roles;
  ASSERT_TRUE(m.roles(1, 2, roles));
  EXPECT_TRUE(roles.first_is_donor);
  EXPECT_EQ(roles.donor_dye, "Alexa488");

  struct Case {
    std::string text;
    const char* words;
  };
  const std::string base = intensity_meta;
  // Most cases add one bad line to the valid text, so that line alone is to blame. The two that
  // stand on their own check which keys are reported missing: a lifetime-based analysis asks for
  // lifetime_fit_model and reference_lifetime, which the intensity-based text does without.
  for (const Case& c : std::vector<Case>{
           {"dye\tX\n", "lacks analysis, donor_only_fraction, chi_square_reduced, forster_radius"},
           {base + "colour\tred\n", "line 16 (colour): unknown key"},
           {base + "gamma\t2\n", "(gamma): given twice"},
           {base + "dye\tAlexa488\n", "dye Alexa488 is defined twice"},
           {base + "forster_radius\tAlexa488\tAlexa647\t50\t48\n", "Alexa488 to Alexa647 is given twice"},
           {base + "forster_radius\tAlexa647\tAlexa488\t-5\t48\n", "R0 \"-5\" is not a number above 0"},
           {base + "label\tx\tAlexa488\n", "\"x\" is not a label number"},
           {base + "label\t4\tCy3\n", "label 4 carries dye Cy3, which no dye line defines"},
           {base + "label\t5\tAlexa488\tbleached\n", "\"bleached\" is neither mutated nor modified"},
           {base + "distance_type\tFRET\n", "is none of R_mp, <R_DA>, <R_DA>_E"},
           {base + "instrument\tconfocal \xc3\xa0 Paris\n", "use plain ASCII text"},
           {"analysis\tlifetime-based\ndonor_only_fraction\t0\nchi_square_reduced\t1\n",
            "lacks lifetime_fit_model, reference_lifetime, dye, forster_radius"},
           {base + std::string("\0", 1), "holds a NUL byte: it is no text file"},
       }) {
    dir.write("bad.tsv", c.text);
    const std::string e = error_of([&] { (void)read_fret_meta(dir.file("bad.tsv")); });
    EXPECT_NE(e.find(c.words), std::string::npos) << c.text << " -> " << e;
  }
}

// Holds what the IHM writer is fed. The report is computed in the constructor from the network and
// the ensembles, so a test that changes net afterwards has to make the report again. input() gives
// out pointers into this object, which must therefore outlive the IhmInput.
struct Deposition {
  Network net = cube_network();
  std::vector<Ensemble> ensembles{fixtures::copies(fixtures::cube(), 30, 0.2)};
  Report report;
  RunInfo run;
  Deposition() {
    net.control_path = "job.inp";
    net.positions_path = "positions.dat";
    net.distances_path = "distances.dat";
    Options o;
    o.threads = 1;
    report = make_report(net, ensembles, o);
    run.version = "1.0";
    run.control = "job.inp";
    run.ensembles = {"test.pdb"};
    run.prefix = "out/test";
  }
  // Structure, residues and metadata are left for the test to set.
  IhmInput input() const {
    IhmInput in;
    in.net = &net;
    in.report = &report;
    in.ensembles = &ensembles;
    in.run = &run;
    return in;
  }
};

TEST(IhmFile, LabelsOnResiduesOrOnLabelSitesAndNoFlrWithoutMetadata) {
  const Deposition d;
  const TempDir dir;
  const structure::Structure st = structure::read_structure(data("mini.pdb"));
  // Two of the nine labels get a residue; the other seven need a site elsewhere.
  dir.write("a.tsv", "1 A 2\n2 B 1\n");
  IhmInput in = d.input();
  in.structure = &st;
  in.residues = read_anchors_file(dir.file("a.tsv"), d.net, &st).residues;
  const IhmFile f = ihm_file(in);
  EXPECT_EQ(f.models, 30);
  // One sphere per label and model: 30 x 9 = 270.
  EXPECT_EQ(f.spheres, 30 * 9);
  EXPECT_FALSE(f.flr);
  EXPECT_EQ(f.text.find("_flr_"), std::string::npos);
  EXPECT_EQ(f.text.rfind("data_test\n", 0), 0u);
  // The structure's two polymers, and the seven other labels on an entity
  // of their own whose id none of the structure's entities has (it has 1-4).
  EXPECT_NE(f.text.find("\n5 polymer syn 'dye label sites on no known residue' 1"), std::string::npos);
  EXPECT_EQ(f.label_site_labels, (std::vector<int>{3, 4, 5, 6, 7, 8, 9}));
  EXPECT_NE(f.text.find("\n1 1 2 2 LYS LYS\n"), std::string::npos);  // label 1's segment: Lys2 of entity 1
  EXPECT_NE(f.text.find("\n2 2 1 1 DC DC\n"), std::string::npos);
  EXPECT_NE(f.text.find("LYS CB C\n"), std::string::npos);          // its attachment atom
  const std::string summary = ihm_summary(f, "out.cif");
  EXPECT_NE(summary.find("--fret-meta FILE"), std::string::npos) << summary;
  EXPECT_NE(summary.find("On no residue (a label-site entity): 3 4 5 6 7 8 9"), std::string::npos) << summary;

  // Two labels on one residue cannot be told apart.
  dir.write("b.tsv", "1 A 2\n2 A 2 N\n");
  // Label 1 takes the CB and label 2 the N, so the refusal goes by the residue and not by the
  // atom.
  in.residues = read_anchors_file(dir.file("b.tsv"), d.net, &st).residues;
  EXPECT_NE(error_of([&] { (void)ihm_file(in); }).find("labels 1 and 2 are anchored to the same residue"),
            std::string::npos);
}

TEST(IhmFile, FlrOnlyForMeasuredPairsAndOnlyWithEveryDye) {
  Deposition d;
  // Three known labels: their distances are appended as hard pairs.
  fixtures::make_known(d.net, fixtures::cube(), {0, 1, 2});
  const TempDir dir;
  dir.write("m.tsv", intensity_meta);
  const FretMeta meta = read_fret_meta(dir.file("m.tsv"));
  {
    // Every pair of the cube is listed, so none is appended: mark three hard.
    for (int p = 0; p < 3; ++p) d.net.pairs[static_cast<std::size_t>(p)].sigma = 0.0;
    Options o;
    o.threads = 1;
    // The report made by the constructor dates from before these three pairs became hard, so it is
    // made anew from the changed network.
    d.report = make_report(d.net, d.ensembles, o);
  }
  IhmInput in = d.input();
  in.meta = &meta;
  const IhmFile f = ihm_file(in);
  EXPECT_TRUE(f.flr);
  // Nine labels make 9 x 8 / 2 = 36 pairs; the three with sigma 0 are hard distances and get no
  // FRET restraint, which leaves 33.
  EXPECT_EQ(f.restraints, 36 - 3);
  // One distance per model and restraint: 30 x 33 = 990.
  EXPECT_EQ(f.model_distances, f.models * (36 - 3));
  EXPECT_EQ(count(f.text, " intensity-based "), 36 - 3);
  EXPECT_NE(ihm_summary(f, "x.cif").find("33 FRET restraints (FLR)"), std::string::npos);

  // A label of a measured pair without a dye, a dye pair without a radius.
  std::string no_default = intensity_meta;
  const std::string line = "donor_acceptor\tAlexa488\tAlexa647\n";
  // Trading the default line for a dye on label 1 alone leaves the other labels without one. Pairs
  // 1-2, 1-3 and 1-4 are the hard ones, so 1-5 is the first measured pair and the one the message
  // names.
  no_default.replace(no_default.find(line), line.size(), "label\t1\tAlexa488\n");
  dir.write("n.tsv", no_default);
  const FretMeta partial = read_fret_meta(dir.file("n.tsv"));
  in.meta = &partial;
  EXPECT_NE(error_of([&] { (void)ihm_file(in); }).find("no dyes with a Forster radius for measured pair 1-5 (dyes: Alexa488, none)"),
            std::string::npos)
      << error_of([&] { (void)ihm_file(in); });
  // The metadata is complete again but for a line on label 99. The network ends at 9, and a label
  // it does not know is refused, not ignored.
  dir.write("o.tsv", std::string(intensity_meta) + "label\t99\tAlexa488\n");
  const FretMeta stray = read_fret_meta(dir.file("o.tsv"));
  in.meta = &stray;
  EXPECT_NE(error_of([&] { (void)ihm_file(in); }).find("names label 99, which is not in the positions file"),
            std::string::npos);
}

TEST(CifText, QuotedAsCifNeeds) {
  // CIF reads a bare ? as unknown and . as not applicable, takes a leading _ for an item name and
  // # for a comment, and reserves data_ and loop_ whatever the letter case, so such texts must be
  // quoted to stay plain values.
  struct Case {
    const char* in;
    const char* out;
  };
  // Single quotes come first, then double, then a text block between semicolons when neither quote
  // can hold the value or it has a line break. Within a block a line starting with a semicolon
  // would end it, so a blank is put before that semicolon.
  for (const Case& c : std::vector<Case>{{"plain", "plain"},
                                         {"", "?"},
                                         {"two words", "'two words'"},
                                         {"it's", "it's"},
                                         {"it's here", "'it's here'"},  // a quote ends a value only before a blank
                                         {"'quoted'", "\"'quoted'\""},
                                         {"_item", "'_item'"},
                                         {"#x", "'#x'"},
                                         {"?", "'?'"},
                                         {".", "'.'"},
                                         {"DATA_x", "'DATA_x'"},
                                         {"loop_", "'loop_'"},
                                         {"a' b\" c", "\n;a' b\" c\n;\n"},
                                         {"two\nlines", "\n;two\nlines\n;\n"},
                                         {"x\n;y", "\n;x\n ;y\n;\n"}}) {
    EXPECT_EQ(cif::text(c.in).token, c.out) << c.in;
  }
  // Rounded to three places this would print as -0.000; the sign is dropped.
  EXPECT_EQ(cif::number(-0.0001, 3).token, "0.000");
  // The division gives infinity, which a CIF number cannot express, so it becomes the unknown
  // mark.
  EXPECT_EQ(cif::number(1.0 / 0.0, 3).token, "?");
  EXPECT_EQ(cif::number(-2.5, 1).token, "-2.5");
}

}  // namespace
}  // namespace quorlance::report
