/*
 * Finds out whether an input list stopped before its intended end and words a warning about it.
 * The reader notes the offset of each entry with next_token and passes the last one to early_end.
 * That function turns the offset into a line number, looks through the lines below for further
 * entries and describes the cause and what was left unread. The tests for entries are looser than
 * the reader, accepting decimal commas, so that lines the reader would stumble over are still
 * recognised.
 */
#include "quorlance/input/list_end.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "quorlance/core/c_locale.hpp"
#include "quorlance/core/error.hpp"
#include "quorlance/input/distance_table.hpp"

namespace quorlance {

namespace {

bool is_scanf_space(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Splits at the white space that scanf skips, so a carriage return at the end of a line does not
// become part of a field.
std::vector<std::string> fields(std::string_view line) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && is_scanf_space(static_cast<unsigned char>(line[at]))) ++at;
    const std::size_t begin = at;
    while (at < line.size() && !is_scanf_space(static_cast<unsigned char>(line[at]))) ++at;
    if (at > begin) out.emplace_back(line.substr(begin, at - begin));
  }
  return out;
}

// Base 0 follows the prefixes that scan_int accepts. The whole field must be used up, so "12a" is
// refused, as is a value out of range.
std::optional<long> as_integer(const std::string& s) {
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(s.c_str(), &end, 0);
  if (end == s.c_str() || *end != '\0' || errno != 0) return std::nullopt;
  return v;
}

// A number, a decimal comma taken as a point.
bool is_number(std::string s) {
  std::replace(s.begin(), s.end(), ',', '.');
  char* end = nullptr;
  std::strtod(s.c_str(), &end);
  return end != s.c_str() && *end == '\0';
}

bool looks_like_pair(std::string_view line) {
  const auto f = fields(line);
  return f.size() >= 4 && as_integer(f[0]) && as_integer(f[1]) && is_number(f[2]) && is_number(f[3]);
}

// An unknown position needs three fields; a known one also needs its three coordinates.
bool looks_like_label(std::string_view line) {
  const auto f = fields(line);
  if (f.size() < 3 || !as_integer(f[0])) return false;
  const auto known = as_integer(f[1]);
  const auto fit = as_integer(f[2]);
  if (!known || !fit || (*known != 0 && *known != 1) || (*fit != 0 && *fit != 1)) return false;
  return *known == 0 || (f.size() >= 6 && is_number(f[3]) && is_number(f[4]) && is_number(f[5]));
}

bool first_field_is(std::string_view line, long value) {
  const auto f = fields(line);
  // An empty optional never equals a value, so a field that is not an integer gives false.
  return !f.empty() && as_integer(f[0]) == value;
}

bool blank(std::string_view line) {
  return std::all_of(line.begin(), line.end(), [](char c) { return is_scanf_space(static_cast<unsigned char>(c)); });
}

// Ties the wording for one sort of list to the test for its entries and to its end marker.
struct Kind {
  const char* name;     // "distance list"
  const char* entry;    // "distance pair"
  const char* entries;  // "distance pairs"
  bool (*looks_like)(std::string_view);
  long end_number;  // the first number that ends the list on purpose
};

const Kind label_list{"label list", "label", "labels", looks_like_label, 0};
const Kind distance_list{"distance list", "distance pair", "distance pairs", looks_like_pair, end_of_distances};

// The text of a warning's quote, cut to a length that fits a line.
std::string quoted(const std::string& text, std::size_t begin, std::size_t end) {
  constexpr std::size_t longest = 40;
  if (end - begin <= longest) return text.substr(begin, end - begin);
  return text.substr(begin, longest) + "...";
}

}  // namespace

std::string warning_line(const InputWarning& w) {
  return w.file + ":" + std::to_string(w.line) + ": warning: " + w.text + "\n";
}

// Records where each line starts. Text ending in a line end therefore has an empty last line.
TextLines::TextLines(const std::string& text) : text_(text) {
  starts_.push_back(0);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') starts_.push_back(i + 1);
  }
}

int TextLines::line_of(std::size_t offset) const {
  return static_cast<int>(std::upper_bound(starts_.begin(), starts_.end(), offset) - starts_.begin());
}

// n runs from 1 to count(). The line end is left out.
std::string_view TextLines::line(int n) const {
  const std::size_t begin = starts_[static_cast<std::size_t>(n - 1)];
  const std::size_t end = n < count() ? starts_[static_cast<std::size_t>(n)] - 1 : text_.size();
  return std::string_view(text_).substr(begin, end - begin);
}

std::optional<std::size_t> next_token(std::FILE* in) {
  int c;
  do {
    c = std::getc(in);
  } while (c != EOF && is_scanf_space(c));
  if (c == EOF) return std::nullopt;
  // Pushed back first, so that the position told is that of the token's first character and the
  // next scan still sees it.
  std::ungetc(c, in);
  return static_cast<std::size_t>(std::ftell(in));
}

// Returns nothing when the end marker was read or the input simply ran out. Otherwise text must be
// the same text the stream was reading, since the offset points into it.
std::optional<EarlyEnd> early_end(const std::string& file, const std::string& text, const ListEnd& end,
                                  ListKind list) {
  if (end.marker || !end.offset || *end.offset >= text.size()) return std::nullopt;
  const CLocaleScope c_locale;  // strtol and strtod
  const Kind& kind = list == ListKind::labels ? label_list : distance_list;
  const TextLines lines(text);
  const std::size_t at = *end.offset;
  const int stop_line = lines.line_of(at);
  // The lines after the stop: those that look like entries, up to the end
  // marker, and every non-blank one, the marker's included.
  int later = 0;
  int first_later = 0;
  int unread = 0;
  // Starts below the stop line, so the rest of the stop line itself is not counted.
  for (int n = stop_line + 1; n <= lines.count(); ++n) {
    const std::string_view line = lines.line(n);
    if (!blank(line)) ++unread;
    // Comes after the unread count, which includes the marker's line, and before the entry test,
    // so that the marker is never taken for an entry.
    if (first_field_is(line, kind.end_number)) break;
    if (!kind.looks_like(line)) continue;
    if (later++ == 0) first_later = n;
  }
  auto token_end = [&](std::size_t from) {
    while (from < text.size() && !is_scanf_space(static_cast<unsigned char>(text[from]))) ++from;
    return from;
  };
  EarlyEnd found;
  std::string& what = found.warning.text;
  // The reader stops at the comma inside a number, so the quote is widened back to the start of
  // the word: for "12,5" the offset is at the comma, but "12,5" is quoted. This case is reported
  // even if no later line looks like an entry.
  if (text[at] == ',') {
    std::size_t begin = at;
    while (begin > 0 && !is_scanf_space(static_cast<unsigned char>(text[begin - 1]))) --begin;
    what = format_text("decimal comma in '%s': the number is read only up to the comma, and the %s ends there",
                       quoted(text, begin, token_end(at)).c_str(), kind.name);
    // A digit on either side: a number written with a comma, not a list.
    found.said_by_run = unread > 0 && at > 0 && is_digit(text[at - 1]) && at + 1 < text.size() && is_digit(text[at + 1]);
  } else if (later == 0) {
    // Nothing below looks like an entry, so this is taken as ordinary text after the list and
    // needs no warning.
    return std::nullopt;
  } else if (text[at] == '#') {
    what = format_text("a comment ends the %s", kind.name);
  } else {
    what = format_text("'%s' is not a number and ends the %s", quoted(text, at, token_end(at)).c_str(), kind.name);
  }
  if (later == 1) {
    what += format_text("; the line below that looks like a %s (line %d) is not read", kind.entry, first_later);
  } else if (later > 1) {
    what += format_text("; the %d lines below that look like %s (from line %d) are not read", later, kind.entries,
                        first_later);
  } else if (unread == 1) {
    what += "; the line below it is not read";
  } else if (unread > 1) {
    what += format_text("; the %d lines below it are not read", unread);
  }
  found.warning.file = file;
  found.warning.line = stop_line;
  return found;
}

}  // namespace quorlance
