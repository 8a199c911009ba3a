// quorlance-av's process edges, as quorlance-report's: a signal in mid-write
// leaves no temporary file and never half a set of files.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "test_support.hpp"

namespace {

namespace fs = std::filesystem;
using quorlance::testing::TempDir;

struct Outcome {
  int status;  // exit status, or 128 + the signal that ended it
  std::string out, err;
};

// quorlance-av in `dir` as a child process, standard input on /dev/null;
// `pause_ms`: its test-only pause after each file and rename.
class Child {
 public:
  Child(const TempDir& dir, const std::vector<std::string>& args, const char* pause_ms = nullptr)
      : out_(dir.file(".stdout")), err_(dir.file(".stderr")) {
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ > 0) return;
    if (chdir(dir.path().c_str()) != 0) _exit(127);
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    for (const int fd : {in, out, err}) close(fd);
    if (pause_ms) setenv("QUORLANCE_AV_TEST_PAUSE_MS", pause_ms, 1);
    std::vector<std::string> copies(args);
    std::string program = AV_BINARY;
    std::vector<char*> argv{program.data()};
    for (auto& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  ~Child() {
    if (!waited_) (void)wait();
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid() const { return pid_; }
  Outcome wait() {
    int wstatus = 0;
    waitpid(pid_, &wstatus, 0);
    waited_ = true;
    Outcome r{WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus), quorlance::testing::read_file(out_),
              quorlance::testing::read_file(err_)};
    fs::remove(out_);
    fs::remove(err_);
    return r;
  }

 private:
  std::string out_, err_;
  pid_t pid_ = -1;
  bool waited_ = false;
};

// Every file in `dir` but the captured streams, with its bytes.
std::map<std::string, std::string> snapshot(const TempDir& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(dir.path())) {
    const std::string name = e.path().filename().string();
    if (name == ".stdout" || name == ".stderr") continue;
    files[name] = quorlance::testing::read_file(e.path().string());
  }
  return files;
}

// The temporary files of prefix "out" are ".out_<suffix>.<letters>".
bool has_temporary(const TempDir& dir) {
  for (const auto& e : fs::directory_iterator(dir.path())) {
    if (e.path().filename().string().starts_with(".out_")) return true;
  }
  return false;
}

// Two sites of ubiquitin (Lys6 at CB, Gly10 at CA), their pair and their
// clouds on a grid of `spacing`: three files.
void sites(const TempDir& dir) {
  fs::copy_file(std::string(QUORLANCE_SOURCE_DIR) + "/examples/ubiquitin/1ubq.pdb", dir.file("1ubq.pdb"));
  dir.write("sites.tsv", "6 A 6\n10 A 10\n");
}
std::vector<std::string> args(const char* spacing = "1") {
  return {"1ubq.pdb", "sites.tsv", "--r0", "52", "--clouds", "xyz", "--spacing", spacing, "--out", "out"};
}
const std::vector<std::string> outputs = {"out_av.tsv", "out_pairs.tsv", "out_clouds.xyz"};

// SIGINT while the files are written, held open by the test-only pause:
// while they go to their temporary files, the earlier set stays whole;
// during the renames the signal waits for their end, and the new set is
// whole. Either way no temporary file stays, and the command ends by the
// signal.
TEST(AvProcess, SigintDuringTheWriteLeavesOneWholeSet) {
  const TempDir fresh;
  sites(fresh);
  ASSERT_EQ(Child(fresh, args()).wait().status, 0);
  for (const bool during_renames : {false, true}) {
    SCOPED_TRACE(during_renames ? "during the renames" : "while the temporary files are written");
    const TempDir dir;
    sites(dir);
    ASSERT_EQ(Child(dir, args("1.1")).wait().status, 0);  // other bytes
    const auto earlier = snapshot(dir);
    ASSERT_NE(earlier.at(outputs[0]), fresh.read(outputs[0]));
    Child av(dir, args(), "150");
    bool sent = false;
    for (int k = 0; k < 5000 && !sent; ++k) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      const bool renamed = dir.read(outputs[0]) != earlier.at(outputs[0]);
      if (during_renames ? renamed : has_temporary(dir)) {
        ASSERT_FALSE(!during_renames && renamed) << "renamed before the signal";
        kill(av.pid(), SIGINT);
        sent = true;
      }
    }
    ASSERT_TRUE(sent) << "the moment never came";
    const Outcome r = av.wait();
    EXPECT_EQ(r.status, 128 + SIGINT) << r.err;
    EXPECT_FALSE(has_temporary(dir));
    const auto now = snapshot(dir);
    EXPECT_EQ(now.size(), earlier.size());
    for (const std::string& name : outputs) {
      EXPECT_TRUE(now.at(name) == (during_renames ? fresh.read(name) : earlier.at(name))) << name;
    }
  }
}

}  // namespace
