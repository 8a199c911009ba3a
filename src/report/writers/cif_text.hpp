// A small mmCIF text writer: categories of rows, written as key-value pairs
// (one row) or as a loop, each value quoted as CIF 1.1 needs it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorlance::report::cif {

// A value as it goes into the file.
struct Value {
  std::string token;
};

inline bool reserved_start(std::string_view s) {
  auto starts = [&](std::string_view word) {
    if (s.size() < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
      const char c = s[i] >= 'A' && s[i] <= 'Z' ? static_cast<char>(s[i] - 'A' + 'a') : s[i];
      if (c != word[i]) return false;
    }
    return true;
  };
  return starts("data_") || starts("save_") || starts("loop_") || starts("global_") || starts("stop_");
}

// Text, quoted where CIF needs it; "?" for empty text.
inline Value text(std::string_view s) {
  if (s.empty()) return {"?"};
  const bool multiline = s.find_first_of("\n\r") != std::string_view::npos;
  if (!multiline) {
    const bool blank = s.find_first_of(" \t") != std::string_view::npos;
    const char c = s.front();
    const bool special = c == '_' || c == '#' || c == '$' || c == '\'' || c == '"' || c == '[' || c == ']' ||
                         c == ';' || s == "?" || s == "." || reserved_start(s);
    if (!blank && !special) return {std::string(s)};
    // A quote inside a quoted value ends it only when a blank follows.
    auto fits = [&](char q) {
      for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == q && (i + 1 == s.size() || s[i + 1] == ' ' || s[i + 1] == '\t')) return false;
      }
      return true;
    };
    for (const char q : {'\'', '"'}) {
      if (!fits(q)) continue;
      std::string quoted(1, q);
      quoted.append(s).push_back(q);
      return {quoted};
    }
  }
  // A text field; no line inside it may start with ';'.
  std::string field = "\n;";
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == ';' && (i == 0 || s[i - 1] == '\n')) field.push_back(' ');
    field.push_back(s[i]);
  }
  field.append("\n;\n");
  return {field};
}

inline Value integer(long long v) { return {std::to_string(v)}; }

// A number with `decimals` decimals; "?" when it is not finite.
inline Value number(double v, int decimals) {
  if (!std::isfinite(v)) return {"?"};
  char b[64];
  std::snprintf(b, sizeof b, "%.*f", decimals, v);
  // No negative zero in the file.
  std::string s = b;
  if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  return {s};
}

inline Value unknown() { return {"?"}; }
inline Value inapplicable() { return {"."}; }
inline Value yes_no(bool v) { return {v ? "YES" : "NO"}; }

// Rows go into the category's text as they come (a file may hold millions):
// the first is held back until a second shows whether it is a loop.
class Category {
 public:
  Category(std::string name, std::vector<std::string> items) : name_(std::move(name)), items_(std::move(items)) {}

  void row(const std::vector<Value>& values) {
    ++rows_;
    if (rows_ == 1) {
      first_ = values;
      return;
    }
    if (rows_ == 2) append_row(first_);
    append_row(values);
  }
  std::size_t size() const { return rows_; }

  // Appends the category to `out` and empties it; nothing when it has no rows.
  void write(std::string& out) {
    if (rows_ == 0) return;
    if (rows_ == 1) {
      std::size_t width = 0;
      for (const std::string& i : items_) width = std::max(width, name_.size() + i.size() + 2);
      for (std::size_t k = 0; k < items_.size(); ++k) {
        std::string key = "_" + name_ + "." + items_[k];
        const std::string& v = first_[k].token;
        if (!v.empty() && v[0] == '\n') {
          out += key;
          out += v;
        } else {
          key.resize(std::max(key.size(), width + 1), ' ');
          out += key;
          out += v;
          out += '\n';
        }
      }
    } else {
      out += "loop_\n";
      for (const std::string& i : items_) out += "_" + name_ + "." + i + "\n";
      out += body_;
    }
    out += "#\n";
    body_.clear();
    body_.shrink_to_fit();
    rows_ = 0;
  }

 private:
  void append_row(const std::vector<Value>& r) {
    bool line_start = true;
    for (const Value& value : r) {
      const std::string& v = value.token;
      if (!v.empty() && v[0] == '\n') {
        body_ += v;  // a text field ends its own line
        line_start = true;
      } else {
        if (!line_start) body_ += ' ';
        body_ += v;
        line_start = false;
      }
    }
    if (!line_start) body_ += '\n';
  }

  std::string name_;
  std::vector<std::string> items_;
  std::size_t rows_ = 0;
  std::vector<Value> first_;
  std::string body_;
};

// A category written straight into the file, for the long ones (a sphere
// per label and model): always a loop, its header at the first row, nothing
// at all without rows. No other category may be written until finish().
class LoopStream {
 public:
  LoopStream(std::string& out, std::string name, std::vector<std::string> items)
      : out_(out), name_(std::move(name)), items_(std::move(items)) {}

  void row(const std::vector<Value>& values) {
    if (rows_++ == 0) {
      out_ += "loop_\n";
      for (const std::string& i : items_) out_ += "_" + name_ + "." + i + "\n";
    }
    for (std::size_t k = 0; k < values.size(); ++k) {
      if (k > 0) out_ += ' ';
      out_ += values[k].token;
    }
    out_ += '\n';
  }
  std::size_t size() const { return rows_; }
  void finish() {
    if (rows_ > 0) out_ += "#\n";
  }

 private:
  std::string& out_;
  std::string name_;
  std::vector<std::string> items_;
  std::size_t rows_ = 0;
};

}  // namespace quorlance::report::cif
