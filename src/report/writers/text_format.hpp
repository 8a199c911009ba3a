// Number formatting shared by the writers.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

namespace quorlance::report {

// Fixed decimals; "NA" for a value that does not exist, "inf" for infinity.
inline std::string fixed_or_na(double v, int decimals) {
  if (std::isnan(v)) return "NA";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  char buffer[64];
  // No "-0.0" for a value that rounds to zero.
  if (std::fabs(v) < 0.5 * std::pow(10.0, -decimals)) v = 0.0;
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
  return buffer;
}

// Six significant digits (p-values span hundreds of decades).
inline std::string general_or_na(double v) {
  if (std::isnan(v)) return "NA";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.6g", v);
  return buffer;
}

// JSON numbers: null for what JSON cannot hold.
inline std::string json_number(double v) {
  if (!std::isfinite(v)) return "null";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.10g", v);
  return buffer;
}

}  // namespace quorlance::report
