// How quorlance-report writes its files: never through a name someone else
// could have planted, every file of a report replaced together or none, and
// never over one of its own inputs.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "test_support.hpp"

namespace {

namespace fs = std::filesystem;
using quorlance::testing::TempDir;

struct Outcome {
  int status;  // exit status, or 128 + the signal that ended it
  std::string out, err;
};

// quorlance-report (or the program) as a child process in `dir`. The child
// waits after fork until release(), so that the test knows its process id
// before it runs.
class Child {
 public:
  Child(const TempDir& dir, const std::string& binary, const std::vector<std::string>& args,
        const std::vector<std::pair<std::string, std::string>>& environment = {})
      : dir_(dir), out_(dir.file(".stdout" + std::to_string(serial_))), err_(dir.file(".stderr" + std::to_string(serial_))) {
    ++serial_;
    if (pipe(gate_) != 0) throw std::runtime_error("pipe failed");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      close(gate_[1]);
      char go = 0;
      if (read(gate_[0], &go, 1) != 1) _exit(126);
      if (chdir(dir.path().c_str()) != 0) _exit(127);
      const int in = open("/dev/null", O_RDONLY);
      const int out = open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err = open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (in < 0 || out < 0 || err < 0) _exit(127);
      dup2(in, 0);
      dup2(out, 1);
      dup2(err, 2);
      for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
      std::vector<std::string> copies(args);
      std::string program = binary;
      std::vector<char*> argv{program.data()};
      for (auto& a : copies) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    close(gate_[0]);
  }
  ~Child() {
    if (gate_[1] >= 0) close(gate_[1]);
    if (!waited_) (void)wait();
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid() const { return pid_; }
  void release() {
    const char go = 1;
    if (write(gate_[1], &go, 1) != 1) throw std::runtime_error("cannot release the child");
    close(gate_[1]);
    gate_[1] = -1;
  }
  Outcome wait() {
    if (gate_[1] >= 0) release();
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
  static inline int serial_ = 0;
  const TempDir& dir_;
  std::string out_, err_;
  int gate_[2] = {-1, -1};
  pid_t pid_ = -1;
  bool waited_ = false;
};

Outcome run(const TempDir& dir, const std::string& binary, const std::vector<std::string>& args) {
  return Child(dir, binary, args).wait();
}

// The worked example and its ensemble in `dir`.
void worked_example(const TempDir& dir) {
  for (const char* f : {"protease.inp", "positions.dat", "distances.dat"}) {
    fs::copy_file(std::string(QUORLANCE_SOURCE_DIR) + "/examples/protease/" + f, dir.file(f));
  }
  const Outcome made = run(dir, PROGRAM_BINARY, {"protease.inp"});
  ASSERT_EQ(made.status, 0) << made.err;
}

// Every file a report with --view and --suggest writes for prefix S.
std::vector<std::string> report_files(const std::string& prefix) {
  std::vector<std::string> names;
  for (const char* suffix : {"_models.tsv", "_pairs.tsv", "_clusters.tsv", "_labels.tsv", "_report.json",
                             "_placed.pdb", "_funnel.svg", "_labels.svg", "_view.html", "_suggest.tsv"}) {
    names.push_back(prefix + suffix);
  }
  return names;
}

const std::vector<std::string> full_report = {"--view", "--suggest", "2", "protease.inp"};

// A user who may write the output folder plants links under the names of
// the temporary files, to a file only root may read; root runs the report.
// The file keeps its bytes and mode, the links stay links, and the outputs
// are the report's. The names of the temporary files cannot be foreseen:
// links in the old form (the target's name, ".tmp" and the process id) and
// a few hundred guesses in the present form (".<target>.<six letters>")
// stand for an attacker's plants.
TEST(ReportOutputs, PlantedLinksAreNeverFollowed) {
  const TempDir dir;
  worked_example(dir);
  dir.write("secret", "root only\n");
  fs::permissions(dir.file("secret"), fs::perms::owner_read | fs::perms::owner_write);
  Child report(dir, REPORT_BINARY, full_report);
  std::mt19937 random(19);
  const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::set<std::string> planted;
  for (const std::string& name : report_files("protease")) {
    planted.insert(name + ".tmp" + std::to_string(report.pid()));
    for (int k = 0; k < 30; ++k) {
      std::string tag;
      for (int i = 0; i < 6; ++i) tag += letters[random() % 62];
      planted.insert("." + name + "." + tag);
    }
  }
  for (const std::string& p : planted) fs::create_symlink("secret", dir.path() / p);
  const Outcome r = report.wait();
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dir.read("secret"), "root only\n");
  EXPECT_EQ(fs::status(dir.file("secret")).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  for (const std::string& p : planted) {
    ASSERT_TRUE(fs::is_symlink(dir.path() / p)) << p;
    EXPECT_EQ(fs::read_symlink(dir.path() / p), "secret");
  }
  for (const std::string& name : report_files("protease")) {
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.path() / name))) << name;
  }
  EXPECT_EQ(dir.read("protease_models.tsv").substr(0, 6), "model\t");
}

}  // namespace
