// Line-oriented reading of the input files: look at the next character,
// skip lines, and take one value from the front of a line, discarding the
// rest of it. Conversions are those of the C library's scanf, so that odd
// numbers ("08", "0x1F", "1e+", "-") read exactly as the C stream reads them.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "quorlance/core/capacity.hpp"
#include "quorlance/core/console.hpp"
#include "quorlance/core/switch.hpp"

namespace quorlance {

// A stream over a file's text, read whole when opened; the closer owns the
// text the stream reads.
struct FileCloser {
  std::shared_ptr<const std::string> text;
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using InputFile = std::unique_ptr<std::FILE, FileCloser>;

// The whole text of a file, a UTF-8 byte-order mark at its start left out;
// nothing when it cannot be opened, is a directory, or a read fails.
std::optional<std::string> read_input_text(const std::string& path);

// A stream over `text`, as the readers take it.
InputFile open_text(std::string text);

// open_text(read_input_text(path)); null when there is no text.
InputFile open_input(const std::string& path);

// The next character without consuming it; EOF at the end of input.
int peek_char(std::FILE* in);

// Discards n lines (each up to and including its line end).
void skip_lines(std::FILE* in, int n);

// Skips the run of lines that begin with '#'.
void skip_comment_header(std::FILE* in);

// One token up to the first blank or tab, line ends left out. Returns 0 when
// a blank or tab ended it (the rest of that line is discarded), -1 at the end
// of input or when the token reached read_string_limit characters (said on
// the console).
int read_string(std::FILE* in, std::string& out, const Console& console);

// One "%d" (saturated to the int range) and the rest of its line; 0 when
// nothing converts.
int read_int(std::FILE* in);

// One "%le" and the rest of its line; 0.0 when nothing converts.
double read_double(std::FILE* in);

// One word and the rest of its line: on for TRUE, off for FALSE, neither
// (said on the console) for anything else.
Switch read_bool(std::FILE* in, const Console& console);

// Data-file conversions: "%i" saturated to the int range and "%g" into a
// float. On failure `out` keeps its value and false is returned.
bool scan_int(std::FILE* in, int& out);
bool scan_float(std::FILE* in, float& out);

}  // namespace quorlance
