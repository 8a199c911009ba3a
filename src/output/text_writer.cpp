#include "quorlance/output/text_writer.hpp"

#include <charconv>
#include <cmath>

namespace quorlance {

namespace {

constexpr std::size_t flush_size = 1 << 16;

}  // namespace

TextWriter::TextWriter(const std::string& path) : file_(std::fopen(path.c_str(), "w")) {
  buffer_.reserve(flush_size + 512);
}

TextWriter::~TextWriter() {
  if (file_ != nullptr) std::fclose(file_);
}

void TextWriter::flush_buffer() {
  if (buffer_.empty()) return;
  if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) failed_ = true;
  buffer_.clear();
}

void TextWriter::reserve(std::size_t n) {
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
  char digits[400];
  int length;
  if (std::isfinite(value)) {
    length = static_cast<int>(
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, precision).ptr - digits);
  } else {
    // printf's spelling of the non-finite values
    length = std::snprintf(digits, sizeof digits, "%.*f", precision, value);
  }
  reserve(static_cast<std::size_t>(width) + static_cast<std::size_t>(length));
  if (length < width) buffer_.append(static_cast<std::size_t>(width - length), ' ');
  buffer_.append(digits, static_cast<std::size_t>(length));
}

bool TextWriter::close() {
  if (file_ == nullptr) return false;
  flush_buffer();
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  return !failed_;
}

}  // namespace quorlance
