/*
 * Reads text files in chunks under a byte limit, as whole strings or line by line. BoundedFile
 * owns the descriptor and makes the size, read and NUL checks; LineReader and read_bounded both
 * pull their data through its read_more, so the same checks apply to either. Failures are thrown
 * as BoundedInputError.
 */
#include "report/readers/bounded_input.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quorlance::report {

namespace {

constexpr std::size_t chunk = 1 << 20;

}  // namespace

// Uses the largest unit that divides evenly: 1 << 30 gives "1 GiB", 3 << 29 gives "1536 MiB", and
// 1000 gives "1000 bytes".
std::string size_text(std::uint64_t bytes) {
  constexpr std::uint64_t gib = std::uint64_t{1} << 30, mib = std::uint64_t{1} << 20;
  if (bytes >= gib && bytes % gib == 0) return std::to_string(bytes / gib) + " GiB";
  if (bytes >= mib && bytes % mib == 0) return std::to_string(bytes / mib) + " MiB";
  return std::to_string(bytes) + " bytes";
}

BoundedFile::BoundedFile(const std::string& path, const std::string& what, std::uint64_t limit)
    : path_(path), what_(what), limit_(limit) {
  fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) throw BoundedInputError("cannot open the " + what + " file " + path + ": " + std::strerror(errno));
  struct stat st {};
  if (fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) {
    size_ = static_cast<std::uint64_t>(st.st_size);
    if (size_ > limit_) {
      // The destructor does not run when a constructor throws, so the descriptor must be closed
      // here.
      close(fd_);
      fd_ = -1;
      throw BoundedInputError("the " + what + " file " + path + " is " + std::to_string(size_) +
                              " bytes, above the limit of " + size_text(limit_) + " for " + what + " files");
    }
  }
}

BoundedFile::~BoundedFile() {
  if (fd_ >= 0) close(fd_);
}

void BoundedFile::fail(const std::string& why) const {
  throw BoundedInputError("the " + what_ + " file " + path_ + " " + why);
}

bool BoundedFile::read_more(std::string& out) {
  const std::size_t had = out.size();
  out.resize(had + chunk);
  ssize_t n;
  do {
    n = read(fd_, out.data() + had, chunk);
  } while (n < 0 && errno == EINTR);
  // Saved at once, because later calls may change errno before the message is made.
  const int error = errno;
  out.resize(had + static_cast<std::size_t>(n > 0 ? n : 0));
  if (n < 0) fail(std::string("cannot be read: ") + std::strerror(error));
  if (n == 0) return false;
  read_ += static_cast<std::uint64_t>(n);
  // Counts the bytes really read, which covers pipes and files that grow after opening. A read may
  // overshoot the limit by up to one chunk before this throws.
  if (read_ > limit_) fail("passes the limit of " + size_text(limit_) + " for " + what_ + " files");
  if (std::memchr(out.data() + had, 0, static_cast<std::size_t>(n)) != nullptr) {
    fail("holds a NUL byte: it is no text file");
  }
  return true;
}

LineReader::LineReader(const std::string& path, const std::string& what, std::uint64_t limit, std::size_t max_line)
    : file_(path, what, limit), max_line_(max_line) {}

void LineReader::too_long() const {
  throw BoundedInputError(file_.path() + ": line " + std::to_string(line_number_) + " is longer than " +
                          std::to_string(max_line_) + " bytes");
}

// The view points into buffer_ and holds only until the next call, which may erase or refill it.
bool LineReader::next(std::string_view& line) {
  for (;;) {
    const std::size_t end = buffer_.find('\n', start_);
    // A last line without '\n' is still returned, while a file ending in '\n' gives no extra empty
    // line.
    if (end != std::string::npos || (at_end_ && start_ < buffer_.size())) {
      const std::size_t stop = end == std::string::npos ? buffer_.size() : end;
      ++line_number_;
      if (stop - start_ > max_line_) too_long();
      line = std::string_view(buffer_).substr(start_, stop - start_);
      start_ = end == std::string::npos ? buffer_.size() : end + 1;
      return true;
    }
    if (at_end_) return false;
    // Stops a line that never ends before more is buffered. It has not been counted yet, hence the
    // increment for the message.
    if (buffer_.size() - start_ > max_line_) {
      ++line_number_;
      too_long();
    }
    // Dropping the lines already returned keeps the buffer to one unfinished line plus the next
    // chunk.
    buffer_.erase(0, start_);
    start_ = 0;
    at_end_ = !file_.read_more(buffer_);
  }
}

std::string read_bounded(const std::string& path, const std::string& what, std::uint64_t limit) {
  BoundedFile file(path, what, limit);
  std::string text;
  if (file.size() > 0) text.reserve(file.size());
  while (file.read_more(text)) {
  }
  return text;
}

}  // namespace quorlance::report
