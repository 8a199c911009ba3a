// Buffered text output with printf-identical number fields, much faster than
// the C library's formatting for the hundreds of thousands of records of a
// large ensemble. The file is an OutputFile: it replaces its target only when
// every byte was written and the file closed without error. Write and close
// errors are reported, never lost.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

#include "quorlance/output/output_file.hpp"

namespace quorlance {

class TextWriter {
 public:
  // Opens `path` as an OutputFile; is_open() tells whether that worked.
  explicit TextWriter(const std::string& path, TempFileWatch* watch = nullptr)
      : TextWriter(path, watch, std::numeric_limits<std::size_t>::max()) {}
  // The same, failing like a full disk once `byte_limit` bytes are written
  // (for tests of a write that breaks off part-way).
  TextWriter(const std::string& path, TempFileWatch* watch, std::size_t byte_limit);
  // Without close(), the target keeps what it had.
  ~TextWriter() = default;
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  bool is_open() const { return file_.is_open(); }

  void text(std::string_view s);
  // printf "%<width>i" / "%<width>d".
  void integer(long long value, int width);
  // printf "%<width>.<precision>f".
  void fixed(double value, int precision, int width = 0);

  // Flushes, closes and puts the file in place; false when any write, the
  // close or the rename failed (the target then keeps what it had).
  bool close();

 private:
  void flush_buffer();
  void reserve(std::size_t n);

  OutputFile file_;
  std::string buffer_;
  std::size_t room_;  // bytes the file still takes
  bool failed_ = false;
};

}  // namespace quorlance
