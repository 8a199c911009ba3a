/*
 * Gives tests a scratch directory and several ways to run code in it with the output captured.
 * run_step and run_program_in stay in the test's own process and collect text through a Console
 * callback, while run_binary and run_command start a child whose output goes to hidden files in
 * the directory. Those files are read back and then removed, so what stays in the directory is
 * what the run itself left there.
 */
#include "test_support.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "driver/driver.hpp"
#include "quorlance/core/error.hpp"

namespace quorlance::testing {

const std::string banner =
    "\n\n     Zelvan 1.0  \n"
    "     Label positions from FRET distance restraints.\n"
    "     3D Model Creation from multiple FRET distances.\n"
    "\n\n";

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quorlance-test-XXXXXX").string();
  // mkdtemp overwrites the X's in place, so path_ is taken from pattern after the call.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // With an error_code a failed removal is dropped here; a filesystem_error leaving the destructor
  // would end the test program.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void TempDir::write(const std::string& name, const std::string& content) const {
  std::ofstream out(path_ / name, std::ios::binary);
  out << content;
}

std::string TempDir::read(const std::string& name) const { return read_file(file(name)); }

Outcome run_command(const TempDir& dir, const std::string& binary, const std::string& args) {
  const std::string command = "cd '" + dir.path().string() + "' && '" + binary + "' " + args +
                              " > .stdout 2> .stderr < /dev/null";
  const int raw = std::system(command.c_str());
  Outcome r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, dir.read(".stdout"), dir.read(".stderr")};
  std::filesystem::remove(dir.file(".stdout"));
  std::filesystem::remove(dir.file(".stderr"));
  return r;
}

bool TempDir::exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

RunResult run_step(const std::function<void(const Console&)>& step) {
  RunResult result{0, {}};
  const Console console([&](std::string_view text) { result.stderr.append(text); });
  // An exception that is not an Error passes through to the test.
  try {
    step(console);
  } catch (const Error& e) {
    result.status = 1;
    result.stderr += e.what();
  }
  return result;
}

RunResult run_binary(const TempDir& dir, const std::vector<std::string>& args) {
  const std::string err_path = dir.file(".stderr");
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // The child leaves by _exit, which skips the exit handlers and buffered output copied from the
    // parent; 127 marks a failed setup or execv.
    if (chdir(dir.path().c_str()) != 0) _exit(127);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int nul = open("/dev/null", O_RDONLY);
    if (err < 0 || nul < 0) _exit(127);
    dup2(err, 2);
    dup2(nul, 0);
    std::vector<char*> argv;
    std::string program = QUORLANCE_BINARY;
    argv.push_back(program.data());
    // execv takes writable char pointers; copies owns those bytes and is not resized once the
    // pointers are taken.
    std::vector<std::string> copies(args);
    for (auto& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  // A child killed by signal 9 gives 137, the way a shell reports it.
  RunResult result{WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus), read_file(err_path)};
  std::filesystem::remove(err_path);
  return result;
}

RunResult run_program_in(const TempDir& dir, const std::vector<std::string>& args) {
  const auto previous = std::filesystem::current_path();
  // The working directory belongs to the whole process, so it is put back after the run.
  std::filesystem::current_path(dir.path());
  std::vector<const char*> argv{"quorlance"};
  for (const auto& a : args) argv.push_back(a.c_str());
  RunResult result{0, {}};
  const Console console([&](std::string_view text) { result.stderr.append(text); });
  result.status = run_program(static_cast<int>(argv.size()), argv.data(), console);
  std::filesystem::current_path(previous);
  return result;
}

}  // namespace quorlance::testing
