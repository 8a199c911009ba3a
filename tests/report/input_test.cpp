/*
 * Checks how the report reads its inputs: the control file with its tables, the PDB ensemble, the
 * anchors and the command line. Small texts are written to a temporary directory and loaded from
 * there, and the network that results is what the ensemble and anchor readers are checked against.
 * Labels are referred to by their position in the positions file, not by their number, which
 * matters because one number occurs twice. Bad input must raise the reader's own exception type
 * with a message that names the problem.
 */
#include <gtest/gtest.h>

#include <string>

#include "report/cli/command_line.hpp"
#include "report/readers/ensemble_file.hpp"
#include "report/readers/network_input.hpp"
#include "test_support.hpp"

namespace quorlance::report {
namespace {

using quorlance::testing::TempDir;

// The values are read by line order, and the text after each exclamation mark only describes them.
// The two table names are relative, so loading needs the working directory set to where they lie.
const char* const control =
    "# three labels\n"
    "positions.dat  ! positions\n"
    "distances.dat  ! distances\n"
    "run            ! PDB output\n"
    "2              ! configurations\n"
    "0.05           ! threshold\n"
    "FALSE          ! fluctuation\n"
    "100            ! steps\n"
    "FALSE          ! mirror\n"
    "FALSE          ! scene\n";
// Label 7 twice: pairs with 7 act on the later one.
const char* const positions =
    "# label known fit\n"
    "     5  1  1   0.0 0.0 0.0\n"
    "     7  0  1\n"
    "     9  1  1   3.0 4.0 0.0\n"
    "     7  0  1\n"
    "     0  0  0\n";
// The last row closes the table and yields no pair, just as the row of zeros above yields no
// label.
const char* const distances =
    "# a b d sigma\n"
    "     5  7  10.0  1.0\n"
    "     7  9   8.0  0.5\n"
    "-9999 0 0 0\n";

// Builds one PDB model whose coordinates follow from the atom index i: x = i, y = -2.5 i, z =
// 0.125 + i. The atom at index 3 is thus at 3, -7.5, 3.125, which the reading test relies on.
std::string model(int number, const std::vector<int>& labels) {
  std::string s = "MODEL     " + std::to_string(number) + "\n";
  char line[128];
  for (std::size_t i = 0; i < labels.size(); ++i) {
    // The widths are part of the format: the label ends in column 26 and the coordinates begin in
    // column 31, each 8 wide.
    std::snprintf(line, sizeof line, "ATOM  %5zu  C   LYS %5d    %8.3f%8.3f%8.3f  1.00  0.00      A\n", i + 1, labels[i],
                  1.0 * i, -2.5 * i, 0.125 + i);
    s += line;
  }
  return s + "ENDMDL\n";
}

Network three_labels(const TempDir& dir) {
  dir.write("run.inp", control);
  dir.write("positions.dat", positions);
  dir.write("distances.dat", distances);
  // The control file names its tables relatively, so the whole process moves into the directory
  // for the load and back afterwards, before the caller uses other paths.
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  std::string progress;
  Network net = load_network("run.inp", quorlance::Console([&](std::string_view text) { progress.append(text); }));
  std::filesystem::current_path(previous);
  // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that returns
  // a value.
  EXPECT_NE(progress.find("Reading distance pairs"), std::string::npos);
  return net;
}

TEST(NetworkInput, TheProgramsTablesAsPlainData) {
  const TempDir dir;
  const Network net = three_labels(dir);
  EXPECT_EQ(net.pdb_path, "run.pdb");
  EXPECT_FALSE(net.fluctuation);
  EXPECT_EQ(net.n_configs, 2);
  // Fatal on mismatch, since the lines below index into the list. Both rows numbered 7 are kept,
  // so there are four labels.
  ASSERT_EQ(net.labels.size(), 4u);
  EXPECT_TRUE(net.labels[2].known);
  EXPECT_DOUBLE_EQ(net.labels[2].y, 4.0);
  ASSERT_EQ(net.pairs.size(), 3u);
  // Pair ends are indices into labels: number 7 resolves to index 3, not to index 1 where it first
  // occurs.
  EXPECT_EQ(net.pairs[0].b, 3);  // the later label numbered 7
  EXPECT_EQ(net.pairs[1].a, 3);
  EXPECT_FALSE(net.pairs[1].appended);
  // The known labels 5 and 9, not paired in the file, get their distance appended.
  EXPECT_TRUE(net.pairs[2].appended);
  EXPECT_EQ(net.pairs[2].sigma, 0.0);
  // From 0, 0, 0 to 3, 4, 0 the distance is 5.
  EXPECT_NEAR(net.pairs[2].distance, 5.0, 1e-6);
}

TEST(NetworkInput, ErrorsCarryTheProgramsMessage) {
  const TempDir dir;
  dir.write("run.inp", control);
  dir.write("positions.dat", positions);
  // Label 8 is absent from the positions, so the load gets as far as the pairs before it fails.
  dir.write("distances.dat", "5 8 10.0 1.0\n");
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  std::string progress;
  const quorlance::Console console([&](std::string_view text) { progress.append(text); });
  std::string missing, undefined;
  try {
    (void)load_network("absent.inp", console);
  } catch (const InputError& e) {
    missing = e.what();
  }
  try {
    (void)load_network("run.inp", console);
  } catch (const InputError& e) {
    undefined = e.what();
  }
  // Reached after both failures because each exception is caught above; the assertions follow once
  // the directory is restored.
  std::filesystem::current_path(previous);
  EXPECT_EQ(missing, "ERROR: Could not read input file absent.inp");
  EXPECT_EQ(undefined, "ERROR:  Label 8 not defined in positions file.");
  EXPECT_NE(progress.find("Reading position labels"), std::string::npos);
  EXPECT_EQ(progress.find("ERROR"), std::string::npos);  // only in the exceptions
}

TEST(EnsembleFile, ReadsTheProgramsRecords) {
  const TempDir dir;
  const Network net = three_labels(dir);
  // A coordinate too wide for its columns runs into the next one.
  std::string text = model(1, {5, 7, 9, 7}) + model(2, {5, 7, 9, 7}) + "END\n";
  // The first atom's y is -2.5 times 0, a negative zero printed as -0.000, which is why the search
  // text has that sign. Each new number takes nine characters, so no blank separates them and the
  // rest of the line moves by two.
  text.replace(text.find("   0.000  -0.000"), 16, "-1234.567-2345.678");
  dir.write("two.pdb", text);
  const Ensemble e = read_ensemble(dir.file("two.pdb"), net);
  EXPECT_EQ(e.n_models, 2);
  EXPECT_EQ(e.n_labels, 4);
  EXPECT_DOUBLE_EQ(e.model(0)[0], -1234.567);
  EXPECT_DOUBLE_EQ(e.model(0)[1], -2345.678);
  // Model 1 is the second one; 3 * 3 + 1 is the y of the label at index 3.
  EXPECT_DOUBLE_EQ(e.model(1)[3 * 3 + 1], -7.5);
  EXPECT_DOUBLE_EQ(e.model(1)[3 * 3 + 2], 3.125);
}

TEST(EnsembleFile, MismatchesAreReported) {
  const TempDir dir;
  const Network net = three_labels(dir);
  struct Case {
    const char* name;
    std::string text;
    const char* message;
  };
  // Each text breaks one rule: the labels must match the positions file in order and number, every
  // model must be closed, at least one must exist, and atoms must lie inside a model.
  const Case cases[] = {
      {"label order", model(1, {5, 7, 9, 7}) + model(2, {5, 9, 7, 7}) + "END\n",
       "model 2, record 2 is label 9, the positions file has label 7 there"},
      {"a label missing", model(1, {5, 7, 9}) + "END\n", "model 1 has 3 labels, the positions file has 4"},
      {"a label too many", model(1, {5, 7, 9, 7, 7}) + "END\n", "model 1 has more than the 4 labels"},
      {"cut short", model(1, {5, 7, 9, 7}) + "MODEL        2\nATOM      1  C   LYS     5       0.000   0.000   0.000\n",
       "the file ends inside model 2"},
      {"no model", "REMARK nothing\nEND\n", "the file holds no model"},
      {"ATOM outside a model", "ATOM      1  C   LYS     5       0.000   0.000   0.000\n", "outside MODEL/ENDMDL"},
  };
  for (const Case& c : cases) {
    dir.write("bad.pdb", c.text);
    try {
      (void)read_ensemble(dir.file("bad.pdb"), net);
      // Reached only if the reader accepted the bad text, which would otherwise pass unnoticed.
      ADD_FAILURE() << c.name << ": no error";
    } catch (const EnsembleError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name << ": " << e.what();
    }
  }
  EXPECT_THROW((void)read_ensemble(dir.file("absent.pdb"), net), EnsembleError);
}

CommandLine parse(std::vector<const char*> args) {
  // The parser expects the program name in the first slot, as main receives it.
  args.insert(args.begin(), "quorlance-report");
  return parse_command_line(static_cast<int>(args.size()), args.data());
}

TEST(CommandLine, OptionsAnywhereInBothSpellings) {
  const CommandLine c = parse({"--cutoff", "3.5", "run.inp", "--alpha=0.01", "a.pdb", "b.pdb", "--out", "x/y",
                               "--anchors", "anchors.tsv", "--reach=12", "--dchi2", "0", "--threads", "2"});
  EXPECT_EQ(c.control, "run.inp");
  EXPECT_EQ(c.ensembles, (std::vector<std::string>{"a.pdb", "b.pdb"}));
  EXPECT_EQ(c.options.cutoff, 3.5);
  EXPECT_EQ(c.options.alpha, 0.01);
  EXPECT_EQ(c.options.dchi2, 0.0);
  EXPECT_EQ(c.options.reach, 12.0);
  EXPECT_EQ(c.options.threads, 2);
  EXPECT_EQ(c.anchors_path, "anchors.tsv");
  // An explicit --out wins over the ensemble's name. Without it the prefix is the ensemble path
  // less its .pdb ending, while another ending such as .ent stays.
  EXPECT_EQ(output_prefix(c, "a.pdb"), "x/y");
  EXPECT_EQ(output_prefix(parse({"run.inp"}), "dir/run.pdb"), "dir/run");
  EXPECT_EQ(output_prefix(parse({"run.inp"}), "dir/run.ent"), "dir/run.ent");
  EXPECT_TRUE(parse({"--help"}).help);
  EXPECT_TRUE(parse({"--version"}).version);
  EXPECT_EQ(parse({"--", "--odd.inp"}).control, "--odd.inp");
}

TEST(CommandLine, MalformedOptions) {
  // Covers the edges of each range as well as bad text: alpha refuses both 0 and 1, cutoff refuses
  // 0 although dchi2 accepts it, and a number must use up its whole text, so 5x fails.
  const std::vector<std::vector<const char*>> cases = {
      {},
      {"run.inp", "--cutoff"},
      {"run.inp", "--cutoff", "five"},
      {"run.inp", "--cutoff", "5x"},
      {"run.inp", "--cutoff", "0"},
      {"run.inp", "--cutoff=-1"},
      {"run.inp", "--alpha", "1"},
      {"run.inp", "--alpha", "0"},
      {"run.inp", "--dchi2", "-0.5"},
      {"run.inp", "--reach", "nan"},
      {"run.inp", "--threads", "1.5"},
      {"run.inp", "--threads", "0"},
      {"run.inp", "--out="},
      {"run.inp", "--bogus"},
      {"run.inp", "-x"},
      {"run.inp", "--help=yes"},
  };
  for (const auto& args : cases) {
    std::string joined;
    for (const char* a : args) joined += std::string(a) + " ";
    EXPECT_THROW((void)parse(args), UsageError) << joined;
  }
}

TEST(Anchors, ReadsTabsOrBlanksAndRefusesWhatItCannotPlace) {
  const TempDir dir;
  const Network net = three_labels(dir);
  // The header and the comment line must give no anchor, and one row uses blanks instead of tabs,
  // which leaves three anchors.
  dir.write("a.tsv", "label\tx\ty\tz\n# comment\n5\t1.5\t2\t-3\n9 4 5 6\n7\t0\t0\t1\n");
  const std::vector<Anchor> a = read_anchors(dir.file("a.tsv"), net);
  ASSERT_EQ(a.size(), 3u);
  // An anchor's label is an index too: number 5 is 0 and number 9 is 2.
  EXPECT_EQ(a[0].label, 0);
  EXPECT_EQ(a[0].z, -3.0);
  EXPECT_EQ(a[1].label, 2);
  EXPECT_EQ(a[2].label, 3);  // the later label numbered 7
  // Too few fields, an unknown label, a repeated label and a non-number. In the middle two the
  // first row is valid, so the fault is found on the second.
  const std::pair<const char*, const char*> bad[] = {
      {"5 1 2\n", "expected label, x, y, z"},
      {"5 1 2 3\n6 1 2 3\n", "label 6 is not in the positions file"},
      {"5 1 2 3\n5 1 2 3\n", "label 5 has an anchor already"},
      {"5 1 2 z\n", "not numbers"},
  };
  for (const auto& [text, message] : bad) {
    dir.write("b.tsv", text);
    try {
      (void)read_anchors(dir.file("b.tsv"), net);
      ADD_FAILURE() << text;
    } catch (const InputError& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace quorlance::report
