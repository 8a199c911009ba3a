/*
 * Forks and execs the program with its output streams redirected to two files in the test's
 * directory, then reads them back once the child has ended. Files take output of any length
 * without the parent having to drain them while it waits. The directory listing skips the same two
 * names, so a test sees just what the run and the test itself left there.
 */
#include "spawn.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace quorlance::testing {

namespace fs = std::filesystem;

namespace {

const char* const out_name = ".stdout";
const char* const err_name = ".stderr";

}  // namespace

Spawned spawn_program(const TempDir& dir, const std::vector<std::string>& args, const std::set<int>& closed) {
  const std::string out_path = dir.file(out_name);
  const std::string err_path = dir.file(err_name);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    if (chdir(dir.path().c_str()) != 0) _exit(127);
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    for (const int fd : {in, out, err}) close(fd);
    // Closing comes after the redirection, so the capture file exists even for a closed stream and
    // reads back empty.
    for (const int fd : closed) close(fd);
    std::string program = QUORLANCE_BINARY;
    std::vector<std::string> copies(args);
    std::vector<char*> argv{program.data()};
    for (auto& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // Reached only if execv fails; _exit keeps the child from running the test process's exit
    // handlers or flushing its copied stdio buffers.
    _exit(127);
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  // A child ended by SIGTERM (15) gives 143.
  Spawned result{WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus), read_file(out_path),
                 read_file(err_path)};
  fs::remove(out_path);
  fs::remove(err_path);
  return result;
}

std::vector<std::string> listing(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (name != out_name && name != err_name) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

void copy_example(const TempDir& dir) {
  const fs::path example = fs::path(QUORLANCE_SOURCE_DIR) / "examples" / "protease";
  for (const char* f : {"protease.inp", "positions.dat", "distances.dat"}) fs::copy(example / f, dir.path() / f);
}

}  // namespace quorlance::testing
