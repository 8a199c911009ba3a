// The few phrases the analysis writes into its advice.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "quorlance/core/c_locale.hpp"

namespace quorlance::report::words {

// "a, b and c", or "a, b, c and 7 more" past the limit.
inline std::string english_list(const std::vector<std::string>& items, std::size_t limit) {
  std::string s;
  const std::size_t shown = std::min(items.size(), limit);
  for (std::size_t i = 0; i < shown; ++i) {
    if (i > 0) s += i + 1 == items.size() ? " and " : ", ";
    s += items[i];
  }
  if (items.size() > shown) s += " and " + std::to_string(items.size() - shown) + " more";
  return s;
}

// "%.<decimals>f" with a decimal point in every locale.
inline std::string fixed(double v, int decimals) { return quorlance::fixed_text(v, decimals); }

// "1 model", "2 models".
inline std::string count(long n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace quorlance::report::words
