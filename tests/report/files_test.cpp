// The report's files as the command writes them: the same inputs give the
// same bytes (the timings only on request), and the placed good models.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "test_support.hpp"

namespace {

using quorlance::testing::TempDir;

int run(const TempDir& dir, const std::string& binary, const std::string& args) {
  const std::string command =
      "cd '" + dir.path().string() + "' && '" + binary + "' " + args + " > .stdout 2> .stderr < /dev/null";
  const int raw = std::system(command.c_str());
  // std::system returns a wait status, not the exit code, so it has to be unpacked; -1 stands for
  // anything but a normal exit.
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

class ReportFiles : public ::testing::Test {
 protected:
  // Runs once before the first test, so both tests share one directory and one program run, and
  // each must pick --out prefixes that do not collide.
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    for (const char* f : {"protease.inp", "positions.dat", "distances.dat"}) {
      std::filesystem::copy_file(std::string(QUORLANCE_SOURCE_DIR) + "/examples/protease/" + f, dir_->file(f));
    }
    ASSERT_EQ(run(*dir_, PROGRAM_BINARY, "protease.inp"), 0);
  }
  static void TearDownTestSuite() { delete dir_; }
  static TempDir* dir_;
};
TempDir* ReportFiles::dir_ = nullptr;

TEST_F(ReportFiles, TheSameInputsGiveTheSameBytes) {
  ASSERT_EQ(run(*dir_, REPORT_BINARY, "--suggest 2 --out a protease.inp"), 0) << dir_->read(".stderr");
  // Held in memory because the second run uses the same prefix and overwrites the file.
  const std::string first = dir_->read("a_report.json");
  ASSERT_EQ(run(*dir_, REPORT_BINARY, "--suggest 2 --out a protease.inp"), 0);
  EXPECT_EQ(dir_->read("a_report.json"), first);
  // Measured times differ from run to run, so their absence is what lets the comparison above
  // hold.
  EXPECT_EQ(first.find("timings_s"), std::string::npos);
  EXPECT_EQ(first.find("\"seconds\""), std::string::npos);
  ASSERT_EQ(run(*dir_, REPORT_BINARY, "--timings --suggest 2 --out b protease.inp"), 0);
  const std::string timed = dir_->read("b_report.json");
  EXPECT_NE(timed.find("\"timings_s\":{\"suggest\":"), std::string::npos);
  EXPECT_NE(timed.find("\"seconds\":"), std::string::npos);
}

// Every good model in the placed frame: as many models as good ones, the
// run's label order and numbering, the first placed model among them.
TEST_F(ReportFiles, PlacedGoodHoldsEveryGoodModel) {
  ASSERT_EQ(run(*dir_, REPORT_BINARY, "--placed-good --out g protease.inp"), 0) << dir_->read(".stderr");
  std::istringstream tsv(dir_->read("g_models.tsv"));
  std::string line;
  std::getline(tsv, line);
  int good = 0;
  while (std::getline(tsv, line)) {
    std::istringstream cells(line);
    std::string cell;
    // After seven reads the cell holds the seventh column, where the text 1 marks a good model.
    for (int k = 0; k < 7; ++k) std::getline(cells, cell, '\t');
    good += cell == "1";
  }
  ASSERT_GT(good, 1);
  std::istringstream pdb(dir_->read("g_placed_good.pdb"));
  std::istringstream run_pdb(dir_->read("protease.pdb"));
  std::vector<int> numbers, run_numbers;
  int models = 0;
  std::set<std::string> placed_first;
  std::istringstream placed(dir_->read("g_placed.pdb"));
  // Stops at the first ENDMDL, so only the first placed model is collected. Offset 30, length 24
  // covers the three 8-character coordinate fields of a PDB record; they are compared as text,
  // without regard to atom order.
  for (std::string l; std::getline(placed, l) && l.rfind("ENDMDL", 0) != 0;) {
    if (l.rfind("ATOM", 0) == 0) placed_first.insert(l.substr(30, 24));
  }
  std::set<std::string> current;
  bool found_first = false;
  while (std::getline(pdb, line)) {
    if (line.rfind("MODEL", 0) == 0) {
      ++models;
      current.clear();
    }
    if (line.rfind("ATOM", 0) == 0) {
      current.insert(line.substr(30, 24));
      if (models == 1) numbers.push_back(std::stoi(line.substr(22, 4)));
    }
    // The set is complete only here, and MODEL empties it again, so atoms of two models never mix
    // in a comparison.
    if (line.rfind("ENDMDL", 0) == 0) found_first = found_first || current == placed_first;
  }
  for (std::string l; std::getline(run_pdb, l) && l.rfind("ENDMDL", 0) != 0;) {
    if (l.rfind("ATOM", 0) == 0) run_numbers.push_back(std::stoi(l.substr(22, 4)));
  }
  EXPECT_EQ(models, good);
  EXPECT_EQ(numbers, run_numbers);
  EXPECT_TRUE(found_first) << "the first placed model is not among the placed good ones";
  EXPECT_NE(dir_->read(".stdout").find("_placed_good.pdb"), std::string::npos);
}

}  // namespace
