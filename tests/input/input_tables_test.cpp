// What the input readers leave in the tables: the label table and fit list,
// the run parameters, the distance table and the appended known distances.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "quorlance/core/paths.hpp"
#include "quorlance/input/control_file.hpp"
#include "quorlance/input/distance_table.hpp"
#include "quorlance/input/positions_file.hpp"
#include "test_support.hpp"

namespace quorlance::testing {
namespace {

using namespace std::string_literals;

// Expected both from reading a file with too many pairs and from appending known distances.
const std::string too_many_pairs = "\n\nERROR:  Too many distance pairs defined ( max 1999 )\n\n";

// One row of the label table, which keeps its columns in parallel arrays. Comparing rows as values
// checks the six columns at once.
struct Label {
  int id;
  int known;
  int fit;
  float x, y, z;
  // Compares floats exactly. That works because the expected literals and the values read from
  // text round to the same float, as with 999.99.
  bool operator==(const Label&) const = default;
};

// Lets GoogleTest print the rows of a failed comparison in readable form instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const Label& l) {
  return os << "{" << l.id << " " << l.known << " " << l.fit << " " << l.x << " " << l.y << " " << l.z << "}";
}

std::vector<Label> label_table(const LabelTable& t) {
  std::vector<Label> out;
  // Stops at n_labels, so whatever lies in the arrays beyond the list is not seen here; tests that
  // care look at that entry themselves.
  for (int i = 0; i < t.n_labels; ++i) {
    out.push_back({t.label_id[i], t.label_known[i], t.label_fit[i], t.known_x[i], t.known_y[i], t.known_z[i]});
  }
  return out;
}

struct Pair {
  int a;
  int b;
  float distance;
  float error;
  bool operator==(const Pair&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Pair& p) {
  return os << "{" << p.a << " " << p.b << " " << p.distance << " " << p.error << "}";
}

// The same view for the distance table: the first n_pairs rows, in the order in which they were
// stored.
std::vector<Pair> pair_table(const DistanceTable& t) {
  std::vector<Pair> out;
  for (int p = 0; p < t.n_pairs; ++p) {
    out.push_back({t.pair_label_a[p], t.pair_label_b[p], t.pair_distance[p], t.pair_error[p]});
  }
  return out;
}

// Reads `content` as the positions file into `labels` (left as it was when
// the read fails).
RunResult read_positions_from(const TempDir& dir, const std::string& content, LabelTable& labels) {
  dir.write("pos.dat", content);
  // The assignment takes place inside the step, after read_positions has returned. The full path
  // is passed, so the expected messages contain dir.file("pos.dat").
  return run_step([&](const Console& console) { labels = read_positions(dir.file("pos.dat"), console); });
}

// The labels are an input here, because each pair read is checked against them.
RunResult read_distances_from(const TempDir& dir, const std::string& content, const LabelTable& labels,
                              DistanceTable& distances) {
  dir.write("dist.dat", content);
  return run_step(
      [&](const Console& console) { distances = read_distances(dir.file("dist.dat"), labels, console); });
}

// A label table set directly.
LabelTable make_labels(const std::vector<Label>& labels) {
  // Starts from an empty table and fills the columns in order. fit_list is not filled, so n_fit()
  // says nothing useful about such a table, and the number of rows is not checked against the
  // capacity.
  LabelTable t;
  for (const Label& l : labels) {
    t.label_id[t.n_labels] = l.id;
    t.label_known[t.n_labels] = l.known;
    t.label_fit[t.n_labels] = l.fit;
    t.known_x[t.n_labels] = l.x;
    t.known_y[t.n_labels] = l.y;
    t.known_z[t.n_labels] = l.z;
    ++t.n_labels;
  }
  return t;
}

// Appends after the pairs already present, so calls can be combined. Nothing checks the limit;
// callers stay within 1999.
void add_pairs(DistanceTable& t, int count, const Pair& p) {
  for (int i = 0; i < count; ++i) {
    t.pair_label_a[t.n_pairs] = p.a;
    t.pair_label_b[t.n_pairs] = p.b;
    t.pair_distance[t.n_pairs] = p.distance;
    t.pair_error[t.n_pairs] = p.error;
    ++t.n_pairs;
  }
}

RunResult add_known_distances_to(const LabelTable& labels, DistanceTable& distances) {
  // add_known_distances takes no console: a failure reaches the result through run_step, as the
  // Capacity test expects.
  return run_step([&](const Console&) { add_known_distances(labels, distances); });
}

TEST(PositionsTable, ReadingRules) {
  const TempDir dir;
  LabelTable labels;
  // Fields may be spread over lines. Label 0x1F is known, so it takes -999.99 and 0 from the next
  // line and 0.5 from the one after. Label 7 finds no fit switch on its own line and takes the 1
  // that begins the next; the words after it are dropped. Label 99 would show up if reading went
  // on past the 0 line.
  const RunResult run = read_positions_from(dir,
                                            "# label known fit x y z\n"
                                            "#\n"
                                            "5 0 1 12.5 7 3 coordinates of an unknown label are ignored\n"
                                            "010 1 1 1.5 -2.25 999.99\n"
                                            "0x1F 1 0\n"
                                            "-999.99 0\n"
                                            "0.5\n"
                                            "5 0 0\n"
                                            "7 0\n"
                                            "1 this line gives label 7 its fit switch\n"
                                            "0 0 0 the end line, then nothing is read\n"
                                            "99 0 1\n",
                                            labels);
  EXPECT_EQ(run.status, 0) << run.stderr;
  // The warning is due to label 31, which is known but has fit switch 0.
  EXPECT_EQ(run.stderr, "  Reading position labels from file   " + dir.file("pos.dat") +
                            " ...\n"
                            "\n\nWARNING:  There are positions declared \"known\", which are not used for fitting !!\n\n");
  // Label 5 keeps zeros although its line holds 12.5 7 3, since coordinates are stored for known
  // labels only. Its second entry stays as a row of its own: duplicates are not merged.
  const std::vector<Label> expected = {
      {5, 0, 1, 0, 0, 0},
      {8, 1, 1, 1.5f, -2.25f, 999.99f},
      {31, 1, 0, -999.99f, 0, 0.5f},
      {5, 0, 0, 0, 0, 0},
      {7, 0, 1, 0, 0, 0},
  };
  EXPECT_EQ(label_table(labels), expected);
  // The list holds row indexes, not label numbers: rows 0, 1 and 4 are the labels 5, 8 and 7.
  EXPECT_EQ(labels.fit_list, (std::vector<int>{0, 1, 4}));
  EXPECT_EQ(labels.n_fit(), 3);
}

TEST(PositionsTable, WhereTheListEnds) {
  struct Case {
    std::string name;
    std::string content;
    std::vector<int> ids;
  };
  // Content after the end would add an id such as 4 or 9 if it were read. With a bare 0 the end
  // entry still collects its fields: for "0", then "1 0 5 6 7", the known switch is 1, the fit
  // switch 0 and the coordinates 5, 6, 7, and the list ends there. A word after the coordinates of
  // a known label ends the list too, but after an unknown label it is skipped.
  const Case cases[] = {
      {"0 line", "1 0 1\n2 0 1\n3 0 1\n0 0 0\n4 0 1\n", {1, 2, 3}},
      {"end of file", "1 0 1\n2 0 1\n3 0 1", {1, 2, 3}},
      {"comment after a known label",
       "1 0 1\n2 0 1\n3 1 1 1 2 3 known here\n4 0 1\n", {1, 2, 3}},
      {"a line not beginning with a number", "1 0 1\n2 0 1\n3 0 1\nend\n4 0 1\n", {1, 2, 3}},
      {"bare 0 takes its switches from the next line", "1 0 1\n2 0 1\n3 0 1\n0\n0 0\n9 0 1\n", {1, 2, 3}},
      {"bare 0 with known switch 1 reads coordinates on", "1 0 1\n2 0 1\n3 0 1\n0\n1 0 5 6 7\n9 0 1\n", {1, 2, 3}},
      {"label numbers beyond int saturate", "99999999999 0 1\n4294967297 0 1\n3 0 1\n", {INT_MAX, INT_MAX, 3}},
      {"CRLF lines", "# c\r\n1 0 1 x\r\n2 0 1\r\n3 1 1 1 2 3\r\n0 0 1\r\n9 0 1\r\n", {1, 2, 3}},
  };
  for (const Case& c : cases) {
    const TempDir dir;
    LabelTable labels;
    const RunResult run = read_positions_from(dir, c.content, labels);
    EXPECT_EQ(run.status, 0) << c.name << run.stderr;
    // Copies the rows in use; a wrong count shows up as a list of a different length.
    std::vector<int> ids(labels.label_id.begin(), labels.label_id.begin() + labels.n_labels);
    EXPECT_EQ(ids, c.ids) << c.name;
    EXPECT_EQ(labels.label_id[labels.n_labels], 0) << c.name;  // nothing stored past the list
  }
}

TEST(PositionsTable, FourHundredLabelsStopAtTheFourHundredth) {
  std::string content;
  for (int i = 1; i <= 399; ++i) content += std::to_string(i) + " 0 1\n";
  const TempDir dir;
  LabelTable labels;
  // The 0 line is the 400th line but not a 400th label, so a full table can still be closed by it.
  EXPECT_EQ(read_positions_from(dir, content + "0\n", labels).status, 0);
  EXPECT_EQ(labels.n_labels, 399);
  EXPECT_EQ(labels.n_fit(), 399);
  EXPECT_EQ(labels.label_id[398], 399);
  // A failed read returns no table: the 400th label fails before it is stored.
  LabelTable unread;
  // Read into a separate table, because `labels` already holds 399 rows and could not show whether
  // a failed read left something behind.
  const RunResult run = read_positions_from(dir, content + "400 0 1\n", unread);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.stderr, "  Reading position labels from file   " + dir.file("pos.dat") +
                            " ...\n\n\nERROR:  Too many position labels defined ( max 399 )\n\n");
  EXPECT_EQ(unread.n_labels, 0);
}

// The suffix is added unless the path ends in exactly ".pdb". The test is case-sensitive and looks
// at the end only, so x.PDB and dir.pdb/out both get it, and an empty path becomes ".pdb".
TEST(ControlFile, PdbFileName) {
  struct Case {
    std::string path;
    std::string result;
  };
  const Case cases[] = {
      {"model", "model.pdb"},       {"model.pdb", "model.pdb"},         {"x.PDB", "x.PDB.pdb"},
      {"a.pdb.b", "a.pdb.b.pdb"},   {"a.pdb.pdb", "a.pdb.pdb.pdb"},     {"", ".pdb"},
      {".pdb", ".pdb"},             {"dir.pdb/out", "dir.pdb/out.pdb"}, {"out.pd", "out.pd.pdb"},
      {"out.pdbx", "out.pdbx.pdb"}, {"out..pdb", "out..pdb"},
  };
  for (const Case& c : cases) EXPECT_EQ(pdb_file_name(c.path), c.result) << c.path;
  // Longer than any fixed path buffer: appended all the same.
  EXPECT_EQ(pdb_file_name(std::string(9996, 'o')), std::string(9996, 'o') + ".pdb");
}

TEST(ControlFile, ValuesAfterReading) {
  struct Expected {
    std::string positions;
    std::string distances;
    std::string output;
    int configs;
    double threshold;
    Switch fluctuation;
    int steps;
    Switch mirror;
    Switch povray;
  };
  // A switch has three states: `neither` stands for a word other than TRUE or FALSE, and also for
  // a word absent at the end of the file.
  constexpr Switch on = Switch::on;
  constexpr Switch off = Switch::off;
  constexpr Switch neither = Switch::neither;
  struct Case {
    std::string name;
    std::string content;
    Expected expected;
  };
  // A path ends at a blank or tab, not at a line end, and the rest of that line is skipped: "pos",
  // then ".dat  p", gives pos.dat. A line of blanks ends a path before it has begun, so positions
  // is empty, distances becomes pos.dat and output dist.dat.pdb. In the end-of-file case the
  // second FALSE after the threshold is the mirror word, and none is left for povray.
  const Case cases[] = {
      {"plain",
       "# job\npos.dat  p\ndist.dat\td\nout.pdb  o\n25 n\n0.05 t\nTRUE f\n50 s\nmaybe m\nTRUE v\n",
       {"pos.dat", "dist.dat", "out.pdb", 25, 0.05, on, 50, neither, on}},
      {"CRLF",
       "# job\r\npos.dat  p\r\ndist.dat\td\r\nout.pdb  o\r\n25 n\r\n0.05 t\r\nTRUE f\r\n50 s\r\nmaybe m\r\nTRUE v\r\n",
       {"pos.dat", "dist.dat", "out.pdb", 25, 0.05, on, 50, neither, on}},
      {"a path runs on into the next line, empty lines skipped",
       "# job\n\npos\n.dat  p\ndist.dat d\n\nout o\n\n2000 n\n1e-2\nFALSE\n-4\nFALSE\nFALSE\n",
       {"pos.dat", "dist.dat", "out.pdb", 2000, 0.01, off, -4, off, off}},
      {"a blank line gives an empty path and shifts the values",
       "# job\n   \npos.dat p\ndist.dat d\n1 n\n1.0\nFALSE\n0\nFALSE\nFALSE\n",
       {"", "pos.dat", "dist.dat.pdb", 1, 1.0, off, 0, off, off}},
      {"NUL bytes end the paths",
       "# job\npos.dat\0junk  p\ndist\0.dat d\nres\0.pdb  o\n1\n1.0\nFALSE\n0\nFALSE\nFALSE\n"s,
       {"pos.dat", "dist", "res.pdb", 1, 1.0, off, 0, off, off}},
      {"switch words at the end of the file",
       "pos.dat p\ndist.dat d\nout o\n1\n1.0\nFALSE\n0\nFALSE\n",
       {"pos.dat", "dist.dat", "out.pdb", 1, 1.0, off, 0, off, neither}},
      {"long output path",
       "pos.dat p\ndist.dat d\n" + std::string(9990, 'o') + " o\n1\n1.0\nFALSE\n0\nFALSE\nFALSE\n",
       {"pos.dat", "dist.dat", std::string(9990, 'o') + ".pdb", 1, 1.0, off, 0, off, off}},
  };
  for (const Case& c : cases) {
    const TempDir dir;
    dir.write("job.inp", c.content);
    Parameters p;
    const RunResult run = run_step([&](const Console& console) { p = read_parameters(dir.file("job.inp"), console); });
    // A malformed word such as "maybe" leaves the status at 0; only its switch value tells.
    EXPECT_EQ(run.status, 0) << c.name << run.stderr;
    const Expected& e = c.expected;
    EXPECT_EQ(p.positions_path, e.positions) << c.name;
    EXPECT_EQ(p.distances_path, e.distances) << c.name;
    // The stored path already carries the ".pdb" suffix, so later code can use it as it is.
    EXPECT_EQ(p.output_path, e.output) << c.name;
    EXPECT_EQ(p.n_configs, e.configs) << c.name;
    // Exact comparison is meant: 0.05 read as a float and then widened would differ from the
    // double literal.
    EXPECT_EQ(p.grad_threshold, e.threshold) << c.name;
    EXPECT_EQ(p.do_fluctuation, e.fluctuation) << c.name;
    EXPECT_EQ(p.n_diffusion_steps, e.steps) << c.name;
    EXPECT_EQ(p.do_mirror, e.mirror) << c.name;
    EXPECT_EQ(p.do_povray, e.povray) << c.name;
  }
}

// Three unknown labels, enough for the distance reader to accept pairs among 1, 2 and 3 and to
// refuse other numbers.
const std::vector<Label> labels_123 = {{1, 0, 1, 0, 0, 0}, {2, 0, 1, 0, 0, 0}, {3, 0, 1, 0, 0, 0}};

TEST(DistanceTable, EntriesAsRead) {
  const TempDir dir;
  DistanceTable distances;
  // The second entry is spread over four lines. In the third, 01 and 0x3 are labels 1 and 3, 0x1p2
  // is 1 * 2^2 = 4, and 1e+ reads as 1. A pair of a label with itself and a repeated pair are both
  // kept. The end entry takes 4, 5 and 6 as its remaining fields; the line after it would fail on
  // label 7 if it were read.
  const RunResult run = read_distances_from(dir,
                                            "# a b d e\n"
                                            "1 2 5 0.5\n"
                                            "2\n3\n6.25\n-1\n"
                                            "01 0x3 0x1p2 1e+\n"
                                            "3 3 2.5 0\n"
                                            "1 2 5 1\n"
                                            "-9999 4\n5 6\n"
                                            "7 8 9 9\n",
                                            make_labels(labels_123), distances);
  EXPECT_EQ(run.status, 0) << run.stderr;
  EXPECT_EQ(run.stderr, "  Reading distance pairs from file    " + dir.file("dist.dat") + " ...\n ");
  const std::vector<Pair> expected = {
      {1, 2, 5.0f, 0.5f}, {2, 3, 6.25f, -1.0f}, {1, 3, 4.0f, 1.0f}, {3, 3, 2.5f, 0.0f}, {1, 2, 5.0f, 1.0f},
  };
  EXPECT_EQ(pair_table(distances), expected);
  // If the end entry had been stored without being counted, -9999 would stand here.
  EXPECT_EQ(distances.pair_label_a[distances.n_pairs], 0);  // the end entry is dropped
}

TEST(DistanceTable, EndsOfTheList) {
  struct Case {
    std::string name;
    std::string content;
    int pairs;
  };
  // Label 9 is not in the table, so a reader that went on past the end would fail with status 1
  // rather than just give a wrong count.
  const Case cases[] = {
      {"only the header", "# nothing here\n# at all\n", 0},
      {"empty file", "", 0},
      {"no end marker", "1 2 5 1\n2 3 5 1", 2},
      {"text after an uncertainty", "1 2 5 1 comment 9 9 9 9\n", 1},
      {"end marker with its fields on later lines", "1 2 5 1\n-9999\n1\n2 3\n9 9 9 9\n", 1},
      {"a lone minus", "1 2 5 1\n- 9 9 9\n9 9 9 9\n", 1},
      {"CRLF lines", "# c\r\n1 2 5 1\r\n2 3 5 1\r\n-9999 0 0 0\r\n9 9 9 9\r\n", 2},
  };
  for (const Case& c : cases) {
    const TempDir dir;
    DistanceTable distances;
    const RunResult run = read_distances_from(dir, c.content, make_labels(labels_123), distances);
    EXPECT_EQ(run.status, 0) << c.name << run.stderr;
    EXPECT_EQ(distances.n_pairs, c.pairs) << c.name;
  }
}

TEST(DistanceTable, SaturatedLabelNumbersMatch) {
  const TempDir dir;
  // The table holds the two values to which out-of-range numbers saturate, so such numbers in the
  // distance file find a matching label instead of being reported as undefined.
  const LabelTable labels = make_labels({{INT_MAX, 0, 1, 0, 0, 0}, {INT_MIN, 0, 1, 0, 0, 0}, {3, 0, 1, 0, 0, 0}});
  DistanceTable distances;
  const RunResult run =
      read_distances_from(dir, "99999999999 -99999999999 5 1\n0x7fffffffff 3 5 1\n", labels, distances);
  EXPECT_EQ(run.status, 0) << run.stderr;
  EXPECT_EQ(pair_table(distances), (std::vector<Pair>{{INT_MAX, INT_MIN, 5, 1}, {INT_MAX, 3, 5, 1}}));
}

TEST(DistanceTable, CapacityFromTheFile) {
  std::string content;
  // The same pair throughout, which shows that repeats are counted and not merged.
  for (int i = 0; i < 1999; ++i) content += "1 2 5 1\n";
  const TempDir dir;
  const LabelTable labels = make_labels(labels_123);
  DistanceTable distances;
  // The end entry comes after the 1999th pair and must not count as one more.
  const RunResult full = read_distances_from(dir, content + "-9999 0 0 0\n", labels, distances);
  EXPECT_EQ(full.status, 0);
  EXPECT_EQ(distances.n_pairs, 1999);

  // A failed read returns no table: the 2000th pair fails before it is stored.
  DistanceTable unread;
  // Labels 2 and 3 are defined and the distance is valid, so the capacity is the only thing that
  // can fail.
  const RunResult over = read_distances_from(dir, content + "2 3 5 1\n", labels, unread);
  EXPECT_EQ(over.status, 1);
  EXPECT_EQ(over.stderr, "  Reading distance pairs from file    " + dir.file("dist.dat") + " ...\n " + too_many_pairs);
  EXPECT_EQ(unread.n_pairs, 0);
}

TEST(KnownDistances, AppendedPairs) {
  // 1, 2, 3 known, in that order, with the file pair (2, 1): (1, 3) then (2, 3).
  const LabelTable first = make_labels({{1, 1, 1, 0, 0, 0}, {2, 1, 1, 3, 4, 0}, {3, 1, 1, 0, 0, 12}});
  DistanceTable first_pairs;
  // Listed as (2, 1), yet it covers the known pair (1, 2): the order of the labels does not matter
  // when looking for an existing pair.
  add_pairs(first_pairs, 1, {2, 1, 7.5f, 0.25f});
  ASSERT_EQ(add_known_distances_to(first, first_pairs).status, 0);
  // From (0,0,0) to (0,0,12) is 12, and from (3,4,0) to (0,0,12) is the root of 9 + 16 + 144 =
  // 169, so 13. Appended pairs carry error 0, and the listed pair keeps its own distance of 7.5.
  EXPECT_EQ(pair_table(first_pairs),
            (std::vector<Pair>{{2, 1, 7.5f, 0.25f}, {1, 3, 12.0f, 0.0f}, {2, 3, 13.0f, 0.0f}}));

  // (0,0,0)-(3,4,0) is exactly 5; unknown labels and listed pairs get nothing;
  // two known labels at one point get 0.
  const LabelTable labels =
      make_labels({{4, 1, 1, 0, 0, 0}, {5, 0, 1, 9, 9, 9}, {6, 1, 1, 3, 4, 0}, {7, 1, 0, 3, 4, 0}, {8, 1, 1, 1, 1, 1}});
  DistanceTable distances;
  // Labels 4, 6, 7 and 8 are known and form six pairs. This one and the next list two of them in
  // the file, which leaves four to append and six in total.
  add_pairs(distances, 1, {8, 4, 1.0f, 1.0f});
  add_pairs(distances, 1, {6, 8, 1.0f, 1.0f});
  const RunResult run = add_known_distances_to(labels, distances);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.stderr, "");
  // Stops on a wrong count, since the checks below index up to pairs[5].
  ASSERT_EQ(distances.n_pairs, 6);
  const std::vector<Pair> pairs = pair_table(distances);
  EXPECT_EQ(pairs[2], (Pair{4, 6, 5.0f, 0.0f}));
  // Label 7 has fit switch 0 and still gets its distances: the known switch alone decides.
  EXPECT_EQ(pairs[3], (Pair{4, 7, 5.0f, 0.0f}));
  EXPECT_EQ(pairs[4], (Pair{6, 7, 0.0f, 0.0f}));
  // The distance from (3,4,0) to (1,1,1) is the root of 14, which is not exact, so only the labels
  // are checked for this pair.
  EXPECT_EQ(pairs[5].a, 7);
  EXPECT_EQ(pairs[5].b, 8);
}

TEST(KnownDistances, ComputedInDoublePrecision) {
  // Each pair of points tells the double-precision result from a float one:
  // the first from a float difference in any one axis, the second from float
  // differences or float squares and sums (1259.67383), the third from
  // all-float arithmetic (2259.56689).
  struct Case {
    Label a;
    Label b;
    float distance;
  };
  // The hexadecimal literals give the expected floats bit by bit, with no decimal rounding in
  // between.
  const Case cases[] = {
      {{1, 1, 1, -418.85f, -449.98f, -989.97f}, {2, 1, 1, 265.31f, 418.18f, -412.58f}, 0x1.37c3c4p+10f},
      {{1, 1, 1, -764.60f, -365.89f, 944.92f}, {2, 1, 1, -357.17f, 714.80f, 442.04f}, 0x1.3aeb22p+10f},
      {{1, 1, 1, -853.74f, 362.70f, 608.62f}, {2, 1, 1, 892.64f, -350.68f, -635.12f}, 0x1.1a7226p+11f},
  };
  for (const Case& c : cases) {
    DistanceTable distances;
    ASSERT_EQ(add_known_distances_to(make_labels({c.a, c.b}), distances).status, 0);
    ASSERT_EQ(distances.n_pairs, 1);
    // EXPECT_FLOAT_EQ would allow a few units in the last place and so hide the very difference
    // this test looks for.
    EXPECT_EQ(distances.pair_distance[0], c.distance);
  }
}

TEST(KnownDistances, Capacity) {
  // Labels 100 and 101 occur in none of the label tables below, so the filler takes up space
  // without counting as a listed known pair.
  const Pair filler{100, 101, 5.0f, 1.0f};
  struct Case {
    std::string name;
    int pairs_before;
    std::vector<Label> labels;
    int status;
    int pairs_after;
  };
  const std::vector<Label> two_known = {{1, 1, 1, 0, 0, 0}, {2, 1, 1, 3, 4, 0}};
  const std::vector<Label> three_known = {{1, 1, 1, 0, 0, 0}, {2, 1, 1, 3, 4, 0}, {3, 1, 1, 0, 0, 1}};
  // Two known labels need one pair and three need three: 1996 + 3 = 1999 fits, 1997 + 3 = 2000
  // does not. A single known label needs none, so a full table is no error then.
  const Case cases[] = {
      {"1998 and 1 appended", 1998, two_known, 0, 1999},
      {"1999 and none needed", 1999, {{1, 0, 1, 0, 0, 0}, {2, 1, 1, 0, 0, 0}}, 0, 1999},
      {"1999 and 1 needed", 1999, two_known, 1, 1999},
      {"1998 and 3 needed", 1998, three_known, 1, 1998},
      {"1997 and 3 needed", 1997, three_known, 1, 1997},
      {"1996 and 3 appended", 1996, three_known, 0, 1999},
  };
  for (const Case& c : cases) {
    DistanceTable distances;
    add_pairs(distances, c.pairs_before, filler);
    const RunResult run = add_known_distances_to(make_labels(c.labels), distances);
    EXPECT_EQ(run.status, c.status) << c.name;
    EXPECT_EQ(run.stderr, c.status == 0 ? "" : too_many_pairs) << c.name;
    // After a failure the count is what it was before the call, even with 1998 pairs, where one of
    // the three would still have fitted.
    EXPECT_EQ(distances.n_pairs, c.pairs_after) << c.name;
  }
}

}  // namespace
}  // namespace quorlance::testing
