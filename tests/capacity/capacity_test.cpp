// Whole runs at the capacities of the tables: 399 labels, 2000
// configurations, a full distance table, and networks that never settle.
// Under the sanitizer build any access past a table fails these runs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "job_files.hpp"
#include "quorlance/run/job.hpp"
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
  return support::ControlFile{.comment = "# capacity run\n",
                              .configs = std::to_string(configs),
                              .threshold = "1.0",
                              .fluctuation = support::switch_word(fluctuation),
                              .steps = "100",
                              .mirror = support::switch_word(mirror),
                              .povray = support::switch_word(scene)}
      .text();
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

// A whole run of dir/run.inp in this process, made of the steps the command
// line takes, with the job kept for a look at its tables.
struct InProcessRun {
  RunResult result;
  std::unique_ptr<Job> job;
};

InProcessRun run_in(const TempDir& dir) {
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  InProcessRun run;
  run.result = run_step([&](const Console& console) {
    run.job = std::make_unique<Job>(read_job("run.inp", console));
    run.job->compute(console);
    run.job->write_outputs(console);
  });
  std::filesystem::current_path(previous);
  return run;
}

// Resident memory of this process, in bytes.
long resident_bytes() {
  std::ifstream statm("/proc/self/statm");
  long size = 0;
  long resident = -1;
  statm >> size >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

// The ensemble tables of a job take 25 MB, but only the slots a run writes
// take memory: a small run in a fresh job stays far below that, and so does
// a fresh ensemble made after earlier ones went back, while memory taken
// after them is still held (as a batch driver keeps its reports). Tables
// handed back must not come again as memory that has to be cleared.
TEST(Capacity, UnusedEnsembleSlotsTakeNoMemory) {
  if (resident_bytes() < 0) GTEST_SKIP() << "no /proc/self/statm on this system";
  const long tables = static_cast<long>(4 * EnsembleTable::size() * sizeof(double));
  {
    const TempDir dir;
    const std::vector<Label> labels = scattered_labels(5, 7);
    write_job(dir, control_text(10, true, true, true), labels, chain_pairs(labels, 2, 7));
    const long before = resident_bytes();
    const InProcessRun run = run_in(dir);
    const long growth = resident_bytes() - before;
    ASSERT_EQ(run.result.status, 0) << run.result.stderr;
    EXPECT_LT(growth, tables / 8) << growth << " bytes for a small run";
  }
  {
    { const Ensemble first; }  // the first job of the process
    auto earlier = std::make_unique<Ensemble>();
    const std::string report(1 << 16, 'r');  // taken while the second job runs
    earlier.reset();
    const long before = resident_bytes();
    const Ensemble fresh;
    const long growth = resident_bytes() - before;
    EXPECT_LT(growth, tables / 8) << growth << " bytes for a fresh ensemble";
    EXPECT_EQ(fresh.ens_energy[max_labels - 1][config_slots - 1], 0.0);
  }
}

TEST(Capacity, ThreeHundredNinetyNineLabels) {
  const TempDir dir;
  const std::vector<Label> labels = scattered_labels(max_labels, 11);
  write_job(dir, control_text(2, true, true, true), labels, chain_pairs(labels, 2, max_pairs));

  const InProcessRun in_process = run_in(dir);
  const RunResult& run = in_process.result;
  ASSERT_EQ(run.status, 0) << run.stderr;
  EXPECT_EQ(in_process.job->input().labels.n_labels, max_labels);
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
  const Ensemble& e = in_process.job->ensemble();
  for (int c = 0; c < 2; ++c) {
    EXPECT_NE(e.ens_x[max_labels - 1][c], 0.0);
    EXPECT_NE(e.ens_energy[max_labels - 1][c], 0.0);
  }
}

TEST(Capacity, TwoThousandConfigurationsLeaveTheLastSlotZero) {
  const TempDir dir;
  const std::vector<Label> labels = scattered_labels(3, 5);
  write_job(dir, control_text(max_configs, true, false, true), labels, chain_pairs(labels, 2, 3));

  const InProcessRun in_process = run_in(dir);
  const RunResult& run = in_process.result;
  ASSERT_EQ(run.status, 0) << run.stderr;
  EXPECT_NE(run.stderr.find("Creating 2000 minimized Configurations ... \b\b\b\b  0%\b\b\b\b  0%"), std::string::npos);
  EXPECT_NE(run.stderr.find("\b\b\b\b 99%\b\b\b\b100%\b\b\b\b.... Done.\n"), std::string::npos);

  const Ensemble& e = in_process.job->ensemble();
  const EnsembleTable* const tables[] = {&e.ens_x, &e.ens_y, &e.ens_z, &e.ens_energy};
  for (int l = 0; l < 3; ++l) {
    EXPECT_NE(e.ens_x[l][max_configs - 1], 0.0);
    EXPECT_NE(e.ens_energy[l][max_configs - 1], 0.0);
    for (const EnsembleTable* t : tables) EXPECT_EQ((*t)[l][max_configs], 0.0);
  }
  for (const EnsembleTable* t : tables) EXPECT_EQ((*t)[3][0], 0.0);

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

  const InProcessRun in_process = run_in(dir);
  const RunResult& run = in_process.result;
  ASSERT_EQ(run.status, 0) << run.stderr;
  EXPECT_EQ(in_process.job->input().distances.n_pairs, 36 + 28);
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
