/*
 * Gives the fuzz targets a place to put their bytes, a guarded way to run a step, and checks that
 * abort. A target writes its input to a scratch file, runs the reader through run_guarded, and
 * tests the result with require. The scratch directory and the console are function-local statics,
 * made at first use and shared by later inputs, so a file name used again is overwritten.
 */
#include "fuzz_support.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "quorlance/core/error.hpp"

namespace quorlance::fuzzing {

namespace {

std::string make_scratch_dir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quorlance-fuzz-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so it needs the string's own writable buffer.
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    std::abort();
  }
  return pattern;
}

struct Scratch {
  std::string path = make_scratch_dir();
  ~Scratch() {
    std::error_code ignored;
    // The error_code overload reports failure without throwing, which would end the process from a
    // destructor. An abort skips this cleanup and leaves the directory behind.
    std::filesystem::remove_all(path, ignored);
  }
};

}  // namespace

const std::string& scratch_dir() {
  static const Scratch scratch;
  return scratch.path;
}

std::string scratch_file(const std::string& name) { return scratch_dir() + "/" + name; }

void write_bytes(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  // fclose is tested too, because buffered bytes may fail to reach the disk only then.
  if (f == nullptr || (size > 0 && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0) {
    std::perror(path.c_str());
    std::abort();
  }
}

const Console& quiet_console() {
  static const Console console([](std::string_view) {});
  return console;
}

int run_guarded(const std::function<void()>& step) {
  try {
    step();
  } catch (const Error& error) {
    // The what() text must not be empty; a failed check aborts here rather than returning 1.
    require(std::strlen(error.what()) > 0, "a failure without a message");
    return 1;
  }
  return 0;
}

void require(bool condition, const char* what) {
  if (condition) return;
  // stderr may be discarded while fuzzing; say it on the original stream too.
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

void check_early_end(const std::optional<EarlyEnd>& early, const std::uint8_t* data, std::size_t size) {
  if (!early) return;
  // Starts at 1 to count the text after the last newline: "a\nb" has two lines, and an empty file
  // has one.
  std::size_t lines = 1;
  for (std::size_t i = 0; i < size; ++i) lines += data[i] == '\n';
  const InputWarning& w = early->warning;
  require(w.line >= 1 && static_cast<std::size_t>(w.line) <= lines, "early end on no line of the file");
  require(!w.text.empty() && w.text.find('\n') == std::string::npos, "early end warning text");
  require(!early->said_by_run || w.text.starts_with("decimal comma"), "a run says an early end other than a comma");
}

}  // namespace quorlance::fuzzing
