// What the input readers leave in the tables: the label table and fit list,
// the run parameters, the distance table and the appended known distances.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "driver/store.hpp"
#include "input/control_file.hpp"
#include "input/distance_table.hpp"
#include "input/positions_file.hpp"
#include "test_support.hpp"

namespace quorlance::testing {
namespace {

using namespace std::string_literals;

const std::string too_many_pairs = "\n\nERROR:  Too many distance pairs defined ( max 1999 )\n\n";

struct Label {
  int id;
  int known;
  int fit;
  float x, y, z;
  bool operator==(const Label&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Label& l) {
  return os << "{" << l.id << " " << l.known << " " << l.fit << " " << l.x << " " << l.y << " " << l.z << "}";
}

std::vector<Label> label_table() {
  std::vector<Label> out;
  for (int i = 0; i < n_labels; ++i) {
    out.push_back({label_id[i], label_known[i], label_fit[i], known_x[i], known_y[i], known_z[i]});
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

std::vector<Pair> pair_table() {
  std::vector<Pair> out;
  for (int p = 0; p < n_pairs; ++p) out.push_back({pair_label_a[p], pair_label_b[p], pair_distance[p], pair_error[p]});
  return out;
}

// Reads `content` as the positions file, store reset first.
RunResult read_positions_from(const TempDir& dir, const std::string& content) {
  reset_store();
  dir.write("pos.dat", content);
  positions_path = dir.file("pos.dat");
  return run_step(read_positions);
}

RunResult read_distances_from(const TempDir& dir, const std::string& content) {
  dir.write("dist.dat", content);
  distances_path = dir.file("dist.dat");
  return run_step(read_distances);
}

// A label table set directly: every label fitted.
void set_labels(const std::vector<Label>& labels) {
  reset_store();
  for (const Label& l : labels) {
    label_id[n_labels] = l.id;
    label_known[n_labels] = l.known;
    label_fit[n_labels] = l.fit;
    known_x[n_labels] = l.x;
    known_y[n_labels] = l.y;
    known_z[n_labels] = l.z;
    ++n_labels;
  }
}

void add_pairs(int count, const Pair& p) {
  for (int i = 0; i < count; ++i) {
    pair_label_a[n_pairs] = p.a;
    pair_label_b[n_pairs] = p.b;
    pair_distance[n_pairs] = p.distance;
    pair_error[n_pairs] = p.error;
    ++n_pairs;
  }
}

TEST(PositionsTable, ReadingRules) {
  const TempDir dir;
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
                                            "99 0 1\n");
  EXPECT_EQ(run.status, 0) << run.stderr;
  EXPECT_EQ(run.stderr, "  Reading position labels from file   " + positions_path +
                            " ...\n"
                            "\n\nWARNING:  There are positions declared \"known\", which are not used for fitting !!\n\n");
  const std::vector<Label> expected = {
      {5, 0, 1, 0, 0, 0},
      {8, 1, 1, 1.5f, -2.25f, 999.99f},
      {31, 1, 0, -999.99f, 0, 0.5f},
      {5, 0, 0, 0, 0, 0},
      {7, 0, 1, 0, 0, 0},
  };
  EXPECT_EQ(label_table(), expected);
  EXPECT_EQ(fit_list, (std::vector<int>{0, 1, 4}));
  EXPECT_EQ(n_fit, 3);
}

TEST(PositionsTable, WhereTheListEnds) {
  struct Case {
    std::string name;
    std::string content;
    std::vector<int> ids;
  };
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
    const RunResult run = read_positions_from(dir, c.content);
    EXPECT_EQ(run.status, 0) << c.name << run.stderr;
    std::vector<int> ids(label_id.begin(), label_id.begin() + n_labels);
    EXPECT_EQ(ids, c.ids) << c.name;
    EXPECT_EQ(label_id[n_labels], 0) << c.name;  // nothing stored past the list
  }
}

TEST(PositionsTable, FourHundredLabelsStopAtTheFourHundredth) {
  std::string content;
  for (int i = 1; i <= 399; ++i) content += std::to_string(i) + " 0 1\n";
  const TempDir dir;
  EXPECT_EQ(read_positions_from(dir, content + "0\n").status, 0);
  EXPECT_EQ(n_labels, 399);
  EXPECT_EQ(n_fit, 399);
  EXPECT_EQ(label_id[398], 399);
  const RunResult run = read_positions_from(dir, content + "400 0 1\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(n_labels, 399);
}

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
  for (const Case& c : cases) {
    std::string path = c.path;
    pdb_file_name(path);
    EXPECT_EQ(path, c.result) << c.path;
  }
  // Longer than any fixed path buffer: appended all the same.
  std::string long_path(9996, 'o');
  pdb_file_name(long_path);
  EXPECT_EQ(long_path, std::string(9996, 'o') + ".pdb");
}

TEST(ControlFile, ValuesAfterReading) {
  struct Expected {
    std::string positions;
    std::string distances;
    std::string output;
    int configs;
    double threshold;
    int fluctuation;
    int steps;
    int mirror;
    int povray;
  };
  struct Case {
    std::string name;
    std::string content;
    Expected expected;
  };
  const Case cases[] = {
      {"plain",
       "# job\npos.dat  p\ndist.dat\td\nout.pdb  o\n25 n\n0.05 t\nTRUE f\n50 s\nmaybe m\nTRUE v\n",
       {"pos.dat", "dist.dat", "out.pdb", 25, 0.05, 1, 50, -1, 1}},
      {"CRLF",
       "# job\r\npos.dat  p\r\ndist.dat\td\r\nout.pdb  o\r\n25 n\r\n0.05 t\r\nTRUE f\r\n50 s\r\nmaybe m\r\nTRUE v\r\n",
       {"pos.dat", "dist.dat", "out.pdb", 25, 0.05, 1, 50, -1, 1}},
      {"a path runs on into the next line, empty lines skipped",
       "# job\n\npos\n.dat  p\ndist.dat d\n\nout o\n\n2000 n\n1e-2\nFALSE\n-4\nFALSE\nFALSE\n",
       {"pos.dat", "dist.dat", "out.pdb", 2000, 0.01, 0, -4, 0, 0}},
      {"a blank line gives an empty path and shifts the values",
       "# job\n   \npos.dat p\ndist.dat d\n1 n\n1.0\nFALSE\n0\nFALSE\nFALSE\n",
       {"", "pos.dat", "dist.dat.pdb", 1, 1.0, 0, 0, 0, 0}},
      {"NUL bytes end the paths",
       "# job\npos.dat\0junk  p\ndist\0.dat d\nres\0.pdb  o\n1\n1.0\nFALSE\n0\nFALSE\nFALSE\n"s,
       {"pos.dat", "dist", "res.pdb", 1, 1.0, 0, 0, 0, 0}},
      {"switch words at the end of the file",
       "pos.dat p\ndist.dat d\nout o\n1\n1.0\nFALSE\n0\nFALSE\n",
       {"pos.dat", "dist.dat", "out.pdb", 1, 1.0, 0, 0, 0, -1}},
      {"long output path",
       "pos.dat p\ndist.dat d\n" + std::string(9990, 'o') + " o\n1\n1.0\nFALSE\n0\nFALSE\nFALSE\n",
       {"pos.dat", "dist.dat", std::string(9990, 'o') + ".pdb", 1, 1.0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const TempDir dir;
    reset_store();
    dir.write("job.inp", c.content);
    control_path = dir.file("job.inp");
    const RunResult run = run_step(read_parameters);
    EXPECT_EQ(run.status, 0) << c.name << run.stderr;
    const Expected& e = c.expected;
    EXPECT_EQ(positions_path, e.positions) << c.name;
    EXPECT_EQ(distances_path, e.distances) << c.name;
    EXPECT_EQ(output_path, e.output) << c.name;
    EXPECT_EQ(n_configs, e.configs) << c.name;
    EXPECT_EQ(grad_threshold, e.threshold) << c.name;
    EXPECT_EQ(do_fluctuation, e.fluctuation) << c.name;
    EXPECT_EQ(n_diffusion_steps, e.steps) << c.name;
    EXPECT_EQ(do_mirror, e.mirror) << c.name;
    EXPECT_EQ(do_povray, e.povray) << c.name;
  }
}

const std::vector<Label> labels_123 = {{1, 0, 1, 0, 0, 0}, {2, 0, 1, 0, 0, 0}, {3, 0, 1, 0, 0, 0}};

TEST(DistanceTable, EntriesAsRead) {
  const TempDir dir;
  set_labels(labels_123);
  const RunResult run = read_distances_from(dir,
                                            "# a b d e\n"
                                            "1 2 5 0.5\n"
                                            "2\n3\n6.25\n-1\n"
                                            "01 0x3 0x1p2 1e+\n"
                                            "3 3 2.5 0\n"
                                            "1 2 5 1\n"
                                            "-9999 4\n5 6\n"
                                            "7 8 9 9\n");
  EXPECT_EQ(run.status, 0) << run.stderr;
  EXPECT_EQ(run.stderr, "  Reading distance pairs from file    " + distances_path + " ...\n ");
  const std::vector<Pair> expected = {
      {1, 2, 5.0f, 0.5f}, {2, 3, 6.25f, -1.0f}, {1, 3, 4.0f, 1.0f}, {3, 3, 2.5f, 0.0f}, {1, 2, 5.0f, 1.0f},
  };
  EXPECT_EQ(pair_table(), expected);
  EXPECT_EQ(pair_label_a[n_pairs], 0);  // the end entry is dropped
}

TEST(DistanceTable, EndsOfTheList) {
  struct Case {
    std::string name;
    std::string content;
    int pairs;
  };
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
    set_labels(labels_123);
    const RunResult run = read_distances_from(dir, c.content);
    EXPECT_EQ(run.status, 0) << c.name << run.stderr;
    EXPECT_EQ(n_pairs, c.pairs) << c.name;
  }
}

TEST(DistanceTable, SaturatedLabelNumbersMatch) {
  const TempDir dir;
  set_labels({{INT_MAX, 0, 1, 0, 0, 0}, {INT_MIN, 0, 1, 0, 0, 0}, {3, 0, 1, 0, 0, 0}});
  const RunResult run = read_distances_from(dir, "99999999999 -99999999999 5 1\n0x7fffffffff 3 5 1\n");
  EXPECT_EQ(run.status, 0) << run.stderr;
  EXPECT_EQ(pair_table(), (std::vector<Pair>{{INT_MAX, INT_MIN, 5, 1}, {INT_MAX, 3, 5, 1}}));
}

TEST(DistanceTable, CapacityFromTheFile) {
  std::string content;
  for (int i = 0; i < 1999; ++i) content += "1 2 5 1\n";
  const TempDir dir;
  set_labels(labels_123);
  const RunResult full = read_distances_from(dir, content + "-9999 0 0 0\n");
  EXPECT_EQ(full.status, 0);
  EXPECT_EQ(n_pairs, 1999);

  set_labels(labels_123);
  const RunResult over = read_distances_from(dir, content + "2 3 5 1\n");
  EXPECT_EQ(over.status, 1);
  EXPECT_EQ(over.stderr, "  Reading distance pairs from file    " + distances_path + " ...\n " + too_many_pairs);
  EXPECT_EQ(n_pairs, 1999);
}

TEST(KnownDistances, AppendedPairs) {
  // 1, 2, 3 known, in that order, with the file pair (2, 1): (1, 3) then (2, 3).
  set_labels({{1, 1, 1, 0, 0, 0}, {2, 1, 1, 3, 4, 0}, {3, 1, 1, 0, 0, 12}});
  add_pairs(1, {2, 1, 7.5f, 0.25f});
  ASSERT_EQ(run_step(add_known_distances).status, 0);
  EXPECT_EQ(pair_table(), (std::vector<Pair>{{2, 1, 7.5f, 0.25f}, {1, 3, 12.0f, 0.0f}, {2, 3, 13.0f, 0.0f}}));

  // (0,0,0)-(3,4,0) is exactly 5; unknown labels and listed pairs get nothing;
  // two known labels at one point get 0.
  set_labels({{4, 1, 1, 0, 0, 0}, {5, 0, 1, 9, 9, 9}, {6, 1, 1, 3, 4, 0}, {7, 1, 0, 3, 4, 0}, {8, 1, 1, 1, 1, 1}});
  add_pairs(1, {8, 4, 1.0f, 1.0f});
  add_pairs(1, {6, 8, 1.0f, 1.0f});
  const RunResult run = run_step(add_known_distances);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.stderr, "");
  ASSERT_EQ(n_pairs, 6);
  EXPECT_EQ(pair_table()[2], (Pair{4, 6, 5.0f, 0.0f}));
  EXPECT_EQ(pair_table()[3], (Pair{4, 7, 5.0f, 0.0f}));
  EXPECT_EQ(pair_table()[4], (Pair{6, 7, 0.0f, 0.0f}));
  EXPECT_EQ(pair_table()[5].a, 7);
  EXPECT_EQ(pair_table()[5].b, 8);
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
  const Case cases[] = {
      {{1, 1, 1, -418.85f, -449.98f, -989.97f}, {2, 1, 1, 265.31f, 418.18f, -412.58f}, 0x1.37c3c4p+10f},
      {{1, 1, 1, -764.60f, -365.89f, 944.92f}, {2, 1, 1, -357.17f, 714.80f, 442.04f}, 0x1.3aeb22p+10f},
      {{1, 1, 1, -853.74f, 362.70f, 608.62f}, {2, 1, 1, 892.64f, -350.68f, -635.12f}, 0x1.1a7226p+11f},
  };
  for (const Case& c : cases) {
    set_labels({c.a, c.b});
    ASSERT_EQ(run_step(add_known_distances).status, 0);
    ASSERT_EQ(n_pairs, 1);
    EXPECT_EQ(pair_distance[0], c.distance);
  }
}

TEST(KnownDistances, Capacity) {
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
  const Case cases[] = {
      {"1998 and 1 appended", 1998, two_known, 0, 1999},
      {"1999 and none needed", 1999, {{1, 0, 1, 0, 0, 0}, {2, 1, 1, 0, 0, 0}}, 0, 1999},
      {"1999 and 1 needed", 1999, two_known, 1, 1999},
      {"1998 and 3 needed", 1998, three_known, 1, 1998},
      {"1997 and 3 needed", 1997, three_known, 1, 1997},
      {"1996 and 3 appended", 1996, three_known, 0, 1999},
  };
  for (const Case& c : cases) {
    set_labels(c.labels);
    add_pairs(c.pairs_before, filler);
    const RunResult run = run_step(add_known_distances);
    EXPECT_EQ(run.status, c.status) << c.name;
    EXPECT_EQ(run.stderr, c.status == 0 ? "" : too_many_pairs) << c.name;
    EXPECT_EQ(n_pairs, c.pairs_after) << c.name;
  }
}

}  // namespace
}  // namespace quorlance::testing
