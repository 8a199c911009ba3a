// The program's process edges: closed standard descriptors, and signals
// that end it while an output is being written.
#include "driver/process.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "driver/driver.hpp"
#include "spawn.hpp"

namespace quorlance::testing {
namespace {

namespace fs = std::filesystem;

struct Outputs {
  std::string pdb, mirror, scene;
};

Outputs outputs_in(const TempDir& dir) {
  return {dir.read("protease.pdb"), dir.read("protease_mirror.pdb"), dir.read("protease.pov")};
}

// The worked example's files from an undisturbed run.
const Outputs& reference() {
  static const Outputs r = [] {
    const TempDir dir;
    copy_example(dir);
    const Spawned run = spawn_program(dir, {"protease.inp"});
    EXPECT_EQ(run.status, 0) << run.err;
    return outputs_in(dir);
  }();
  return r;
}

// A closed descriptor is opened on /dev/null before anything else: no file
// the run opens takes its number, so no console text lands in an output.
TEST(Process, ClosedStandardDescriptors) {
  ASSERT_FALSE(reference().pdb.empty());
  const std::set<int> cases[] = {{2}, {1, 2}, {0, 1, 2}, {0}, {1}};
  for (const std::set<int>& closed : cases) {
    SCOPED_TRACE(::testing::PrintToString(closed));
    const TempDir dir;
    copy_example(dir);
    const Spawned run = spawn_program(dir, {"protease.inp"}, closed);
    EXPECT_EQ(run.status, 0);
    const Outputs got = outputs_in(dir);
    EXPECT_EQ(got.pdb, reference().pdb);
    EXPECT_EQ(got.mirror, reference().mirror);
    EXPECT_EQ(got.scene, reference().scene);
    EXPECT_EQ(listing(dir), (std::vector<std::string>{"distances.dat", "positions.dat", "protease.inp", "protease.pdb",
                                                      "protease.pov", "protease_mirror.pdb"}));
  }
  // --check with nowhere to print still checks.
  const TempDir dir;
  copy_example(dir);
  EXPECT_EQ(spawn_program(dir, {"--check", "protease.inp"}, {1, 2}).status, 0);
  EXPECT_EQ(listing(dir), (std::vector<std::string>{"distances.dat", "positions.dat", "protease.inp"}));
}

const char* const announcements[] = {"  Writing Output to", "  Writing Mirror Output to", "  Writing POVRay Output"};

// True when `dir` holds a temporary file of `target` (".<target>.<tag>").
bool has_temporary_of(const TempDir& dir, const std::string& target) {
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    if (entry.path().filename().string().starts_with("." + target + ".")) return true;
  }
  return false;
}

// The program in a child process in `dir`, its signal handling as main()
// sets it up; at the announcement of output `file` (0 PDB, 1 mirror, 2
// scene), once that file's temporary file exists, the signal is raised.
// Returns the child's wait status; exit 3 means no temporary file was seen.
int run_and_signal(const TempDir& dir, int file, int signal_number, bool ignored_at_start = false) {
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    if (chdir(dir.path().c_str()) != 0) _exit(127);
    if (ignored_at_start) std::signal(signal_number, SIG_IGN);
    remove_temp_files_on_signals();
    const char* const targets[] = {"protease.pdb", "protease_mirror.pdb", "protease.pov"};
    const Console console([&](std::string_view text) {
      if (!text.starts_with(announcements[file])) return;
      if (!has_temporary_of(dir, targets[file])) _exit(3);
      raise(signal_number);
    });
    const char* argv[] = {"quorlance", "protease.inp"};
    _exit(run_program(2, argv, console, Console(), &temp_file_list()));
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  return wstatus;
}

// A signal in mid-write removes the temporary file: the file being written
// keeps its earlier bytes, those before it are complete, those after it
// untouched. SIGKILL cannot be handled, yet the target stays whole too.
TEST(Process, SignalDuringAWriteLeavesThePreviousFile) {
  ASSERT_FALSE(reference().pdb.empty());
  const std::string earlier[] = {"earlier models\n", "earlier mirror\n", "earlier scene\n"};
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
    for (int file = 0; file < 3; ++file) {
      SCOPED_TRACE(std::string(strsignal(signal_number)) + " at " + announcements[file]);
      const TempDir dir;
      copy_example(dir);
      dir.write("protease.pdb", earlier[0]);
      dir.write("protease_mirror.pdb", earlier[1]);
      dir.write("protease.pov", earlier[2]);
      const std::vector<std::string> before = listing(dir);

      const int wstatus = run_and_signal(dir, file, signal_number);
      ASSERT_TRUE(WIFSIGNALED(wstatus)) << "exit " << WEXITSTATUS(wstatus);
      EXPECT_EQ(WTERMSIG(wstatus), signal_number);
      const Outputs got = outputs_in(dir);
      EXPECT_EQ(got.pdb, file > 0 ? reference().pdb : earlier[0]);
      EXPECT_EQ(got.mirror, file > 1 ? reference().mirror : earlier[1]);
      EXPECT_EQ(got.scene, earlier[2]);
      if (signal_number != SIGKILL) {
        EXPECT_EQ(listing(dir), before);
      }
    }
  }
}

// A signal ignored when the program starts (nohup) stays ignored.
TEST(Process, IgnoredSignalStaysIgnored) {
  ASSERT_FALSE(reference().pdb.empty());
  const TempDir dir;
  copy_example(dir);
  const int wstatus = run_and_signal(dir, 0, SIGHUP, true);
  ASSERT_TRUE(WIFEXITED(wstatus));
  EXPECT_EQ(WEXITSTATUS(wstatus), 0);
  EXPECT_EQ(outputs_in(dir).pdb, reference().pdb);
}

// The list takes files from many threads at once, more than it has slots
// (a thread then waits for a slot), and the handler removes exactly the
// files listed when the signal comes.
TEST(Process, TemporaryFileListUnderThreadsAndSignal) {
  const TempDir dir;
  TempFileWatch& list = temp_file_list();
  {
    std::vector<std::jthread> threads;
    for (int t = 0; t < 200; ++t) {
      threads.emplace_back([&, t] {
        const std::string path = dir.file("t" + std::to_string(t));
        for (int k = 0; k < 50; ++k) {
          list.creating(path);
          list.gone(path);
        }
      });
    }
  }
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    remove_temp_files_on_signals();
    for (const char* name : {"a", "b", "c"}) {
      dir.write(name, "partial");
      list.creating(dir.file(name));
    }
    list.gone(dir.file("b"));
    dir.write("kept", "not listed");
    raise(SIGTERM);
    _exit(0);
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  ASSERT_TRUE(WIFSIGNALED(wstatus));
  EXPECT_EQ(WTERMSIG(wstatus), SIGTERM);
  EXPECT_EQ(listing(dir), (std::vector<std::string>{"b", "kept"}));
}

}  // namespace
}  // namespace quorlance::testing
