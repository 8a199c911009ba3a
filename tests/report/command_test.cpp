// The command as a user runs it: the worked example end to end, and the
// failures that must leave nothing behind.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "test_support.hpp"

namespace {

using quorlance::testing::TempDir;

using quorlance::testing::Outcome;

Outcome run(const TempDir& dir, const std::string& binary, const std::string& args) {
  return quorlance::testing::run_command(dir, binary, args);
}

// Names of the top level only, as a set, so the order in which the folder is read does not matter
// when two listings are compared.
std::set<std::string> listing(const TempDir& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.insert(e.path().filename().string());
  return names;
}

// Turns each run of blanks and line breaks into one space, so a phrase is found even where it
// wraps or is padded into columns.
std::string squeeze(const std::string& s) {
  std::istringstream words(s);
  std::string w, out;
  while (words >> w) out += (out.empty() ? "" : " ") + w;
  return out;
}

// The rows of a TSV file as column-name maps.
std::vector<std::map<std::string, std::string>> tsv(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);
  std::vector<std::string> header;
  std::istringstream h(line);
  for (std::string c; std::getline(h, c, '\t');) header.push_back(c);
  std::vector<std::map<std::string, std::string>> rows;
  while (std::getline(in, line)) {
    std::istringstream cells(line);
    std::map<std::string, std::string> row;
    std::size_t i = 0;
    // A row with more cells than the header throws at header.at. An empty last cell yields no
    // entry, since getline gives nothing after the final tab, and at() on that column then throws
    // too.
    for (std::string c; std::getline(cells, c, '\t'); ++i) row[header.at(i)] = c;
    rows.push_back(row);
  }
  return rows;
}

// Runs the program and then the report once for all tests of this fixture, which only read the
// shared folder and the kept Outcome. A test that wrote here would change what the others see;
// tests with files of their own use Failure.
class WorkedExample : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    for (const char* f : {"protease.inp", "positions.dat", "distances.dat"}) {
      std::filesystem::copy_file(std::string(QUORLANCE_SOURCE_DIR) + "/examples/protease/" + f, dir_->file(f));
    }
    // The program has to succeed before the report runs, because the report reads the ensemble
    // that this run writes.
    ASSERT_EQ(run(*dir_, PROGRAM_BINARY, "protease.inp").status, 0);
    report_ = new Outcome(run(*dir_, REPORT_BINARY, "protease.inp"));
  }
  static void TearDownTestSuite() {
    delete report_;
    delete dir_;
  }
  // Static, because suite set-up and tear-down have no fixture object; pointers, so that the
  // folder lives from one call to the other and not from program start to exit.
  static TempDir* dir_;
  static Outcome* report_;
};
TempDir* WorkedExample::dir_ = nullptr;
Outcome* WorkedExample::report_ = nullptr;

TEST_F(WorkedExample, WritesEveryFileNextToTheEnsemble) {
  ASSERT_EQ(report_->status, 0) << report_->err;
  for (const char* suffix : {"_models.tsv", "_pairs.tsv", "_clusters.tsv", "_labels.tsv", "_report.json",
                             "_placed.pdb", "_funnel.svg", "_labels.svg"}) {
    EXPECT_TRUE(dir_->exists(std::string("protease") + suffix)) << suffix;
  }
  EXPECT_EQ(tsv(dir_->read("protease_models.tsv")).size(), 50u);
  // The verdict first.
  EXPECT_EQ(report_->out.rfind("VERDICT: ", 0), 0u) << report_->out;
  EXPECT_NE(report_->out.find("\nquorlance-report 1.0 on protease.pdb: 50 models of 10 labels\n"), std::string::npos);
  std::istringstream lines(report_->out);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

TEST_F(WorkedExample, TheMeasuredKnownPairBesideItsCoordinates) {
  // Pair 4-19 (listed as 19 4): 26.0 +- 2.0 measured, 29.6 from the given
  // coordinates, 1.8 sigma apart: shown, not flagged.
  const auto pairs = tsv(dir_->read("protease_pairs.tsv"));
  // Relies on this pair being the first row, with its labels in the order listed, 19 before 4.
  const auto& row = pairs.front();
  EXPECT_EQ(row.at("label_a"), "19");
  EXPECT_EQ(row.at("label_b"), "4");
  EXPECT_EQ(row.at("kind"), "measured");
  EXPECT_NEAR(std::stod(row.at("distance_A")), 26.0, 1e-4);
  EXPECT_NEAR(std::stod(row.at("sigma_A")), 2.0, 1e-4);
  EXPECT_NEAR(std::stod(row.at("known_distance_A")), 29.57, 0.01);
  // (29.57 - 26.0) / 2.0 = 1.785, within 0.01 of the expected 1.78.
  EXPECT_NEAR(std::stod(row.at("known_dev_sigma")), 1.78, 0.01);
  EXPECT_EQ(row.at("status"), "ok");
  EXPECT_NE(squeeze(report_->out).find("19-4 26.0 +- 2.0 29.6 1.8 sigma ok"), std::string::npos) << report_->out;
  // The two known pairs the file leaves out are appended as hard distances.
  int appended = 0;
  // Three known labels make three pairs; 19-4 is measured, which leaves 4-43 and 19-43 to be
  // appended.
  for (const auto& p : pairs) appended += p.at("appended") == "1" && p.at("status") == "hard";
  EXPECT_EQ(appended, 2);
}

// Three points lie in one plane, and reflection in that plane leaves them where they are, so a
// structure and its mirror image fit the known labels equally well.
TEST_F(WorkedExample, ThreeKnownLabelsCannotDecideTheHand) {
  const std::string summary = squeeze(report_->out);
  EXPECT_NE(summary.find("3 known labels fix the frame but cannot decide the hand"), std::string::npos) << summary;
  EXPECT_NE(summary.find("the mirror file is equally likely"), std::string::npos) << summary;
  // Searched as raw text, so these checks also fix the spacing of the JSON.
  const std::string json = dir_->read("protease_report.json");
  EXPECT_NE(json.find("\"known_labels\":{\"points\":3"), std::string::npos);
  EXPECT_NE(json.find("\"decidable\":false"), std::string::npos);
}

TEST_F(WorkedExample, PlacedModelsSitOnTheKnownLabels) {
  // Labels 4, 19 and 43 are known: the placed best model of the first cluster lies close to them.
  const std::string pdb = dir_->read("protease_placed.pdb");
  const std::map<int, std::array<double, 3>> known = {
      {4, {12.257, 41.029, 19.831}}, {19, {-10.464, 37.089, 1.318}}, {43, {6.614, 7.418, -17.941}}};
  std::istringstream lines(pdb);
  int checked = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("ENDMDL", 0) == 0) break;
    if (line.rfind("ATOM", 0) != 0) continue;
    // Five columns read as one number. PDB keeps the chain letter in the first of them, so this
    // works as long as that column is blank or a digit.
    const int label = std::stoi(line.substr(21, 5));
    if (known.count(label) == 0) continue;
    // x, y and z are fields of eight characters at offsets 30, 38 and 46; each may be off by 2.0.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(std::stod(line.substr(30 + 8 * k, 8)), known.at(label)[k], 2.0) << label;
    ++checked;
  }
  // Without this count the test would pass on a file in which none of the known labels was found.
  EXPECT_EQ(checked, 3);
}

// Gives each test a fresh folder with the three input files. There is no ensemble yet: a test that
// needs one runs the program first.
class Failure : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* f : {"protease.inp", "positions.dat", "distances.dat"}) {
      std::filesystem::copy_file(std::string(QUORLANCE_SOURCE_DIR) + "/examples/protease/" + f, dir_.file(f));
    }
  }
  // Runs the report and expects exit status 1, a message, and no new file.
  void expect_failure(const std::string& args, const std::string& message) {
    // Taken just before the run, so files a test made earlier belong to the baseline and only what
    // the report adds counts.
    const auto before = listing(dir_);
    const Outcome r = run(dir_, REPORT_BINARY, args);
    EXPECT_EQ(r.status, 1) << args;
    EXPECT_NE(r.err.find(message), std::string::npos) << args << ": " << r.err;
    EXPECT_TRUE(r.out.empty()) << args;
    EXPECT_EQ(listing(dir_), before) << args;
  }
  TempDir dir_;
};

TEST_F(Failure, NothingIsWrittenOnAnyError) {
  // Relies on there being no ensemble yet, so it must come before the program is run below.
  expect_failure("protease.inp", "cannot open the ensemble file protease.pdb");
  expect_failure("absent.inp", "Could not read input file absent.inp");
  expect_failure("--cutoff -2 protease.inp", "--cutoff must be above 0");
  expect_failure("--frobnicate protease.inp", "Unknown option --frobnicate");
  expect_failure("protease.inp --anchors absent.tsv", "cannot open the anchors file");
  ASSERT_EQ(run(dir_, PROGRAM_BINARY, "protease.inp").status, 0);
  // An ensemble of another network: the label order differs in model 1.
  std::string pdb = dir_.read("protease.pdb");
  // Both strings are nine characters long, so the fixed columns of the record stay in place and
  // only the label differs. find returns the first match, which lies in model 1.
  pdb.replace(pdb.find("LYS    19"), 9, "LYS    18");
  dir_.write("other.pdb", pdb);
  expect_failure("protease.inp other.pdb", "other.pdb: model 1, record 2 is label 18, the positions file has label 19");
  // The first ensemble is fine, the second is not: still nothing.
  expect_failure("protease.inp protease.pdb other.pdb", "is label 18");
}

TEST_F(Failure, AnOutputFolderThatDoesNotExist) {
  ASSERT_EQ(run(dir_, PROGRAM_BINARY, "protease.inp").status, 0);
  // The report must refuse at its first file and not create the folder, which the listing would
  // show.
  expect_failure("protease.inp --out absent/run", "cannot write absent/run_models.tsv");
}

// --replicas reads the files of quorlance --replicas, named by their seeds,
// and compares the replicas as the two halves.
TEST_F(Failure, ReplicasArePooledBySeed) {
  // Replica seeds count up from --seed: 7 gives the files of seeds 7, 8 and 9, with 3 x 50 = 150
  // models in that order. The output is named after the first of them.
  ASSERT_EQ(run(dir_, PROGRAM_BINARY, "--replicas 3 --seed 7 protease.inp").status, 0);
  const Outcome r = run(dir_, REPORT_BINARY, "--replicas 3 --seed 7 protease.inp");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto models = tsv(dir_.read("protease_s7_models.tsv"));
  ASSERT_EQ(models.size(), 150u);
  EXPECT_EQ(models[0].at("file"), "protease_s7.pdb");
  EXPECT_EQ(models[149].at("file"), "protease_s9.pdb");
  EXPECT_NE(r.out.find("Convergence: odd against even ensembles"), std::string::npos) << r.out;
  // The second replica would get seed 150889 + 1, which is the one refused.
  expect_failure("--replicas 2 --seed 150889 protease.inp", "Seed 150890 is not accepted");
  expect_failure("--replicas 2 protease.inp protease_s7.pdb", "--replicas names the ensembles");
}

TEST_F(Failure, PooledEnsemblesAndAnOutputPrefix) {
  ASSERT_EQ(run(dir_, PROGRAM_BINARY, "protease.inp").status, 0);
  std::filesystem::create_directory(dir_.file("out"));
  const Outcome r = run(dir_, REPORT_BINARY, "protease.inp protease.pdb protease_mirror.pdb --out out/both");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto models = tsv(dir_.read("out/both_models.tsv"));
  // Two files of 50 models: row 50 is the first of the mirror file, where file_model starts again
  // at 1.
  ASSERT_EQ(models.size(), 100u);
  EXPECT_EQ(models[50].at("file"), "protease_mirror.pdb");
  EXPECT_EQ(models[50].at("file_model"), "1");
  // The mirror image of a model has the same distances, hence the same chi2.
  EXPECT_EQ(models[50].at("chi2"), models[0].at("chi2"));
  EXPECT_FALSE(dir_.exists("protease_models.tsv"));
}

TEST(Command, HelpAndVersion) {
  const TempDir dir;
  const Outcome help = run(dir, REPORT_BINARY, "--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Usage: quorlance-report [options] CONTROL [ENSEMBLE.pdb ...]"), std::string::npos);
  const Outcome version = run(dir, REPORT_BINARY, "--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "quorlance-report 1.0\n");
}

}  // namespace

// The deposition file's refusals: nothing written, the reason named.
TEST_F(Failure, DepositionRefusals) {
  ASSERT_EQ(run(dir_, PROGRAM_BINARY, "protease.inp").status, 0);
  // Label 4 alone has a dye and no line gives a default for the rest, so a measured pair lacks at
  // least one of its dyes.
  dir_.write("partial.tsv",
             "dye\tA488\ndye\tA647\nlabel\t4\tA488\nforster_radius\tA488\tA647\t52\t49\nanalysis\tintensity-based\n"
             "phi_acceptor\t0.3\nalpha\t0\ngG_gR_ratio\t1\ngamma\t1\ndelta\t0\na_b\t1\ndonor_only_fraction\t0\n"
             "chi_square_reduced\t1\n");
  dir_.write("residues.tsv", "35 A 35\n");
  // --ihm may name neither a file the report writes itself nor an input file.
  expect_failure("--ihm protease_models.tsv protease.inp", "--ihm names protease_models.tsv, which the report writes");
  expect_failure("--ihm distances.dat protease.inp", "it is the input file distances.dat");
  expect_failure("--ihm x.cif --fret-meta partial.tsv protease.inp", "gives no dyes with a Forster radius for measured");
  expect_failure("--ihm x.cif --fret-meta absent.tsv protease.inp", "cannot open the FRET metadata file absent.tsv");
  expect_failure("--fret-meta partial.tsv protease.inp", "has no effect without --ihm");
  expect_failure("--anchors residues.tsv protease.inp", "label 35 is anchored to residue A 35, which needs the structure");
}
