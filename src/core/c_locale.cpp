#include "quorlance/core/c_locale.hpp"

#include <charconv>
#include <cmath>

namespace quorlance {

CLocaleScope::CLocaleScope() {
  // glibc hands out its built-in "C" locale here without allocating.
  c_ = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  if (c_ != nullptr) previous_ = uselocale(c_);
}

CLocaleScope::~CLocaleScope() {
  if (c_ == nullptr) return;
  uselocale(previous_);
  freelocale(c_);
}

namespace {

template <class... Format>
std::string chars_of(double value, Format... format) {
  // Room for the largest double in fixed notation with its decimals.
  char text[400];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value, format...);
  if (ec != std::errc()) return {};
  return std::string(text, end);
}

}  // namespace

std::string fixed_text(double value, int decimals) {
  return chars_of(value, std::chars_format::fixed, decimals);
}

std::string general_text(double value, int precision) {
  return chars_of(value, std::chars_format::general, precision);
}

}  // namespace quorlance
