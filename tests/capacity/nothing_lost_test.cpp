// Nothing lost, nothing claimed: when a later output cannot be written the
// files already written are complete, and an input error touches no output.
// The tests run as any user, root included, so the obstacles do not rely on
// permissions: a directory standing at the file's path, a name too long for
// the file system, and a link to /dev/full, which takes no byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "job_files.hpp"
#include "test_support.hpp"

namespace quorlance::testing {
namespace {

namespace fs = std::filesystem;

const std::string example_dir = std::string(QUORLANCE_SOURCE_DIR) + "/examples/protease";

// Five configurations with every output and the analysis switched on.
support::ControlFile job_with(const std::string& output) {
  return {.output = output,
          .configs = "5",
          .threshold = "0.05",
          .fluctuation = "TRUE",
          .steps = "100",
          .mirror = "TRUE",
          .povray = "TRUE"};
}

std::string control_for(const std::string& output) { return job_with(output).text(); }

// The worked example's input files with the given control file as run.inp.
void write_job(const TempDir& dir, const std::string& control) {
  dir.write("run.inp", control);
  dir.write("positions.dat", read_file(example_dir + "/positions.dat"));
  dir.write("distances.dat", read_file(example_dir + "/distances.dat"));
}

struct Reference {
  std::string pdb;
  std::string mirror;
  std::string scene;
};

// The files of an undisturbed run, which are the same whatever the names.
const Reference& reference() {
  static const Reference r = [] {
    const TempDir dir;
    write_job(dir, control_for("out"));
    const RunResult run = run_binary(dir, {"run.inp"});
    EXPECT_EQ(run.status, 0) << run.stderr;
    return Reference{dir.read("out.pdb"), dir.read("out_mirror.pdb"), dir.read("run.pov")};
  }();
  return r;
}

enum class Obstacle { directory, long_name, full_device };

// Puts the obstacle at `name` in `dir` (for long_name, `name` is already too
// long and nothing needs to be placed).
void place(const TempDir& dir, const std::string& name, Obstacle obstacle) {
  if (obstacle == Obstacle::directory) fs::create_directory(dir.file(name));
  if (obstacle == Obstacle::full_device) fs::create_symlink("/dev/full", dir.file(name));
}

const std::string fatal_line = "\n\n terminated with fatal error.\n\n";

TEST(NothingLost, MirrorThatCannotBeWrittenLeavesTheMainFileWhole) {
  ASSERT_FALSE(reference().pdb.empty());
  // 250 characters: out.pdb fits the 255 of a file name, the mirror name does not.
  const std::string long_stem(250, 'm');
  struct Case {
    const char* what;
    std::string stem;
    Obstacle obstacle;
  };
  const Case cases[] = {
      {"directory in the way", "out", Obstacle::directory},
      {"name too long", long_stem, Obstacle::long_name},
      {"disk full", "out", Obstacle::full_device},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TempDir dir;
    write_job(dir, control_for(c.stem));
    const std::string mirror = c.stem + "_mirror.pdb";
    place(dir, mirror, c.obstacle);

    const RunResult run = run_binary(dir, {"run.inp"});
    EXPECT_EQ(run.status, 1);
    // A file that opens announces itself before its write fails.
    const std::string announced = c.obstacle == Obstacle::full_device
                                      ? "  Writing Mirror Output to  " + mirror + "  .\n"
                                      : "";
    EXPECT_TRUE(run.stderr.ends_with("  Writing Output to  " + c.stem + ".pdb  .\n" + announced +
                                     "\n\nERROR: Could not write to file " + mirror + "\n" + fatal_line))
        << run.stderr;
    EXPECT_EQ(dir.read(c.stem + ".pdb"), reference().pdb);
    EXPECT_FALSE(dir.exists("run.pov"));
  }
}

TEST(NothingLost, SceneThatCannotBeWrittenLeavesBothModelFilesWhole) {
  ASSERT_FALSE(reference().pdb.empty());
  for (const Obstacle obstacle : {Obstacle::directory, Obstacle::full_device}) {
    SCOPED_TRACE(static_cast<int>(obstacle));
    const TempDir dir;
    write_job(dir, control_for("out"));
    place(dir, "run.pov", obstacle);

    const RunResult run = run_binary(dir, {"run.inp"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.stderr.ends_with("\n\nERROR:  Could not write PovRay output to file run.pov\n")) << run.stderr;
    EXPECT_EQ(run.stderr.find("terminated with fatal error"), std::string::npos);
    EXPECT_EQ(dir.read("out.pdb"), reference().pdb);
    EXPECT_EQ(dir.read("out_mirror.pdb"), reference().mirror);
  }
}

TEST(NothingLost, MainFileOnAFullDiskIsReportedAndNothingFollows) {
  const TempDir dir;
  write_job(dir, control_for("out"));
  place(dir, "out.pdb", Obstacle::full_device);

  const RunResult run = run_binary(dir, {"run.inp"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.stderr.ends_with("  Writing Output to  out.pdb  .\n\n\nERROR: Could not write to file out.pdb\n" +
                                   fatal_line))
      << run.stderr;
  EXPECT_FALSE(dir.exists("out_mirror.pdb"));
  EXPECT_FALSE(dir.exists("run.pov"));
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// An input error ends the run before any output is opened: the files of an
// earlier run keep their bytes, and no file is created.
TEST(NothingLost, InputErrorTouchesNoOutput) {
  const std::string control = control_for("out");
  support::ControlFile bad_threshold = job_with("out");
  bad_threshold.threshold = "1.50";
  const std::string positions = read_file(example_dir + "/positions.dat");
  const std::string distances = read_file(example_dir + "/distances.dat");
  struct Case {
    const char* what;
    std::string control;
    std::string positions;
    const char* distances;  // null: no distance file
    std::string message;
  };
  const Case cases[] = {
      {"control file", bad_threshold.text(), positions, distances.c_str(),
       "\n\nERROR:  Gradient Threshold must be larger than 0.0 and smaller than 1.0\n\n"},
      {"positions file", control, replaced(positions, "    19  1  1", "    19  2  1"), distances.c_str(),
       "\n\nERROR:  Switch to indicate known atom positions must be 0 or 1\n\n"},
      {"distance file", control, positions, "4 999 10.0 1.0\n",
       "\n\nERROR:  Label 999 not defined in positions file.\n\n"},
      {"no distance file", control, positions, nullptr, "\n\nERROR: Could not read from file distances.dat\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TempDir dir;
    dir.write("run.inp", c.control);
    dir.write("positions.dat", c.positions);
    if (c.distances != nullptr) dir.write("distances.dat", c.distances);
    dir.write("out.pdb", "earlier run\n");

    const RunResult run = run_binary(dir, {"run.inp"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.stderr.ends_with(c.message)) << run.stderr;
    EXPECT_EQ(dir.read("out.pdb"), "earlier run\n");
    EXPECT_FALSE(dir.exists("out_mirror.pdb"));
    EXPECT_FALSE(dir.exists("run.pov"));
  }
}

}  // namespace
}  // namespace quorlance::testing
