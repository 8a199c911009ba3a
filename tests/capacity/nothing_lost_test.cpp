// Nothing lost, nothing claimed: an output that cannot be written is found
// before the computation where it can be foreseen, a file is replaced whole
// or not at all, and an input error, an output that names an input or a lack
// of memory touches no output. The tests run as any user, root included, so
// the obstacles do not rely on permissions: a directory standing at the
// file's path, a name too long for the file system, a link to /dev/full,
// which takes no byte, and a writer told to fail after so many bytes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "driver/driver.hpp"
#include "job_files.hpp"
#include "quorlance/output/text_writer.hpp"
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

// The names in `dir`, sorted.
std::vector<std::string> listing(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

const std::string reading_text =
    "  Reading input parameters from file  run.inp ...\n"
    "  Reading position labels from file   positions.dat ...\n"
    "  Reading distance pairs from file    distances.dat ...\n ";

// A folder in the way or a name too long is found before computing: nothing
// is written and the earlier files keep their bytes. A full disk is found
// only when written, after the main file is complete.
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
    dir.write(c.stem + ".pdb", "earlier run\n");
    const std::vector<std::string> before = listing(dir);

    const RunResult run = run_binary(dir, {"run.inp"});
    EXPECT_EQ(run.status, 1);
    const std::string failure = "\n\nERROR: Could not write to file " + mirror + "\n" + fatal_line;
    if (c.obstacle == Obstacle::full_device) {
      // A file that opens announces itself before its write fails.
      EXPECT_TRUE(run.stderr.ends_with("  Writing Output to  " + c.stem + ".pdb  .\n" +
                                       "  Writing Mirror Output to  " + mirror + "  .\n" + failure))
          << run.stderr;
      EXPECT_EQ(dir.read(c.stem + ".pdb"), reference().pdb);
    } else {
      EXPECT_EQ(run.stderr, banner + reading_text + failure);
      EXPECT_EQ(dir.read(c.stem + ".pdb"), "earlier run\n");
    }
    EXPECT_EQ(listing(dir), before);
  }
}

TEST(NothingLost, SceneThatCannotBeWrittenLeavesBothModelFilesWhole) {
  ASSERT_FALSE(reference().pdb.empty());
  for (const Obstacle obstacle : {Obstacle::directory, Obstacle::full_device}) {
    SCOPED_TRACE(static_cast<int>(obstacle));
    const TempDir dir;
    write_job(dir, control_for("out"));
    place(dir, "run.pov", obstacle);
    dir.write("out.pdb", "earlier run\n");
    dir.write("out_mirror.pdb", "earlier mirror\n");
    const std::vector<std::string> before = listing(dir);

    const RunResult run = run_binary(dir, {"run.inp"});
    EXPECT_EQ(run.status, 1);
    const std::string failure = "\n\nERROR:  Could not write PovRay output to file run.pov\n";
    if (obstacle == Obstacle::full_device) {
      EXPECT_TRUE(run.stderr.ends_with("  Writing POVRay Output to file  run.pov \n" + failure)) << run.stderr;
      EXPECT_EQ(dir.read("out.pdb"), reference().pdb);
      EXPECT_EQ(dir.read("out_mirror.pdb"), reference().mirror);
    } else {
      EXPECT_EQ(run.stderr, banner + reading_text + failure);
      EXPECT_EQ(dir.read("out.pdb"), "earlier run\n");
      EXPECT_EQ(dir.read("out_mirror.pdb"), "earlier mirror\n");
    }
    EXPECT_EQ(listing(dir), before);
  }
}

// The names in a folder outside the test's own, as a set.
std::set<std::string> names_in(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// A device is written in place: nothing is created beside it in /dev.
TEST(NothingLost, MainFileOnAFullDiskIsReportedAndNothingFollows) {
  const TempDir dir;
  write_job(dir, control_for("out"));
  place(dir, "out.pdb", Obstacle::full_device);
  const std::set<std::string> dev_before = names_in("/dev");

  const RunResult run = run_binary(dir, {"run.inp"});
  EXPECT_EQ(names_in("/dev"), dev_before);
  EXPECT_TRUE(fs::is_symlink(dir.file("out.pdb")));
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

// A write that breaks off part-way (as on a full disk) leaves what was there
// before, byte for byte, and no temporary file.
TEST(NothingLost, WriteThatBreaksOffLeavesThePreviousFile) {
  std::string content;
  const std::string record = "ATOM      1  C   LYS     4      43.062  10.455  -0.052  1.00  0.01      A\n";
  while (content.size() < 300000) content += record;
  // Before the first byte, inside the first buffer, at and past its end, near the end.
  for (const std::size_t limit : {std::size_t{0}, std::size_t{100}, std::size_t{65536}, std::size_t{65537},
                                  content.size() - 1}) {
    for (const bool earlier : {true, false}) {
      SCOPED_TRACE(std::to_string(limit) + (earlier ? " over an earlier file" : " as a new file"));
      const TempDir dir;
      if (earlier) dir.write("out.pdb", "earlier run\n");
      const std::vector<std::string> before = listing(dir);
      TextWriter out(dir.file("out.pdb"), nullptr, limit);
      ASSERT_TRUE(out.is_open());
      out.text(content);
      EXPECT_FALSE(out.close());
      EXPECT_EQ(listing(dir), before);
      if (earlier) {
        EXPECT_EQ(dir.read("out.pdb"), "earlier run\n");
      }
    }
  }
  const TempDir dir;
  TextWriter out(dir.file("out.pdb"), nullptr, content.size());
  out.text(content);
  EXPECT_TRUE(out.close());
  EXPECT_EQ(dir.read("out.pdb"), content);
}

// A writer dropped before close() (an exception on the way) leaves the
// target as it was.
TEST(NothingLost, UnclosedWriterLeavesThePreviousFile) {
  const TempDir dir;
  dir.write("out.pdb", "earlier run\n");
  {
    TextWriter out(dir.file("out.pdb"));
    out.text(std::string(200000, 'x'));
  }
  EXPECT_EQ(listing(dir), std::vector<std::string>{"out.pdb"});
  EXPECT_EQ(dir.read("out.pdb"), "earlier run\n");
}

// Two runs writing one file: each writes its own temporary file, and the
// last to finish leaves its file whole, never a splice of both.
TEST(NothingLost, TwoWritersOfOneFileLeaveOneWholeFile) {
  const std::string long_text(100000, 'a');
  const std::string short_text(10, 'b');
  for (const bool long_first : {true, false}) {
    SCOPED_TRACE(long_first ? "long one closes first" : "short one closes first");
    const TempDir dir;
    TextWriter a(dir.file("out.pdb"));
    TextWriter b(dir.file("out.pdb"));
    TextWriter& first = long_first ? a : b;
    TextWriter& second = long_first ? b : a;
    a.text(long_text);
    b.text(short_text);
    ASSERT_TRUE(first.close());
    ASSERT_TRUE(second.close());
    EXPECT_EQ(dir.read("out.pdb"), long_first ? short_text : long_text);
    EXPECT_EQ(listing(dir), std::vector<std::string>{"out.pdb"});
  }
}

// A link keeps its link; its final target, through a chain or dangling, is
// replaced or made, and no temporary file stays in either folder.
TEST(NothingLost, LinkedOutputKeepsItsLink) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;  // name, what it points to
    bool target_exists;
  };
  const Case cases[] = {
      {"relative link into another folder", {{"out.pdb", "store/real.pdb"}}, true},
      {"chain of links", {{"out.pdb", "hop.pdb"}, {"hop.pdb", "store/real.pdb"}}, true},
      {"dangling link", {{"out.pdb", "store/real.pdb"}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TempDir dir;
    fs::create_directory(dir.path() / "store");
    if (c.target_exists) dir.write("store/real.pdb", "earlier run\n");
    for (const auto& [name, to] : c.links) fs::create_symlink(to, dir.path() / name);
    const std::vector<std::string> before = listing(dir);

    TextWriter out(dir.file("out.pdb"));
    out.text("new models\n");
    ASSERT_TRUE(out.close());
    EXPECT_EQ(listing(dir), before);
    for (const auto& [name, to] : c.links) {
      EXPECT_TRUE(fs::is_symlink(dir.path() / name)) << name;
      EXPECT_EQ(fs::read_symlink(dir.path() / name), to);
    }
    EXPECT_EQ(dir.read("store/real.pdb"), "new models\n");
    EXPECT_EQ(names_in(dir.file("store")), std::set<std::string>{"real.pdb"});
  }
}

// The replacement has the mode of the file it replaces; a new file the mode
// a plain open gives. A file the user may not write is refused as a plain
// open refuses it (root may write it).
TEST(NothingLost, ModesAreThoseOfAPlainOpen) {
  const TempDir dir;
  dir.write("kept.pdb", "earlier\n");
  fs::permissions(dir.file("kept.pdb"), fs::perms(0640));
  TextWriter kept(dir.file("kept.pdb"));
  kept.text("new\n");
  ASSERT_TRUE(kept.close());
  EXPECT_EQ(fs::status(dir.file("kept.pdb")).permissions(), fs::perms(0640));

  std::FILE* plain = std::fopen(dir.file("plain.pdb").c_str(), "w");
  ASSERT_NE(plain, nullptr);
  std::fclose(plain);
  TextWriter fresh(dir.file("new.pdb"));
  ASSERT_TRUE(fresh.close());
  EXPECT_EQ(fs::status(dir.file("new.pdb")).permissions(), fs::status(dir.file("plain.pdb")).permissions());

  dir.write("locked.pdb", "earlier\n");
  fs::permissions(dir.file("locked.pdb"), fs::perms(0444));
  const int fd = open(dir.file("locked.pdb").c_str(), O_WRONLY);
  const bool plain_open_works = fd >= 0;
  if (fd >= 0) close(fd);
  TextWriter locked(dir.file("locked.pdb"));
  EXPECT_EQ(locked.is_open(), plain_open_works);
  locked.text("new\n");
  EXPECT_EQ(locked.close(), plain_open_works);
  EXPECT_EQ(dir.read("locked.pdb"), plain_open_works ? "new\n" : "earlier\n");
}

// A device is written in place, directly or through a link: /dev/full takes
// no byte, /dev/null all of them, and /dev gains no file.
TEST(NothingLost, DevicesAreWrittenInPlace) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  const std::set<std::string> dev_before = names_in("/dev");
  const TempDir dir;
  fs::create_symlink("/dev/full", dir.path() / "full.pdb");
  fs::create_symlink("/dev/null", dir.path() / "null.pdb");
  struct Case {
    std::string path;
    bool written;
  };
  const Case cases[] = {{"/dev/full", false}, {dir.file("full.pdb"), false}, {"/dev/null", true},
                        {dir.file("null.pdb"), true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    TextWriter out(c.path);
    ASSERT_TRUE(out.is_open());
    out.text(std::string(100000, 'x'));
    EXPECT_EQ(out.close(), c.written);
  }
  EXPECT_EQ(names_in("/dev"), dev_before);
  EXPECT_EQ(listing(dir), (std::vector<std::string>{"full.pdb", "null.pdb"}));
}

// An output that names an input (by its path, through a link, or as a hard
// link to it) is refused before computing, and every file stays as it was.
TEST(NothingLost, OutputThatIsAnInputIsRefusedBeforeComputing) {
  const std::string positions = read_file(example_dir + "/positions.dat");
  const std::string distances = read_file(example_dir + "/distances.dat");
  struct Case {
    const char* what;
    support::ControlFile control;
    std::string positions_name, distances_name;
    std::string link, link_to;  // a link to make, if any
    bool hard = false;
    std::string output, input;
  };
  support::ControlFile pdb_is_positions = job_with("labels.pdb");
  pdb_is_positions.positions = "labels.pdb";
  support::ControlFile mirror_is_distances = job_with("out");
  mirror_is_distances.distances = "out_mirror.pdb";
  support::ControlFile scene_is_distances = job_with("out");
  scene_is_distances.distances = "run.pov";
  const Case cases[] = {
      {"PDB path is the positions file", pdb_is_positions, "labels.pdb", "distances.dat", "", "", false,
       "labels.pdb", "labels.pdb"},
      {"mirror is the distance file", mirror_is_distances, "positions.dat", "out_mirror.pdb", "", "", false,
       "out_mirror.pdb", "out_mirror.pdb"},
      {"scene is the distance file", scene_is_distances, "positions.dat", "run.pov", "", "", false, "run.pov",
       "run.pov"},
      {"PDB path links to the control file", job_with("out"), "positions.dat", "distances.dat", "out.pdb", "run.inp",
       false, "out.pdb", "run.inp"},
      {"scene is a hard link of the positions file", job_with("out"), "positions.dat", "distances.dat", "run.pov",
       "positions.dat", true, "run.pov", "positions.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TempDir dir;
    dir.write("run.inp", c.control.text());
    dir.write(c.positions_name, positions);
    dir.write(c.distances_name, distances);
    if (!c.link.empty()) {
      if (c.hard) {
        fs::create_hard_link(dir.path() / c.link_to, dir.path() / c.link);
      } else {
        fs::create_symlink(c.link_to, dir.path() / c.link);
      }
    }
    const std::vector<std::string> before = listing(dir);
    const std::string control = dir.read("run.inp");

    const RunResult run = run_binary(dir, {"run.inp"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.stderr, banner + "  Reading input parameters from file  run.inp ...\n"
                                   "  Reading position labels from file   " + c.positions_name + " ...\n"
                                   "  Reading distance pairs from file    " + c.distances_name + " ...\n " +
                              "\n\nERROR: Output file " + c.output + " is the input file " + c.input + "\n" +
                              fatal_line);
    EXPECT_EQ(listing(dir), before);
    EXPECT_EQ(dir.read("run.inp"), control);
    EXPECT_EQ(dir.read(c.positions_name), positions);
    EXPECT_EQ(dir.read(c.distances_name), distances);
  }
}

// Each replica checks its own files before computing: the one that cannot
// write computes and writes nothing, the others finish.
TEST(NothingLost, ReplicaThatCannotWriteStopsBeforeComputing) {
  const TempDir dir;
  write_job(dir, control_for("out"));
  fs::create_directory(dir.path() / "out_s1568_mirror.pdb");
  dir.write("out_s1568.pdb", "earlier run\n");

  const RunResult run = run_binary(dir, {"--replicas", "3", "--seed", "1567", "run.inp"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.stderr.find("  Replica with seed 1568 failed:\n\nERROR: Could not write to file "
                            "out_s1568_mirror.pdb\n" + fatal_line),
            std::string::npos)
      << run.stderr;
  EXPECT_EQ(run.stderr.find("out_s1568.pdb  ."), std::string::npos) << "announced a file it should not write";
  EXPECT_EQ(dir.read("out_s1568.pdb"), "earlier run\n");
  EXPECT_EQ(listing(dir), (std::vector<std::string>{"distances.dat", "out_s1567.pdb", "out_s1567_mirror.pdb",
                                                    "out_s1568.pdb", "out_s1568_mirror.pdb", "out_s1569.pdb",
                                                    "out_s1569_mirror.pdb", "positions.dat", "run.inp",
                                                    "run_s1567.pov", "run_s1569.pov"}));
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool address_space_limit_works = false;  // the sanitizers reserve terabytes
#else
constexpr bool address_space_limit_works = true;
#endif

// The program in `dir` with at most `bytes` of address space.
RunResult run_binary_with_memory(const TempDir& dir, const std::vector<std::string>& args, rlim_t bytes) {
  const std::string err_path = dir.file(".stderr");
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (chdir(dir.path().c_str()) != 0 || err < 0) _exit(127);
    dup2(err, 2);
    const rlimit limit{bytes, bytes};
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(127);
    std::vector<std::string> copies(args);
    std::string program = QUORLANCE_BINARY;
    std::vector<char*> argv{program.data()};
    for (auto& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  RunResult result{WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus), read_file(err_path)};
  fs::remove(err_path);
  return result;
}

const std::string out_of_memory = "\n\nERROR:  Out of memory.\n\n";

// Too little memory for the ensemble: the message, status 1, and the files
// of an earlier run as they were. With more, the run is whole; no limit
// leaves a cut file or a temporary one.
TEST(NothingLost, OutOfMemoryTouchesNoOutput) {
  if (!address_space_limit_works) GTEST_SKIP() << "an address-space limit does not work under the sanitizers";
  ASSERT_FALSE(reference().pdb.empty());
  int refused = 0;
  for (int megabytes = 8; megabytes <= 48; megabytes += 4) {
    SCOPED_TRACE(std::to_string(megabytes) + " MB");
    const TempDir dir;
    write_job(dir, control_for("out"));
    dir.write("out.pdb", "earlier run\n");
    dir.write("out_mirror.pdb", "earlier mirror\n");
    dir.write("run.pov", "earlier scene\n");
    const std::vector<std::string> before = listing(dir);
    const RunResult run = run_binary_with_memory(dir, {"run.inp"}, static_cast<rlim_t>(megabytes) << 20);
    EXPECT_EQ(listing(dir), before);
    if (run.status == 0) continue;
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.stderr.ends_with(out_of_memory)) << run.stderr;
    const bool untouched = dir.read("out.pdb") == "earlier run\n" && dir.read("out_mirror.pdb") == "earlier mirror\n" &&
                           dir.read("run.pov") == "earlier scene\n";
    refused += untouched ? 1 : 0;
    // Memory that runs out later leaves each file old or new, never cut.
    EXPECT_TRUE(dir.read("out.pdb") == "earlier run\n" || dir.read("out.pdb") == reference().pdb);
    EXPECT_TRUE(dir.read("out_mirror.pdb") == "earlier mirror\n" || dir.read("out_mirror.pdb") == reference().mirror);
  }
  EXPECT_GT(refused, 0) << "no limit was low enough to refuse the ensemble";
}

// Memory that runs out while a file is written (here at its announcement,
// once its temporary file exists) leaves that file as it was.
TEST(NothingLost, OutOfMemoryWhileWritingLeavesTheFileAsItWas) {
  ASSERT_FALSE(reference().pdb.empty());
  const TempDir dir;
  write_job(dir, control_for("out"));
  dir.write("out_mirror.pdb", "earlier mirror\n");
  std::string text;
  bool thrown = false;
  const Console console([&](std::string_view s) {
    text.append(s);
    if (!thrown && s.starts_with("  Writing Mirror Output")) {
      thrown = true;
      throw std::bad_alloc();
    }
  });
  const auto previous = fs::current_path();
  fs::current_path(dir.path());
  const char* argv[] = {"quorlance", "run.inp"};
  const int status = run_program(2, argv, console);
  fs::current_path(previous);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(text.ends_with("  Writing Mirror Output to  out_mirror.pdb  .\n" + out_of_memory)) << text;
  EXPECT_EQ(dir.read("out.pdb"), reference().pdb);
  EXPECT_EQ(dir.read("out_mirror.pdb"), "earlier mirror\n");
  EXPECT_EQ(listing(dir), (std::vector<std::string>{"distances.dat", "out.pdb", "out_mirror.pdb", "positions.dat",
                                                    "run.inp"}));
}

}  // namespace
}  // namespace quorlance::testing
