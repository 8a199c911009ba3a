// A run is a value: jobs in one process, one after another or on threads at
// once, give the bytes of the reference runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "quorlance/core/error.hpp"
#include "quorlance/run/job.hpp"
#include "test_support.hpp"

namespace quorlance::testing {
namespace {

namespace fs = std::filesystem;

const fs::path golden_dir = fs::path(QUORLANCE_SOURCE_DIR) / "tests" / "golden";

struct Case {
  std::string name;
  fs::path dir;       // a copy of the case's input/
  std::string control;  // file name of the control file
};

// The case's input copied into `root`/name. Control files name their input
// and output files relative to the working directory, which threads share;
// so the copy's control file gets `dir`/ in front of its three paths, and
// the console text is compared with that prefix taken out again.
Case prepare(const TempDir& root, const std::string& name) {
  Case c{name, root.path() / name, {}};
  fs::copy(golden_dir / name / "input", c.dir, fs::copy_options::recursive);
  std::ifstream args(golden_dir / name / "args");
  args >> c.control;
  const fs::path control = c.dir / c.control;
  std::string text = read_file(control.string());
  std::istringstream lines(text);
  std::string out;
  std::string line;
  int paths_left = 3;
  while (std::getline(lines, line)) {
    if (paths_left > 0 && !line.starts_with("#")) {
      line = c.dir.string() + "/" + line;
      --paths_left;
    }
    out += line + "\n";
  }
  if (!text.ends_with("\n")) out.pop_back();
  std::ofstream(control, std::ios::binary) << out;
  return c;
}

// The whole run of `c` as the command line makes it, its console text
// collected with the directory prefix removed.
std::string run_case(const Case& c, RunOptions options = {}) {
  std::string text;
  const Console console([&](std::string_view s) { text.append(s); });
  try {
    Job job(read_job((c.dir / c.control).string(), console), default_seed, options);
    job.compute(console);
    job.write_outputs(console);
    console.write("\n");
  } catch (const Error& e) {
    console.write(e.what());
  }
  const std::string prefix = c.dir.string() + "/";
  for (auto at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at)) text.erase(at, prefix.size());
  return text;
}

// Every expected file of the case, console text after the banner included.
void expect_reference_bytes(const Case& c, const std::string& console_text) {
  for (const auto& entry : fs::directory_iterator(golden_dir / c.name / "expected")) {
    const std::string file = entry.path().filename().string();
    if (file == "exit.txt") continue;
    const std::string expected = read_file(entry.path().string());
    if (file == "stderr.txt") {
      EXPECT_EQ(banner + console_text, expected) << c.name << ": console text";
    } else {
      EXPECT_TRUE(read_file((c.dir / file).string()) == expected) << c.name << ": " << file;
    }
  }
}

std::vector<std::string> case_names() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(golden_dir)) {
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The first with its random stream on a thread of its own, the second
// without.
TEST(Jobs, TwoRunsInOneProcessGiveTheSameBytes) {
  const TempDir root;
  const Case first = prepare(root, "protease_all_switches");
  expect_reference_bytes(first, run_case(first, {StreamThread::on}));
  fs::remove_all(first.dir);
  const Case second = prepare(root, "protease_all_switches");
  expect_reference_bytes(second, run_case(second, {StreamThread::off}));
}

void run_every_case_at_once(RunOptions options) {
  const TempDir root;
  std::vector<Case> cases;
  for (const std::string& name : case_names()) cases.push_back(prepare(root, name));
  ASSERT_GE(cases.size(), 8u);
  std::vector<std::string> texts(cases.size());
  {
    std::vector<std::jthread> threads;
    for (std::size_t i = 0; i < cases.size(); ++i) {
      threads.emplace_back([&, i] { texts[i] = run_case(cases[i], options); });
    }
  }
  for (std::size_t i = 0; i < cases.size(); ++i) expect_reference_bytes(cases[i], texts[i]);
}

TEST(Jobs, EveryReferenceRunOnItsOwnThreadAtOnce) { run_every_case_at_once({StreamThread::off}); }

// The same with a stream thread for each, twice as many threads as jobs.
TEST(Jobs, EveryReferenceRunWithItsStreamThreadAtOnce) { run_every_case_at_once({StreamThread::on}); }

// The cancel check stops a run at the poll that asks, before anything is
// written, and with it the run's stream thread.
TEST(Jobs, CancelStopsTheRunAtTheNextPoll) {
  for (const StreamThread stream : {StreamThread::off, StreamThread::on}) {
    const TempDir root;
    const Case c = prepare(root, "protease_all_switches");
    int polls = 0;
    const Console console({}, [&] { return ++polls == 20; });
    Job job(read_job((c.dir / c.control).string(), console), default_seed, {stream});
    EXPECT_THROW(job.compute(console), Cancelled);
    EXPECT_EQ(polls, 20);
    EXPECT_FALSE(job.random().streaming());
    EXPECT_FALSE(fs::exists(c.dir / "small_fluct.pdb"));
  }
}

}  // namespace
}  // namespace quorlance::testing
