/*
 * Checks the bytes of the model files that a run writes, and what the console and exit status show
 * when writing fails. Some tests build a hand-filled ensemble and pass it straight to
 * write_model_file, while others build a small job, compute it and let write_outputs choose the
 * files. Calls that report to the console run inside run_step, whose result holds the status and
 * stderr text to compare. The job tests have no literal bytes to compare with, so they write the
 * same ensemble again through expected_file.
 */
#include "quorlance/output/model_writer.hpp"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "quorlance/core/paths.hpp"
#include "quorlance/run/job.hpp"
#include "test_support.hpp"

namespace quorlance::testing {
namespace {

// Two configurations of three labels; values that widen their fields, ties
// that round to even, and zeros of both signs.
struct TinyEnsemble {
  static constexpr int n_configs = 2;
  LabelTable labels;
  std::unique_ptr<Ensemble> ensemble = std::make_unique<Ensemble>();

  TinyEnsemble();
  // One model file of the ensemble, as write_model_file says it on the console.
  RunResult write(const std::string& path, const char* announcement, double x_sign) const {
    // A fatal error in the writer comes back as a status and stderr text, so the failure tests can
    // inspect it and carry on.
    return run_step([&](const Console& console) {
      write_model_file(path, announcement, x_sign, n_configs, labels, *ensemble, console);
    });
  }
};

TinyEnsemble::TinyEnsemble() {
  labels.n_labels = 3;
  labels.label_id[0] = 4;
  labels.label_id[1] = 123456;
  labels.label_id[2] = 19;
  Ensemble& e = *ensemble;
  // Indexed by configuration, label, axis, so each inner row reads like one ATOM line; the loop
  // below swaps the first two, because the ensemble arrays take the label first.
  const std::array<std::array<std::array<double, 3>, 3>, 2> pos{{
      {{{1.5, -2.25, 0.0}, {12345.625, -1234.5, -0.0}, {-0.0001, 999.9996, 10000.0}}},
      {{{-7.0625, 0.125, 3.0}, {0.0, -999.9994, -1000.0}, {42.0, -0.5, 0.25}}},
  }};
  // 0.125 is exact in binary and so a true tie at two decimals: it prints as 0.12, the even
  // neighbour. 1000.0 overflows its five-character field and pushes the rest of the line right.
  const std::array<std::array<double, 3>, 2> energy{{{0.0, 123.456, 99.994}, {7.5, 0.125, 1000.0}}};
  for (int r = 0; r < 2; ++r) {
    for (int i = 0; i < 3; ++i) {
      e.ens_x[i][r] = pos[r][i][0];
      e.ens_y[i][r] = pos[r][i][1];
      e.ens_z[i][r] = pos[r][i][2];
      e.ens_energy[i][r] = energy[r][i];
    }
  }
}

// Worked values: -7.0625 is a tie and gives -7.062, 999.9996 rounds up to 1000.000 and fills its
// eight columns, so it touches its neighbours. The label 123456 and x 12345.625 are each one
// character too wide; they lengthen the line and are not cut.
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
  const TinyEnsemble tiny;
  const std::string pdb = dir.file("run7.pdb");
  const std::string mirror = mirror_file_name(pdb);
  EXPECT_EQ(mirror, dir.file("run7_mirror.pdb"));
  const RunResult main_run = tiny.write(pdb, models_announcement, 1.0);
  const RunResult mirror_run = tiny.write(mirror, mirror_announcement, -1.0);
  EXPECT_EQ(main_run.status, 0);
  EXPECT_EQ(mirror_run.status, 0);
  // The two runs are joined in call order; the announcement passed in is the only part of the
  // wording that differs between them.
  EXPECT_EQ(main_run.stderr + mirror_run.stderr,
            "  Writing Output to  " + pdb + "  .\n" + "  Writing Mirror Output to  " + mirror + "  .\n");
  EXPECT_EQ(dir.read("run7.pdb"), tiny_main);
  EXPECT_EQ(dir.read("run7_mirror.pdb"), tiny_mirror);
}

// A small job of three labels and two configurations, writing to dir/a.pdb.
JobInput small_job(const TempDir& dir, Switch mirror) {
  JobInput input;
  input.control_path = dir.file("job.inp");
  input.params.output_path = dir.file("a.pdb");
  input.params.n_configs = 2;
  input.params.grad_threshold = 1.0;
  input.params.do_mirror = mirror;
  LabelTable& labels = input.labels;
  labels.n_labels = 3;
  for (int i = 0; i < 3; ++i) {
    labels.label_id[i] = i + 1;
    labels.label_fit[i] = 1;
  }
  // Called only after n_labels and the label_fit flags are set.
  labels.list_fit_labels();
  DistanceTable& d = input.distances;
  // The three pairs close a triangle with equal sides of 5, so one arrangement can meet all the
  // distances at once.
  for (const auto& [a, b] : {std::pair{1, 2}, std::pair{2, 3}, std::pair{1, 3}}) {
    d.pair_label_a[d.n_pairs] = a;
    d.pair_label_b[d.n_pairs] = b;
    d.pair_distance[d.n_pairs] = 5.0f;
    d.pair_error[d.n_pairs] = 0.5f;
    // Until this increment n_pairs is the index of the row being filled; afterwards it is the
    // count, so it has to come last.
    ++d.n_pairs;
  }
  return input;
}

// What write_model_file makes of the job's ensemble with `x_sign`.
std::string expected_file(const TempDir& dir, const Job& job, double x_sign) {
  const std::string path = dir.file("expected.pdb");
  // The main announcement serves for the mirror sign too, since it goes to the console and not
  // into the file.
  write_model_file(path, models_announcement, x_sign, job.input().params.n_configs, job.input().labels,
                   job.ensemble(), Console());
  return read_file(path);
}

// A word that is neither TRUE nor FALSE writes the mirror file.
TEST(ModelWriter, MirrorSwitch) {
  struct Case {
    Switch do_mirror;
    bool written;
  };
  for (const Case c : {Case{Switch::off, false}, Case{Switch::on, true}, Case{Switch::neither, true}}) {
    SCOPED_TRACE(static_cast<int>(c.do_mirror));
    // A new folder for each case, so that a mirror file left by an earlier case cannot satisfy the
    // exists check.
    const TempDir dir;
    Job job(small_job(dir, c.do_mirror));
    // The ensemble must be computed before write_outputs. It is done outside run_step, which keeps
    // its messages out of the stderr text examined below.
    job.compute(Console());
    const RunResult run = run_step([&](const Console& console) { job.write_outputs(console); });
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(dir.exists("a_mirror.pdb"), c.written);
    // The capital M matches the announcement and not the lower-case "_mirror" of the file name.
    EXPECT_EQ(run.stderr.find("Mirror") != std::string::npos, c.written);
    EXPECT_EQ(dir.read("a.pdb"), expected_file(dir, job, 1.0));
    if (c.written) {
      EXPECT_EQ(dir.read("a_mirror.pdb"), expected_file(dir, job, -1.0));
    }
  }
}

// The suffix replaces ".pdb" only where its first occurrence ends the path; otherwise it is
// appended to the whole path. In "dir.pdb/x.pdb" the first occurrence is in the folder name, so
// the real ending stays and "_mirror.pdb" follows it.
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
  for (const auto& [path, expected] : cases) EXPECT_EQ(mirror_file_name(path), expected) << path;
}

TEST(ModelWriter, OpenFailureIsFatal) {
  const TempDir dir;
  const TinyEnsemble tiny;
  const std::string path = dir.file("missing/run.pdb");
  const RunResult run = tiny.write(path, models_announcement, 1.0);
  EXPECT_EQ(run.status, 1);
  // No "Writing Output" line comes first: the announcement is made only once the file is open.
  EXPECT_EQ(run.stderr, "\n\nERROR: Could not write to file " + path + "\n\n\n terminated with fatal error.\n\n");
}

TEST(ModelWriter, WriteFailureIsFatal) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  const TinyEnsemble tiny;
  // /dev/full opens normally and refuses the bytes with a no-space error, so here the announcement
  // does precede the error. Output this short may sit in a buffer until a flush, so the failure
  // must be noticed there too.
  const RunResult run = tiny.write("/dev/full", models_announcement, 1.0);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.stderr,
            "  Writing Output to  /dev/full  .\n"
            "\n\nERROR: Could not write to file /dev/full\n"
            "\n\n terminated with fatal error.\n\n");
}

TEST(ModelWriter, MirrorFailureLeavesMainFileComplete) {
  // The mirror path is taken by a directory, so only the mirror cannot be opened.
  const TempDir dir;
  std::filesystem::create_directory(dir.path() / "a_mirror.pdb");
  Job job(small_job(dir, Switch::on));
  job.compute(Console());
  const RunResult run = run_step([&](const Console& console) { job.write_outputs(console); });
  EXPECT_EQ(run.status, 1);
  // The main file is announced and the mirror is not, as its open fails first. The main file must
  // be finished by then, which the byte comparison below confirms.
  EXPECT_EQ(run.stderr, "  Writing Output to  " + dir.file("a.pdb") + "  .\n" + "\n\nERROR: Could not write to file " +
                            dir.file("a_mirror.pdb") + "\n\n\n terminated with fatal error.\n\n");
  EXPECT_EQ(dir.read("a.pdb"), expected_file(dir, job, 1.0));
}

TEST(ModelWriter, LargeEnsembleHasOneModelPerConfiguration) {
  // Enough records to go through the writer's buffer many times.
  const TempDir dir;
  LabelTable labels;
  labels.n_labels = 399;
  // With 399 labels this makes 798000 ATOM lines of 74 bytes, about 59 MB.
  const int n_configs = 2000;
  const auto ensemble = std::make_unique<Ensemble>();
  for (int i = 0; i < labels.n_labels; ++i) {
    labels.label_id[i] = 1000 - i;
    // x identifies both label and configuration: index 398 in the last one, r = 1999, gives 398 +
    // 1.999 = 399.999, and its label_id is 1000 - 398 = 602. The other arrays are left as
    // make_unique created them and print as zeros.
    for (int r = 0; r < n_configs; ++r) ensemble->ens_x[i][r] = i + r / 1000.0;
  }
  const std::string path = dir.file("big.pdb");
  ASSERT_EQ(run_step([&](const Console& console) {
              write_model_file(path, models_announcement, 1.0, n_configs, labels, *ensemble, console);
            }).status,
            0);
  const std::string pdb = dir.read("big.pdb");
  std::size_t models = 0;
  std::size_t atoms = 0;
  std::size_t at = 0;
  std::string last;
  while (at < pdb.size()) {
    const std::size_t end = pdb.find('\n', at);
    ASSERT_NE(end, std::string::npos) << "last line unterminated";
    last = pdb.substr(at, end - at);
    // rfind with position 0 can match only at the start of the line, so this is a prefix test, and
    // "ENDMDL" does not count as a model.
    if (last.rfind("MODEL", 0) == 0) {
      ++models;
      // The number is right-aligned in four columns, so model 7 gets three more spaces. The
      // padding is an unsigned subtraction and holds for up to four digits, which 2000 models
      // respect.
      EXPECT_EQ(last, "MODEL     " + std::string(4 - std::to_string(models).size(), ' ') + std::to_string(models));
    }
    if (last.rfind("ATOM", 0) == 0) ++atoms;
    // Steps past the newline; after a terminated last line this equals the file size and ends the
    // loop, leaving that line in last.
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
