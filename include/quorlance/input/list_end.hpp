// Where the label and distance lists of the input files end, and whether
// that end looks like a mistake. A list ends at its end marker, at the end
// of the file, or at the first text that is not a number; the last is
// silent by design, so a comment or a word in mid-list quietly drops every
// entry after it. The readers note where they stopped; --check warns of
// every early end, and a run of a decimal comma (20,5 reads as 20 and ends
// the list there), the one early end that also misreads a number.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorlance {

// A likely mistake in an input file that was read without error.
struct InputWarning {
  std::string file;  // as the control file names it
  int line = 0;
  std::string text;
};

// "file:line: warning: text\n", the form of --check and of a run.
std::string warning_line(const InputWarning& w);

// Line numbers (from 1) of offsets into a text.
class TextLines {
 public:
  explicit TextLines(const std::string& text);
  int line_of(std::size_t offset) const;
  int count() const { return static_cast<int>(starts_.size()); }
  // Line n without its line end.
  std::string_view line(int n) const;

 private:
  const std::string& text_;
  std::vector<std::size_t> starts_;
};

// The offset of the next token of a stream over a text, the white space
// before it consumed as a scanf conversion would consume it; nothing at the
// end of the text.
std::optional<std::size_t> next_token(std::FILE* in);

// Where a reader's list stopped.
struct ListEnd {
  bool marker = false;                // at the end marker (label 0, or -9999)
  std::optional<std::size_t> offset;  // the text that stopped it; nothing: the end of the text
};

enum class ListKind { labels, distances };

// An early end of a list: its warning, and whether a run says it too (a
// decimal comma: a digit, ',', a digit, with non-blank lines after it).
struct EarlyEnd {
  InputWarning warning;
  bool said_by_run = false;
};

// The early end of the list of `kind` in `text` (the file `file`) that
// stopped at `end`, if that end looks like a mistake: a decimal comma
// always, a comment or other text when lines after it still look like
// entries.
std::optional<EarlyEnd> early_end(const std::string& file, const std::string& text, const ListEnd& end,
                                  ListKind kind);

}  // namespace quorlance
