// Whole runs at the capacities of the tables: 399 labels, 2000
// configurations, a full distance table, and networks that never settle.
// Under the sanitizer build any access past a table fails these runs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "driver/store.hpp"
#include "test_support.hpp"

namespace quorlance::testing {
namespace {

struct Label {
  int known = 0;
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

std::string control_text(int configs, bool fluctuation, bool mirror, bool scene) {
  std::ostringstream s;
  s << "# capacity run\n"
    << "positions.dat  positions\n"
    << "distances.dat  distances\n"
    << "out  output\n"
    << configs << "  configurations\n"
    << "1.0  gradient threshold\n"
    << (fluctuation ? "TRUE" : "FALSE") << "  fluctuation\n"
    << "100  diffusion steps\n"
    << (mirror ? "TRUE" : "FALSE") << "  mirror\n"
    << (scene ? "TRUE" : "FALSE") << "  scene\n";
  return s.str();
}

// Labels numbered 1..n, all fitted; known ones with their coordinates.
std::string positions_text(const std::vector<Label>& labels) {
  std::string s = "# label known fit [x y z]\n";
  char line[128];
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const Label& l = labels[i];
    if (l.known == 1) {
      std::snprintf(line, sizeof line, "%zu 1 1 %.3f %.3f %.3f\n", i + 1, l.x, l.y, l.z);
    } else {
      std::snprintf(line, sizeof line, "%zu 0 1\n", i + 1);
    }
    s += line;
  }
  return s + "0 0 0\n";
}

struct Pair {
  int a;
  int b;
  double distance;
  double error;
};

std::string distances_text(const std::vector<Pair>& pairs) {
  std::string s = "# a b distance error\n";
  char line[128];
  for (const Pair& p : pairs) {
    std::snprintf(line, sizeof line, "%d %d %.3f %.2f\n", p.a, p.b, p.distance, p.error);
    s += line;
  }
  return s;
}

// n points scattered in a box, so that every set of their distances is
// consistent and a relaxation on them settles.
std::vector<Label> scattered_labels(int n, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> coordinate(-40.0, 40.0);
  std::vector<Label> labels(static_cast<std::size_t>(n));
  for (Label& l : labels) l = {0, coordinate(gen), coordinate(gen), coordinate(gen)};
  return labels;
}

double distance(const Label& p, const Label& q) { return std::hypot(p.x - q.x, p.y - q.y, p.z - q.z); }

// Each label i joined to the labels i+1 .. i+reach, until `count` pairs.
std::vector<Pair> chain_pairs(const std::vector<Label>& labels, int reach, int count) {
  std::vector<Pair> pairs;
  const int n = static_cast<int>(labels.size());
  for (int k = 1; k <= reach; ++k) {
    for (int i = 0; i + k < n && static_cast<int>(pairs.size()) < count; ++i) {
      pairs.push_back({i + 1, i + k + 1, distance(labels[i], labels[i + k]), 1.0});
    }
  }
  return pairs;
}

int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

void write_job(const TempDir& dir, const std::string& control, const std::vector<Label>& labels,
               const std::vector<Pair>& pairs) {
  dir.write("run.inp", control);
  dir.write("positions.dat", positions_text(labels));
  dir.write("distances.dat", distances_text(pairs));
}

// reset_store hands most of the ensemble tables back to the kernel and
// clears their partial end pages by hand: every element, the first and the
// last included, must read zero afterwards, and stay writable.
TEST(Capacity, ResetStoreClearsEveryEnsembleElement) {
  for (EnsembleTable* t : {&ens_x, &ens_y, &ens_z, &ens_energy}) {
    for (auto& row : *t) row.fill(1.5);
  }
  reset_store();
  for (const EnsembleTable* t : {&ens_x, &ens_y, &ens_z, &ens_energy}) {
    int nonzero = 0;
    for (const auto& row : *t) {
      for (const double v : row) nonzero += v != 0.0;
    }
    EXPECT_EQ(nonzero, 0);
  }
  ens_x[max_labels - 1][config_slots - 1] = 2.5;
  ens_energy[0][0] = -1.0;
  EXPECT_EQ(ens_x[max_labels - 1][config_slots - 1], 2.5);
  EXPECT_EQ(ens_energy[0][0], -1.0);
  reset_store();
  EXPECT_EQ(ens_x[max_labels - 1][config_slots - 1], 0.0);
  EXPECT_EQ(ens_energy[0][0], 0.0);
}

TEST(Capacity, ThreeHundredNinetyNineLabels) {
  const TempDir dir;
  const std::vector<Label> labels = scattered_labels(max_labels, 11);
  write_job(dir, control_text(2, true, true, true), labels, chain_pairs(labels, 2, max_pairs));

  const RunResult run = run_program_in(dir, {"run.inp"});
  ASSERT_EQ(run.status, 0) << run.stderr;
  EXPECT_EQ(n_labels, max_labels);
  EXPECT_EQ(run.stderr.find("WARNING"), std::string::npos) << run.stderr;

  const std::string pdb = dir.read("out.pdb");
  EXPECT_EQ(count_of(pdb, "MODEL "), 2);
  EXPECT_EQ(count_of(pdb, "\nATOM  "), 2 * max_labels);
  EXPECT_NE(pdb.find("\nATOM    399  C   LYS   399    "), std::string::npos);
  EXPECT_EQ(count_of(dir.read("out_mirror.pdb"), "\nATOM  "), 2 * max_labels);
  const std::string scene = dir.read("run.pov");
  EXPECT_EQ(count_of(scene, "blob  {"), max_labels);
  EXPECT_EQ(count_of(scene, "  sphere { "), 2 * max_labels);
  // The last label took part like every other one.
  for (int c = 0; c < 2; ++c) {
    EXPECT_NE(ens_x[max_labels - 1][c], 0.0);
    EXPECT_NE(ens_energy[max_labels - 1][c], 0.0);
  }
}

TEST(Capacity, TwoThousandConfigurationsLeaveTheLastSlotZero) {
  const TempDir dir;
  const std::vector<Label> labels = scattered_labels(3, 5);
  write_job(dir, control_text(max_configs, true, false, true), labels, chain_pairs(labels, 2, 3));

  const RunResult run = run_program_in(dir, {"run.inp"});
  ASSERT_EQ(run.status, 0) << run.stderr;
  EXPECT_NE(run.stderr.find("Creating 2000 minimized Configurations ... \b\b\b\b  0%\b\b\b\b  0%"), std::string::npos);
  EXPECT_NE(run.stderr.find("\b\b\b\b 99%\b\b\b\b100%\b\b\b\b.... Done.\n"), std::string::npos);

  for (int l = 0; l < 3; ++l) {
    EXPECT_NE(ens_x[l][max_configs - 1], 0.0);
    EXPECT_NE(ens_energy[l][max_configs - 1], 0.0);
    for (const EnsembleTable* t : {&ens_x, &ens_y, &ens_z, &ens_energy}) EXPECT_EQ((*t)[l][max_configs], 0.0);
  }
  for (const EnsembleTable* t : {&ens_x, &ens_y, &ens_z, &ens_energy}) EXPECT_EQ((*t)[3][0], 0.0);

  const std::string pdb = dir.read("out.pdb");
  EXPECT_EQ(count_of(pdb, "ENDMDL\n"), max_configs);
  EXPECT_NE(pdb.find("MODEL     2000\n"), std::string::npos);
  EXPECT_EQ(pdb.find("MODEL     2001"), std::string::npos);
  EXPECT_EQ(count_of(dir.read("run.pov"), "  sphere { "), 3 * max_configs);
}

// 1999 pairs, the last three of them appended between the known labels 100,
// 200 and 300, fill the table; one more pair in the file leaves no room for
// the third appended pair.
TEST(Capacity, DistanceTableFilledByFileAndKnownPairs) {
  std::vector<Label> labels = scattered_labels(max_labels, 23);
  for (const int known : {99, 199, 299}) labels[known].known = 1;
  const std::string full_message = "\n\nERROR:  Too many distance pairs defined ( max 1999 )\n\n";
  struct Case {
    int file_pairs;
    int status;
  };
  for (const Case c : {Case{max_pairs - 3, 0}, Case{max_pairs - 2, 1}}) {
    SCOPED_TRACE(c.file_pairs);
    const TempDir dir;
    write_job(dir, control_text(1, false, false, false), labels, chain_pairs(labels, 6, c.file_pairs));
    const RunResult run = run_binary(dir, {"run.inp"});
    EXPECT_EQ(run.status, c.status) << run.stderr;
    if (c.status == 0) {
      EXPECT_EQ(run.stderr.find("ERROR"), std::string::npos);
      EXPECT_EQ(count_of(dir.read("out.pdb"), "\nATOM  "), max_labels);
    } else {
      EXPECT_TRUE(run.stderr.ends_with(full_message)) << run.stderr;
      EXPECT_FALSE(dir.exists("out.pdb"));
    }
  }
}

// Four labels whose six pairs are each listed twenty times: the restraints
// are so stiff that every pass overshoots, and only the pass bound ends it.
TEST(Capacity, NetworkThatNeverSettlesEndsWithThePassBoundWarning) {
  const TempDir dir;
  const std::vector<Label> labels = scattered_labels(4, 3);
  std::vector<Pair> pairs;
  for (int repeat = 0; repeat < 20; ++repeat) {
    for (int a = 1; a <= 4; ++a) {
      for (int b = a + 1; b <= 4; ++b) pairs.push_back({a, b, 10.0, 1.0});
    }
  }
  write_job(dir, control_text(1, false, false, false), labels, pairs);

  const RunResult run = run_binary(dir, {"run.inp"});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.stderr.find(
                  "Done.\n\n\nWARNING:  1 of 1 configurations stopped after 100000 passes above the gradient "
                  "threshold.\n\n  Writing Output to  out.pdb  .\n") != std::string::npos)
      << run.stderr;
  EXPECT_EQ(count_of(dir.read("out.pdb"), "\nATOM  "), 4);
}

// Eight known labels: 28 appended pairs, every one with uncertainty 0,
// beside measured pairs of the free labels. The analysis ends, without a
// warning.
TEST(Capacity, FluctuationRunWithKnownLabelsEnds) {
  const TempDir dir;
  std::vector<Label> labels = scattered_labels(20, 31);
  for (int i = 0; i < 8; ++i) labels[i].known = 1;
  std::vector<Pair> pairs;
  for (int i = 8; i < 20; ++i) {
    for (const int j : {i % 8, (i + 3) % 8, i - 1}) pairs.push_back({i + 1, j + 1, distance(labels[i], labels[j]), 2.0});
  }
  write_job(dir, control_text(3, true, false, false), labels, pairs);

  const RunResult run = run_program_in(dir, {"run.inp"});
  ASSERT_EQ(run.status, 0) << run.stderr;
  EXPECT_EQ(n_pairs, 36 + 28);
  EXPECT_EQ(run.stderr.find("WARNING"), std::string::npos) << run.stderr;
  EXPECT_NE(run.stderr.find("  Run Fluctuation Analysis   ............... "), std::string::npos);

  std::istringstream pdb(dir.read("out.pdb"));
  std::string line;
  int atoms = 0;
  while (std::getline(pdb, line)) {
    if (!line.starts_with("ATOM  ")) continue;
    ++atoms;
    for (const int column : {30, 38, 46}) EXPECT_TRUE(std::isfinite(std::stod(line.substr(column, 8)))) << line;
  }
  EXPECT_EQ(atoms, 3 * 20);
}

}  // namespace
}  // namespace quorlance::testing
