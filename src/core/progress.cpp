/*
 * Shows a loop's progress as a percentage that overwrites itself.
 */
#include "quorlance/core/progress.hpp"

#include <cmath>

namespace quorlance {

int progress_percent(int i, int n) {
  // Avoids dividing by zero below; otherwise i = 4 of n = 5 gives 100.
  if (n == 1) return 100;
  return static_cast<int>(std::floor(static_cast<double>(i) * 100.0 / (static_cast<double>(n) - 1.0)));
}

void show_progress(const Console& console, int i, int n) {
  console.progress(i, n);
  // Four backspaces cover the previous "%3d%%", also four wide.
  console.say("\b\b\b\b%3d%%", progress_percent(i, n));
}

void show_done(const Console& console) { console.write("\b\b\b\b.... Done.\n"); }

}  // namespace quorlance
