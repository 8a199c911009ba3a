// Number formatting shared by the writers, the same in every locale.
#pragma once

#include <cmath>
#include <string>

#include "quorlance/core/c_locale.hpp"

namespace quorlance::report {

// Fixed decimals; "NA" for a value that does not exist, "inf" for infinity.
inline std::string fixed_or_na(double v, int decimals) {
  if (std::isnan(v)) return "NA";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  // No "-0.0" for a value that rounds to zero.
  if (std::fabs(v) < 0.5 * std::pow(10.0, -decimals)) v = 0.0;
  return quorlance::fixed_text(v, decimals);
}

// Six significant digits (p-values span hundreds of decades).
inline std::string general_or_na(double v) {
  if (std::isnan(v)) return "NA";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  return quorlance::general_text(v, 6);
}

// JSON numbers: null for what JSON cannot hold.
inline std::string json_number(double v) {
  if (!std::isfinite(v)) return "null";
  return quorlance::general_text(v, 10);
}

}  // namespace quorlance::report
