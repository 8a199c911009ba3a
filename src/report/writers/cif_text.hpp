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

class Category {
 public:
  Category(std::string name, std::vector<std::string> items) : name_(std::move(name)), items_(std::move(items)) {}
  void row(std::vector<Value> values) { rows_.push_back(std::move(values)); }
  std::size_t size() const { return rows_.size(); }

  // Appends the category to `out`; nothing when it has no rows.
  void write(std::string& out) const {
    if (rows_.empty()) return;
    if (rows_.size() == 1) {
      std::size_t width = 0;
      for (const std::string& i : items_) width = std::max(width, name_.size() + i.size() + 2);
      for (std::size_t k = 0; k < items_.size(); ++k) {
        std::string key = "_" + name_ + "." + items_[k];
        const std::string& v = rows_[0][k].token;
        if (!v.empty() && v[0] == '\n') {
          out += key + v;
        } else {
          key.resize(std::max(key.size(), width + 1), ' ');
          out += key + v + "\n";
        }
      }
    } else {
      out += "loop_\n";
      for (const std::string& i : items_) out += "_" + name_ + "." + i + "\n";
      for (const auto& r : rows_) {
        std::string line;
        for (std::size_t k = 0; k < r.size(); ++k) {
          const std::string& v = r[k].token;
          if (!v.empty() && v[0] == '\n') {
            line += v;  // a text field ends its own line
          } else {
            if (!line.empty() && line.back() != '\n') line += ' ';
            line += v;
          }
        }
        out += line;
        if (out.back() != '\n') out += '\n';
      }
    }
    out += "#\n";
  }

 private:
  std::string name_;
  std::vector<std::string> items_;
  std::vector<std::vector<Value>> rows_;
};

}  // namespace quorlance::report::cif
