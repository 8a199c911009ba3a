// Input files read with a bound on their size: a regular file larger than
// the bound is refused by its size before any byte is read, and anything
// else (a pipe, a device such as /dev/zero) is read only up to the bound.
// A NUL byte ends the reading too: none of these inputs is binary.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quorlance::report {

// 1 GiB: the largest ensemble quorlance writes (2000 models of 399 labels)
// is about 65 MB.
inline constexpr std::uint64_t ensemble_size_limit = std::uint64_t{1} << 30;
// 512 MiB for a structure drawn on the 3D page.
inline constexpr std::uint64_t structure_size_limit = std::uint64_t{512} << 20;

// Thrown with the whole message ("the ensemble file P is ...").
class BoundedInputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "1 GiB", "512 MiB": a limit as the messages and the docs give it.
std::string size_text(std::uint64_t bytes);

// A file opened for reading under a bound.
class BoundedFile {
 public:
  // Opens `path`; `what` names the kind of file in messages ("ensemble").
  // Throws BoundedInputError when it cannot be opened or is a regular file
  // above the limit.
  BoundedFile(const std::string& path, const std::string& what, std::uint64_t limit);
  ~BoundedFile();
  BoundedFile(const BoundedFile&) = delete;
  BoundedFile& operator=(const BoundedFile&) = delete;

  // Appends the next bytes to `out`; false at the end of the file. Throws
  // BoundedInputError when the read fails, a NUL byte comes or the bytes
  // read pass the limit.
  bool read_more(std::string& out);
  // The size of a regular file, else 0.
  std::uint64_t size() const { return size_; }
  const std::string& path() const { return path_; }

 private:
  [[noreturn]] void fail(const std::string& why) const;

  std::string path_, what_;
  std::uint64_t limit_, size_ = 0, read_ = 0;
  int fd_ = -1;
};

// The lines of a file, one at a time.
class LineReader {
 public:
  // As BoundedFile; lines longer than `max_line` bytes are refused.
  LineReader(const std::string& path, const std::string& what, std::uint64_t limit, std::size_t max_line);

  // The next line without its "\n"; false at the end of the file. Throws
  // BoundedInputError when a read fails, a NUL byte comes, the file passes
  // the limit or a line is too long.
  bool next(std::string_view& line);
  int line_number() const { return line_number_; }
  // The size of a regular file, else 0.
  std::uint64_t size() const { return file_.size(); }

 private:
  [[noreturn]] void too_long() const;

  BoundedFile file_;
  std::size_t max_line_;
  int line_number_ = 0;
  std::string buffer_;
  std::size_t start_ = 0;  // of the next line in buffer_
  bool at_end_ = false;
};

// A whole file, under the same rules.
std::string read_bounded(const std::string& path, const std::string& what, std::uint64_t limit);

}  // namespace quorlance::report
