// Buffered text output with printf-identical number fields, much faster than
// the C library's formatting for the hundreds of thousands of records of a
// large ensemble. Write and close errors are reported, never lost.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace quorlance {

class TextWriter {
 public:
  // Opens `path` with mode "w"; is_open() tells whether that worked.
  explicit TextWriter(const std::string& path);
  ~TextWriter();
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  bool is_open() const { return file_ != nullptr; }

  void text(std::string_view s);
  // printf "%<width>i" / "%<width>d".
  void integer(long long value, int width);
  // printf "%<width>.<precision>f".
  void fixed(double value, int precision, int width = 0);

  // Flushes and closes; false when any write or the close failed.
  bool close();

 private:
  void flush_buffer();
  void reserve(std::size_t n);

  std::FILE* file_ = nullptr;
  std::string buffer_;
  bool failed_ = false;
};

}  // namespace quorlance
