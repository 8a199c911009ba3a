/*
 * Formatted text collects in a memory buffer and goes out through write(2) in blocks of about 64
 * KiB. Each append makes room first, so a flush happens when the next piece would overfill the
 * buffer, and a last one in close. A failed write sets failed_, which nothing here clears: later
 * output is dropped and close discards the file instead of committing it.
 */
#include "quorlance/output/text_writer.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>

namespace quorlance {

namespace {

constexpr std::size_t flush_size = 1 << 16;

}  // namespace

TextWriter::TextWriter(const std::string& path, TempFileWatch* watch, std::size_t byte_limit)
    : file_(path, watch), room_(byte_limit) {
  buffer_.reserve(flush_size + 512);
}

void TextWriter::flush_buffer() {
  if (buffer_.empty()) return;
  const char* at = buffer_.data();
  std::size_t left = buffer_.size();
  while (!failed_ && left > 0) {
    const std::size_t chunk = std::min(left, room_);
    const ssize_t n = chunk == 0 ? -1 : write(file_.fd(), at, chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed_ = true;
      break;
    }
    // write may take fewer bytes than asked, so advance by what it took and loop for the rest.
    at += n;
    left -= static_cast<std::size_t>(n);
    room_ -= static_cast<std::size_t>(n);
  }
  // Emptied after a failure too, so the buffer does not grow while callers keep writing.
  buffer_.clear();
}

void TextWriter::reserve(std::size_t n) {
  // A piece longer than flush_size still goes in whole; the next reserve then flushes it.
  if (buffer_.size() + n > flush_size) flush_buffer();
}

void TextWriter::text(std::string_view s) {
  reserve(s.size());
  buffer_.append(s);
}

void TextWriter::integer(long long value, int width) {
  char digits[32];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  const auto length = static_cast<int>(end - digits);
  reserve(static_cast<std::size_t>(width) + sizeof digits);
  if (length < width) buffer_.append(static_cast<std::size_t>(width - length), ' ');
  buffer_.append(digits, end);
}

void TextWriter::fixed(double value, int precision, int width) {
  // to_chars spells the non-finite values as printf does ("inf", "-nan").
  char digits[400];
  // A double has at most 309 digits before the point; with sign and point, a precision up to 89
  // fits the 400 bytes.
  const int length = static_cast<int>(
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, precision).ptr - digits);
  reserve(static_cast<std::size_t>(width) + static_cast<std::size_t>(length));
  if (length < width) buffer_.append(static_cast<std::size_t>(width - length), ' ');
  buffer_.append(digits, static_cast<std::size_t>(length));
}

bool TextWriter::close() {
  if (!file_.is_open()) return false;
  flush_buffer();
  if (failed_) {
    file_.discard();
    return false;
  }
  return file_.commit();
}

}  // namespace quorlance
