// A set of files replaced together: written whole before any rename, every
// previous file kept when one of them fails (before the renames or during
// them), and two writers of one set never leaving a mix of both.
#include "quorlance/output/output_set.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "test_support.hpp"

namespace quorlance::testing {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> listing(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

void write_text(const std::string& path, const std::string& content) { std::ofstream(path, std::ios::binary) << content; }

const std::vector<std::string> names = {"s_models.tsv", "s_pairs.tsv", "s_report.json", "s_funnel.svg"};

std::vector<std::pair<std::string, std::string>> set_of(const TempDir& dir, const std::string& run) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const std::string& n : names) files.emplace_back(dir.file(n), run + " " + n + "\n" + std::string(5000, 'x'));
  return files;
}

// Counts the files the watch is told of, and the frame of the renames.
class CountingWatch final : public TempFileWatch {
 public:
  void creating(const std::string& path) override {
    const std::lock_guard lock(mutex_);
    live_.insert(path);
    ++created_;
  }
  void gone(const std::string& path) override {
    const std::lock_guard lock(mutex_);
    EXPECT_EQ(live_.erase(path), 1u) << path;
  }
  void renames_begin() override { ++begun_; }
  void renames_end() override { ++ended_; }
  std::set<std::string> live_;
  int created_ = 0, begun_ = 0, ended_ = 0;
  std::mutex mutex_;
};

TEST(OutputSet, WritesEveryFileAndLeavesNothingElse) {
  const TempDir dir;
  CountingWatch watch;
  int steps = 0;
  const auto files = set_of(dir, "new");
  ASSERT_FALSE(write_output_set(files, &watch, [&] { ++steps; }));
  for (const auto& [path, content] : files) EXPECT_EQ(read_file(path), content);
  EXPECT_EQ(listing(dir), (std::vector<std::string>{"s_funnel.svg", "s_models.tsv", "s_pairs.tsv", "s_report.json"}));
  EXPECT_EQ(steps, 8);  // four written, four renamed
  EXPECT_TRUE(watch.live_.empty());
  EXPECT_EQ(watch.begun_, 1);
  EXPECT_EQ(watch.ended_, 1);
}

// A streamed file of the set (too large for memory) is written piece by
// piece and put in place with the others; one that cannot be written (a
// link to a device that takes no byte) is told to stop, and fails the set
// before any rename.
TEST(OutputSet, StreamedFilesJoinTheSet) {
  const TempDir dir;
  CountingWatch watch;
  auto pieces = [](int count, int& handed) {
    return [count, &handed](const std::function<bool(const std::string&)>& write) {
      for (int k = 0; k < count; ++k, ++handed) {
        if (!write("piece " + std::to_string(k) + "\n" + std::string(70000, 'y'))) return;
      }
    };
  };
  int handed = 0;
  const auto files = set_of(dir, "new");
  ASSERT_FALSE(write_output_set(files, {{dir.file("s_good.pdb"), pieces(20, handed)}}, &watch));
  EXPECT_EQ(handed, 20);
  std::string expected;
  for (int k = 0; k < 20; ++k) expected += "piece " + std::to_string(k) + "\n" + std::string(70000, 'y');
  EXPECT_EQ(read_file(dir.file("s_good.pdb")), expected);
  for (const auto& [path, content] : files) EXPECT_EQ(read_file(path), content);
  EXPECT_TRUE(watch.live_.empty());

  fs::create_symlink("/dev/full", dir.path() / "s_full.pdb");
  const auto before = listing(dir);
  handed = 0;
  const auto failure = write_output_set(set_of(dir, "newer"), {{dir.file("s_full.pdb"), pieces(20, handed)}}, &watch);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->path, dir.file("s_full.pdb"));
  EXPECT_EQ(failure->error, ENOSPC);
  EXPECT_EQ(handed, 0);  // told to stop at the first piece
  EXPECT_EQ(listing(dir), before);
  for (const auto& [path, content] : files) EXPECT_EQ(read_file(path), content);
  EXPECT_TRUE(watch.live_.empty());
}

// A folder in the way of one file, or a link to a device that takes no
// byte: the set fails before any rename, with the reason, and every file
// keeps its previous bytes.
TEST(OutputSet, AFileThatCannotBeWrittenLeavesEveryPreviousFile) {
  for (const bool device : {false, true}) {
    for (std::size_t k = 0; k < names.size(); ++k) {
      SCOPED_TRACE((device ? "/dev/full at " : "directory at ") + names[k]);
      const TempDir dir;
      for (const auto& [path, content] : set_of(dir, "old")) {
        if (path != dir.file(names[k])) write_text(path, content);
      }
      if (device) {
        fs::create_symlink("/dev/full", dir.path() / names[k]);
      } else {
        fs::create_directory(dir.path() / names[k]);
      }
      const auto before = listing(dir);
      CountingWatch watch;
      const auto failure = write_output_set(set_of(dir, "new"), &watch);
      ASSERT_TRUE(failure);
      EXPECT_EQ(failure->path, dir.file(names[k]));
      EXPECT_EQ(failure->error, device ? ENOSPC : EISDIR);
      EXPECT_EQ(listing(dir), before);
      for (const auto& [path, content] : set_of(dir, "old")) {
        if (path != dir.file(names[k])) {
          EXPECT_EQ(read_file(path), content) << path;
        }
      }
      EXPECT_TRUE(watch.live_.empty());
      EXPECT_EQ(watch.begun_, 0);
    }
  }
}

// A folder that takes the place of a file after every file was written (it
// could appear at any moment): its rename fails, and the renames before it
// are undone, so that every other file has its previous bytes again, and a
// file that did not exist before is gone again.
TEST(OutputSet, ARenameThatFailsUndoesTheOnesBefore) {
  for (std::size_t k = 1; k < names.size(); ++k) {
    SCOPED_TRACE("directory appears at " + names[k]);
    const TempDir dir;
    const auto old_files = set_of(dir, "old");
    // The first file is new, the others replace earlier ones.
    for (std::size_t i = 1; i < names.size(); ++i) write_text(old_files[i].first, old_files[i].second);
    int steps = 0;
    CountingWatch watch;
    const auto failure = write_output_set(set_of(dir, "new"), &watch, [&] {
      if (++steps != static_cast<int>(names.size())) return;
      fs::remove(dir.path() / names[k]);
      fs::create_directory(dir.path() / names[k]);
    });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->path, dir.file(names[k]));
    EXPECT_EQ(failure->error, EISDIR);
    EXPECT_FALSE(fs::exists(old_files[0].first));
    for (std::size_t i = 1; i < names.size(); ++i) {
      if (i != k) {
        EXPECT_EQ(read_file(old_files[i].first), old_files[i].second) << names[i];
      }
    }
    std::vector<std::string> expected(names.begin() + 1, names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listing(dir), expected);
    EXPECT_TRUE(watch.live_.empty());
    EXPECT_EQ(watch.ended_, 1);
  }
}

// Two writers of one set at once, each pausing between its renames: the
// lock on the folder puts one whole set after the other, never a mix.
TEST(OutputSet, TwoWritersOfOneSetNeverMix) {
  const TempDir dir;
  for (int round = 0; round < 20; ++round) {
    auto writer = [&](const char* run, unsigned seed) {
      std::minstd_rand random(seed);
      auto pause = [&] { std::this_thread::sleep_for(std::chrono::microseconds(random() % 1000)); };
      EXPECT_FALSE(write_output_set(set_of(dir, run), nullptr, pause));
    };
    std::thread a(writer, "a", 2 * round + 1);
    std::thread b(writer, "b", 2 * round + 2);
    a.join();
    b.join();
    const std::string first = read_file(dir.file(names[0])).substr(0, 1);
    for (const std::string& n : names) ASSERT_EQ(read_file(dir.file(n)).substr(0, 1), first) << "round " << round;
    ASSERT_EQ(listing(dir).size(), names.size());
  }
}

}  // namespace
}  // namespace quorlance::testing
