/*
 * Loads input files into memory and reads fields from them through a C stream. The read functions
 * take one field and drop the rest of its line, which leaves room for remarks after a value. The
 * scan functions leave the stream directly behind the field, for lists with several fields in an
 * entry. Numbers are read under a C locale scope, so that the decimal sign does not depend on the
 * user's settings.
 */
#include "quorlance/input/field_reader.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "quorlance/core/c_locale.hpp"

namespace quorlance {

namespace {

// Clamps instead of wrapping: 3000000000 becomes 2147483647.
int saturate(long long v) {
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

// A C string ends at its first NUL; so does every token read here.
void cut_at_nul(std::string& s) { s.resize(std::strlen(s.c_str())); }

// Reads a line end: '\n', or '\r' directly followed by '\n'. Any other
// character is pushed back and false returned.
bool take_line_end(std::FILE* in, int c) {
  if (c == '\n') return true;
  if (c != '\r') return false;
  const int next = std::getc(in);
  if (next == '\n') return true;
  if (next != EOF) std::ungetc(next, in);
  return false;
}

bool is_scanf_space(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

// Returns the whole file or nothing; a read error partway discards what was read so far.
std::optional<std::string> read_input_text(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  char block[1 << 16];
  bool failed = false;
  for (;;) {
    const ssize_t n = read(fd, block, sizeof block);
    // A signal interrupted the call before data arrived, so the read is repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failed = true;  // a directory (EISDIR) or a read error
    if (n <= 0) break;
    text.append(block, static_cast<std::size_t>(n));
  }
  close(fd);
  if (failed) return std::nullopt;
  // Drops a UTF-8 byte order mark, which would otherwise be taken as part of the first field.
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  return text;
}

// The text moves into shared storage before its address is taken. The deleter holds that storage,
// so the bytes live as long as the stream and stay in place when the InputFile is moved.
InputFile open_text(std::string text) {
  auto owned = std::make_shared<const std::string>(std::move(text));
  // The stream only reads, so the const text may stand behind it.
  std::FILE* f = fmemopen(const_cast<char*>(owned->data()), owned->size(), "r");
  return InputFile(f, FileCloser{f != nullptr ? std::move(owned) : nullptr});
}

// A file that cannot be read gives a null InputFile, which the caller has to test.
InputFile open_input(const std::string& path) {
  std::optional<std::string> text = read_input_text(path);
  if (!text) return InputFile(nullptr, FileCloser{});
  return open_text(std::move(*text));
}

int peek_char(std::FILE* in) {
  const int c = std::getc(in);
  if (c != EOF) std::ungetc(c, in);
  return c;
}

// Stops early at the end of the input.
void skip_lines(std::FILE* in, int n) {
  for (int i = 0; i < n; ++i) {
    int c;
    do {
      c = std::getc(in);
    } while (c != EOF && c != '\n');
  }
}

void skip_comment_header(std::FILE* in) {
  while (peek_char(in) == '#') skip_lines(in, 1);
}

// Returns 0 when a blank or tab ends the string, and -1 at the end of input or at the length
// limit; out keeps the text read so far in each case. A leading blank gives an empty string.
int read_string(std::FILE* in, std::string& out, const Console& console) {
  out.clear();
  int count = 0;
  for (;;) {
    const int c = std::getc(in);
    if (c == EOF) {
      cut_at_nul(out);
      return -1;
    }
    if (c == ' ' || c == '\t') {
      cut_at_nul(out);
      skip_lines(in, 1);
      return 0;
    }
    // A line end is dropped but does not end the string: "ab", a line end and "cd " give "abcd".
    if (!take_line_end(in, c)) {
      out.push_back(static_cast<char>(c));
      ++count;
    }
    if (count >= read_string_limit) {
      console.write("Fatal error: Line too long for string-buffer (read_string).\n");
      console.say("Actual stringbuffer-size is %d.\n", string_buffer_size);
      cut_at_nul(out);
      return -1;
    }
  }
}

// Leading white space, line ends included, is passed over. An unreadable field gives 0, and the
// remainder of its line is still dropped.
int read_int(std::FILE* in) {
  const CLocaleScope c_locale;
  long long value = 0;
  if (std::fscanf(in, "%lld", &value) != 1) value = 0;
  skip_lines(in, 1);
  return saturate(value);
}

double read_double(std::FILE* in) {
  const CLocaleScope c_locale;
  double value = 0.0;
  if (std::fscanf(in, "%le", &value) != 1) value = 0.0;
  skip_lines(in, 1);
  return value;
}

// Accepts exactly TRUE or FALSE in capitals. Another word is reported and gives neither, without
// ending the run.
Switch read_bool(std::FILE* in, const Console& console) {
  // "%s" of any length: skip white space, take the run up to the next one.
  std::string word;
  int c;
  do {
    c = std::getc(in);
  } while (c != EOF && is_scanf_space(c));
  while (c != EOF && !is_scanf_space(c)) {
    word.push_back(static_cast<char>(c));
    c = std::getc(in);
  }
  // If the word ended at a line end, that character must go back, or the skip below would swallow
  // the next line.
  if (c != EOF) std::ungetc(c, in);
  cut_at_nul(word);

  Switch result;
  if (word == "TRUE") {
    result = Switch::on;
  } else if (word == "FALSE") {
    result = Switch::off;
  } else {
    console.write("Fatal error: Found no BOOL-Var in this line:\n");
    console.say("%s\n", word.c_str());
    result = Switch::neither;
  }
  skip_lines(in, 1);
  return result;
}

// The format takes C prefixes, so 0x1F reads as 31 and 010 as 8. On failure out is left alone.
bool scan_int(std::FILE* in, int& out) {
  const CLocaleScope c_locale;
  long long value = 0;
  if (std::fscanf(in, "%lli", &value) != 1) return false;
  out = saturate(value);
  return true;
}

// A decimal comma stops the number: "12,5" gives 12 and leaves ",5" for the next scan.
bool scan_float(std::FILE* in, float& out) {
  const CLocaleScope c_locale;
  float value = 0.0f;
  if (std::fscanf(in, "%g", &value) != 1) return false;
  out = value;
  return true;
}

}  // namespace quorlance
