// Shared helpers of the tests: temporary directories, running a step or the
// whole executable with its standard error captured.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "quorlance/core/console.hpp"

namespace quorlance::testing {

// A fresh directory, removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  void write(const std::string& name, const std::string& content) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

struct RunResult {
  int status;          // exit status
  std::string stderr;  // every byte written to the standard error stream
};

// The banner every run prints first.
extern const std::string banner;

// Runs `step` with a console that collects its text; status is 0 when it
// returns and 1 when it throws Error, whose text is then appended as the
// command line prints it.
RunResult run_step(const std::function<void(const Console&)>& step);

// Runs the quorlance executable in `dir` with `args`, stdin closed.
RunResult run_binary(const TempDir& dir, const std::vector<std::string>& args);

// A whole run in this process, in `dir` as working directory.
RunResult run_program_in(const TempDir& dir, const std::vector<std::string>& args);

struct Outcome {
  int status;  // exit status, -1 when killed by a signal
  std::string out, err;
};

// Runs `binary args` (args as the shell reads them) in `dir`, stdin closed,
// its standard output and error captured.
Outcome run_command(const TempDir& dir, const std::string& binary, const std::string& args);

// Reads a whole file; empty when it does not exist.
std::string read_file(const std::string& path);

}  // namespace quorlance::testing
