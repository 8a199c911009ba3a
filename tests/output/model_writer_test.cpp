#include "output/model_writer.hpp"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

#include "driver/store.hpp"
#include "test_support.hpp"

namespace quorlance::testing {
namespace {

// Two configurations of three labels; values that widen their fields, ties
// that round to even, and zeros of both signs.
void install_tiny_ensemble() {
  reset_store();
  n_labels = 3;
  n_configs = 2;
  label_id[0] = 4;
  label_id[1] = 123456;
  label_id[2] = 19;
  const std::array<std::array<std::array<double, 3>, 3>, 2> pos{{
      {{{1.5, -2.25, 0.0}, {12345.625, -1234.5, -0.0}, {-0.0001, 999.9996, 10000.0}}},
      {{{-7.0625, 0.125, 3.0}, {0.0, -999.9994, -1000.0}, {42.0, -0.5, 0.25}}},
  }};
  const std::array<std::array<double, 3>, 2> energy{{{0.0, 123.456, 99.994}, {7.5, 0.125, 1000.0}}};
  for (int r = 0; r < 2; ++r) {
    for (int i = 0; i < 3; ++i) {
      ens_x[i][r] = pos[r][i][0];
      ens_y[i][r] = pos[r][i][1];
      ens_z[i][r] = pos[r][i][2];
      ens_energy[i][r] = energy[r][i];
    }
  }
}

const std::string tiny_main =
    "MODEL        1\n"
    "ATOM      1  C   LYS     4       1.500  -2.250   0.000  1.00  0.00      A\n"
    "ATOM      2  C   LYS 123456    12345.625-1234.500  -0.000  1.00 123.46      A\n"
    "ATOM      3  C   LYS    19      -0.0001000.00010000.000  1.00 99.99      A\n"
    "ENDMDL\n"
    "MODEL        2\n"
    "ATOM      1  C   LYS     4      -7.062   0.125   3.000  1.00  7.50      A\n"
    "ATOM      2  C   LYS 123456       0.000-999.999-1000.000  1.00  0.12      A\n"
    "ATOM      3  C   LYS    19      42.000  -0.500   0.250  1.00 1000.00      A\n"
    "ENDMDL\n"
    "END\n";

// Only x changes sign: +0 becomes -0.000 and -0.0001 becomes 0.000.
const std::string tiny_mirror =
    "MODEL        1\n"
    "ATOM      1  C   LYS     4      -1.500  -2.250   0.000  1.00  0.00      A\n"
    "ATOM      2  C   LYS 123456    -12345.625-1234.500  -0.000  1.00 123.46      A\n"
    "ATOM      3  C   LYS    19       0.0001000.00010000.000  1.00 99.99      A\n"
    "ENDMDL\n"
    "MODEL        2\n"
    "ATOM      1  C   LYS     4       7.062   0.125   3.000  1.00  7.50      A\n"
    "ATOM      2  C   LYS 123456      -0.000-999.999-1000.000  1.00  0.12      A\n"
    "ATOM      3  C   LYS    19     -42.000  -0.500   0.250  1.00 1000.00      A\n"
    "ENDMDL\n"
    "END\n";

TEST(ModelWriter, MainAndMirrorFileBytes) {
  const TempDir dir;
  install_tiny_ensemble();
  output_path = dir.file("run7.pdb");
  do_mirror = 1;
  const RunResult run = run_step(write_models);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.stderr, "  Writing Output to  " + output_path + "  .\n" + "  Writing Mirror Output to  " +
                            dir.file("run7_mirror.pdb") + "  .\n");
  EXPECT_EQ(dir.read("run7.pdb"), tiny_main);
  EXPECT_EQ(dir.read("run7_mirror.pdb"), tiny_mirror);
  EXPECT_EQ(mirror_path, dir.file("run7_mirror.pdb"));
}

TEST(ModelWriter, MirrorSwitch) {
  struct Case {
    int do_mirror;
    bool written;
  };
  for (const Case c : {Case{0, false}, Case{1, true}, Case{-1, true}}) {
    SCOPED_TRACE(c.do_mirror);
    const TempDir dir;
    install_tiny_ensemble();
    output_path = dir.file("a.pdb");
    do_mirror = c.do_mirror;
    const RunResult run = run_step(write_models);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(dir.exists("a_mirror.pdb"), c.written);
    EXPECT_EQ(run.stderr.find("Mirror") != std::string::npos, c.written);
    EXPECT_EQ(dir.read("a.pdb"), tiny_main);
    if (c.written) {
      EXPECT_EQ(dir.read("a_mirror.pdb"), tiny_mirror);
    }
  }
}

TEST(ModelWriter, MirrorFileName) {
  const std::pair<std::string, std::string> cases[] = {
      {"run7.pdb", "run7_mirror.pdb"},
      {"a.pdb.x.pdb", "a.pdb.x.pdb_mirror.pdb"},  // the first ".pdb" is not the ending
      {"runs/job.pdb", "runs/job_mirror.pdb"},
      {"dir.pdb/x.pdb", "dir.pdb/x.pdb_mirror.pdb"},
      {".pdb", "_mirror.pdb"},
      {"X.PDB", "X.PDB_mirror.pdb"},  // case-sensitive
      {"noext", "noext_mirror.pdb"},
      {"a.pdbx", "a.pdbx_mirror.pdb"},
  };
  for (const auto& [path, expected] : cases) {
    std::string buffer = path;
    mirror_file_name(buffer);
    EXPECT_EQ(buffer, expected) << path;
  }
}

TEST(ModelWriter, OpenFailureIsFatal) {
  const TempDir dir;
  install_tiny_ensemble();
  output_path = dir.file("missing/run.pdb");
  do_mirror = 1;
  const RunResult run = run_step(write_models);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.stderr, "\n\nERROR: Could not write to file " + output_path + "\n\n\n terminated with fatal error.\n\n");
}

TEST(ModelWriter, WriteFailureIsFatal) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  install_tiny_ensemble();
  output_path = "/dev/full";
  do_mirror = 0;
  const RunResult run = run_step(write_models);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.stderr,
            "  Writing Output to  /dev/full  .\n"
            "\n\nERROR: Could not write to file /dev/full\n"
            "\n\n terminated with fatal error.\n\n");
}

TEST(ModelWriter, MirrorFailureLeavesMainFileComplete) {
  // The mirror path is taken by a directory, so only the mirror cannot be opened.
  const TempDir dir;
  std::filesystem::create_directory(dir.path() / "b_mirror.pdb");
  install_tiny_ensemble();
  output_path = dir.file("b.pdb");
  do_mirror = 1;
  const RunResult run = run_step(write_models);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.stderr, "  Writing Output to  " + output_path + "  .\n" + "\n\nERROR: Could not write to file " +
                            dir.file("b_mirror.pdb") + "\n\n\n terminated with fatal error.\n\n");
  EXPECT_EQ(dir.read("b.pdb"), tiny_main);
}

TEST(ModelWriter, LargeEnsembleHasOneModelPerConfiguration) {
  // Enough records to go through the writer's buffer many times.
  const TempDir dir;
  reset_store();
  n_labels = 399;
  n_configs = 2000;
  for (int i = 0; i < n_labels; ++i) {
    label_id[i] = 1000 - i;
    for (int r = 0; r < n_configs; ++r) ens_x[i][r] = i + r / 1000.0;
  }
  output_path = dir.file("big.pdb");
  do_mirror = 0;
  ASSERT_EQ(run_step(write_models).status, 0);
  const std::string pdb = dir.read("big.pdb");
  std::size_t models = 0;
  std::size_t atoms = 0;
  std::size_t at = 0;
  std::string last;
  while (at < pdb.size()) {
    const std::size_t end = pdb.find('\n', at);
    ASSERT_NE(end, std::string::npos) << "last line unterminated";
    last = pdb.substr(at, end - at);
    if (last.rfind("MODEL", 0) == 0) {
      ++models;
      EXPECT_EQ(last, "MODEL     " + std::string(4 - std::to_string(models).size(), ' ') + std::to_string(models));
    }
    if (last.rfind("ATOM", 0) == 0) ++atoms;
    at = end + 1;
  }
  EXPECT_EQ(models, 2000u);
  EXPECT_EQ(atoms, 2000u * 399u);
  EXPECT_EQ(last, "END");
  // The record of label index 398 in the last model.
  EXPECT_NE(pdb.find("ATOM    399  C   LYS   602     399.999   0.000   0.000  1.00  0.00      A\nENDMDL\nEND\n"),
            std::string::npos);
}

}  // namespace
}  // namespace quorlance::testing
