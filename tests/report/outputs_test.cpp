// How quorlance-report writes its files: never through a name someone else
// could have planted, every file of a report replaced together or none, and
// never over one of its own inputs.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <thread>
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

// The names in `dir`, the capture files of Child left out.
std::set<std::string> listing(const TempDir& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir.path())) {
    const std::string name = e.path().filename().string();
    if (!name.starts_with(".stdout") && !name.starts_with(".stderr")) names.insert(name);
  }
  return names;
}

// Every file of `dir` (links as the text of the link), below folders too.
std::map<std::string, std::string> snapshot(const TempDir& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir.path())) {
    const std::string name = fs::relative(e.path(), dir.path()).string();
    if (name.starts_with(".stdout") || name.starts_with(".stderr")) continue;
    if (fs::is_symlink(e.symlink_status())) {
      files[name] = "-> " + fs::read_symlink(e.path()).string();
    } else if (fs::is_regular_file(e.symlink_status())) {
      files[name] = quorlance::testing::read_file(e.path().string());
    } else {
      files[name] = "(folder)";
    }
  }
  return files;
}

const char* const structure_text =
    "ATOM      1  CA  ALA A   1      11.104  13.207   2.100  1.00 10.00           C\nEND\n";

// An output that is an input, by its path, through a link or as a hard
// link: refused before anything is computed, every file as it was.
TEST(ReportOutputs, AnOutputThatIsAnInputIsRefused) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string output, input;  // the message names them
    std::string link;           // output made a link to input: "" none, "soft", "hard"
  };
  const Case cases[] = {
      {"the ensemble by its path", {"protease.inp", "run_placed.pdb", "--out", "run"}, "run_placed.pdb",
       "run_placed.pdb", ""},
      {"the ensemble through a link", {"protease.inp", "--out", "x"}, "x_models.tsv", "protease.pdb", "soft"},
      {"the ensemble as a hard link", {"protease.inp", "--out", "x"}, "x_funnel.svg", "protease.pdb", "hard"},
      {"the structure by its path", {"--view", "--structure", "u_placed.pdb", "protease.inp", "--out", "u"},
       "u_placed.pdb", "u_placed.pdb", ""},
      {"the structure through a link", {"--view", "--structure", "s.pdb", "protease.inp", "--out", "x"},
       "x_view.html", "s.pdb", "soft"},
      {"the control file", {"protease.inp", "--out", "x"}, "x_report.json", "protease.inp", "hard"},
      {"the positions file", {"protease.inp", "--out", "x"}, "x_labels.tsv", "positions.dat", "soft"},
      {"the distance file", {"protease.inp", "--out", "x", "--suggest", "2"}, "x_suggest.tsv", "distances.dat",
       "hard"},
      {"the anchors file", {"protease.inp", "--anchors", "anchors.tsv", "--out", "x"}, "x_clusters.tsv",
       "anchors.tsv", "soft"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TempDir dir;
    worked_example(dir);
    fs::copy_file(dir.file("protease.pdb"), dir.file("run_placed.pdb"));
    dir.write("u_placed.pdb", structure_text);
    dir.write("s.pdb", structure_text);
    dir.write("anchors.tsv", "label\tx\ty\tz\n4\t1.0\t2.0\t3.0\n");
    if (c.link == "soft") fs::create_symlink(c.input, dir.path() / c.output);
    if (c.link == "hard") fs::create_hard_link(dir.path() / c.input, dir.path() / c.output);
    const auto before = snapshot(dir);
    const Outcome r = run(dir, REPORT_BINARY, c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.ends_with(" quorlance-report: cannot write " + c.output + ": it is the input file " + c.input +
                                "\n"))
        << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(snapshot(dir), before);
  }
}

// An earlier report, then one with another cutoff that cannot write one of
// its files (a folder in the way, or a link to a device that takes no
// byte): it fails with the reason, and every earlier file keeps its bytes.
TEST(ReportOutputs, AFileThatCannotBeWrittenLeavesTheEarlierReport) {
  const TempDir dir;
  worked_example(dir);
  ASSERT_EQ(run(dir, REPORT_BINARY, full_report).status, 0);
  const auto names = report_files("protease");
  const auto earlier = snapshot(dir);
  struct Case {
    std::string name;
    bool device;
    const char* reason;
  };
  const Case cases[] = {{names[0], false, "Is a directory"},
                        {names[4], false, "Is a directory"},
                        {names[9], false, "Is a directory"},
                        {names[6], true, "No space left on device"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::rename(dir.path() / c.name, dir.path() / "kept");
    if (c.device) {
      fs::create_symlink("/dev/full", dir.path() / c.name);
    } else {
      fs::create_directory(dir.path() / c.name);
    }
    const auto before = snapshot(dir);
    std::vector<std::string> args = full_report;
    args.insert(args.end(), {"--cutoff", "2"});
    const Outcome r = run(dir, REPORT_BINARY, args);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.ends_with(" quorlance-report: cannot write " + c.name + ": " + c.reason + "\n")) << r.err;
    EXPECT_EQ(snapshot(dir), before);
    fs::remove(dir.path() / c.name);
    fs::rename(dir.path() / "kept", dir.path() / c.name);
  }
  EXPECT_EQ(snapshot(dir), earlier);
}

// A replaced file keeps its mode and owner, a linked one its link.
TEST(ReportOutputs, LinksModesAndOwnersAreKept) {
  const TempDir dir;
  worked_example(dir);
  fs::create_directory(dir.path() / "store");
  dir.write("store/pairs.tsv", "earlier\n");
  fs::create_symlink("store/pairs.tsv", dir.path() / "protease_pairs.tsv");
  dir.write("protease_models.tsv", "earlier\n");
  fs::permissions(dir.file("protease_models.tsv"), fs::perms(0640));
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(dir.file("protease_models.tsv").c_str(), 65534, 65534), 0);
  }
  const Outcome r = run(dir, REPORT_BINARY, {"protease.inp"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::is_symlink(dir.path() / "protease_pairs.tsv"));
  EXPECT_EQ(dir.read("store/pairs.tsv").substr(0, 5), "pair\t");
  struct stat st {};
  ASSERT_EQ(stat(dir.file("protease_models.tsv").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
  }
  EXPECT_EQ(dir.read("protease_models.tsv").substr(0, 6), "model\t");
}

bool has_temporary(const TempDir& dir) {
  for (const std::string& name : listing(dir)) {
    if (name.starts_with(".protease_")) return true;
  }
  return false;
}

// The JSON file holds timings; the other files are the same bytes for the
// same inputs and names.
std::string cutoff_in(const std::string& json) {
  const auto at = json.find("\"cutoff_A\":");
  return at == std::string::npos ? "" : json.substr(at, json.find(',', at) - at);
}

// SIGINT while the set is written, held open by the test-only pause: while
// the files are written to their temporary files, the earlier report stays
// whole; during the renames, the signal waits for their end, and the new
// report is whole. Either way no temporary file stays, and the report ends
// by the signal.
TEST(ReportOutputs, SigintDuringTheWriteLeavesOneWholeReport) {
  const auto names = report_files("protease");
  const TempDir fresh;
  worked_example(fresh);
  ASSERT_EQ(run(fresh, REPORT_BINARY, full_report).status, 0);
  for (const bool during_renames : {false, true}) {
    SCOPED_TRACE(during_renames ? "during the renames" : "while the temporary files are written");
    const TempDir dir;
    worked_example(dir);
    std::vector<std::string> args = full_report;
    args.insert(args.end(), {"--cutoff", "2"});
    ASSERT_EQ(run(dir, REPORT_BINARY, args).status, 0);
    const auto earlier = snapshot(dir);
    Child report(dir, REPORT_BINARY, full_report, {{"QUORLANCE_REPORT_TEST_PAUSE_MS", "150"}});
    report.release();
    bool sent = false;
    for (int k = 0; k < 2000 && !sent; ++k) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      const bool renamed = dir.read(names[0]) != earlier.at(names[0]);
      if (during_renames ? renamed : has_temporary(dir)) {
        ASSERT_FALSE(!during_renames && renamed) << "renamed before the signal";
        kill(report.pid(), SIGINT);
        sent = true;
      }
    }
    ASSERT_TRUE(sent) << "the moment never came";
    const Outcome r = report.wait();
    EXPECT_EQ(r.status, 128 + SIGINT) << r.err;
    EXPECT_FALSE(has_temporary(dir));
    const auto now = snapshot(dir);
    for (const std::string& name : names) {
      if (!during_renames) {
        EXPECT_EQ(now.at(name), earlier.at(name)) << name;
      } else if (name.ends_with(".json")) {
        EXPECT_EQ(cutoff_in(now.at(name)), cutoff_in(fresh.read(name))) << name;
      } else {
        EXPECT_EQ(now.at(name), fresh.read(name)) << name;
      }
    }
    EXPECT_EQ(now.size(), earlier.size());
  }
}

// Two reports with different cutoffs into one prefix at once, round after
// round: the folder always holds the files of one of them, never a mix.
// QUORLANCE_TEST_ROUNDS sets the number of rounds (20).
TEST(ReportOutputs, TwoReportsAtOnceLeaveOneWholeReport) {
  const char* rounds_text = std::getenv("QUORLANCE_TEST_ROUNDS");
  const int rounds = rounds_text != nullptr ? std::atoi(rounds_text) : 20;
  const std::vector<std::string> a_args = {"protease.inp", "--cutoff", "1"};
  const std::vector<std::string> b_args = {"protease.inp", "--cutoff", "8"};
  std::map<std::string, std::string> reference[2];
  for (int k = 0; k < 2; ++k) {
    const TempDir alone;
    worked_example(alone);
    ASSERT_EQ(run(alone, REPORT_BINARY, k == 0 ? a_args : b_args).status, 0);
    reference[k] = snapshot(alone);
  }
  const auto names = report_files("protease");
  const std::vector<std::string> written(names.begin(), names.begin() + 8);
  ASSERT_NE(reference[0].at(names[0]), reference[1].at(names[0]));
  const TempDir dir;
  worked_example(dir);
  int a_last = 0;
  for (int round = 0; round < rounds; ++round) {
    Child a(dir, REPORT_BINARY, a_args);
    Child b(dir, REPORT_BINARY, b_args);
    a.release();
    b.release();
    ASSERT_EQ(a.wait().status, 0);
    ASSERT_EQ(b.wait().status, 0);
    const auto now = snapshot(dir);
    bool from[2] = {true, true};
    for (const std::string& name : written) {
      for (int k = 0; k < 2; ++k) {
        from[k] = from[k] && (name.ends_with(".json") ? cutoff_in(now.at(name)) == cutoff_in(reference[k].at(name))
                                                      : now.at(name) == reference[k].at(name));
      }
    }
    ASSERT_TRUE(from[0] || from[1]) << "round " << round << ": a mix of both reports";
    ASSERT_FALSE(has_temporary(dir));
    a_last += from[0] ? 1 : 0;
  }
  std::printf("%d rounds, the first report's files left in %d\n", rounds, a_last);
}

}  // namespace
