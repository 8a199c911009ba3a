// The percentage display of the loops over configurations.
#pragma once

#include "quorlance/core/console.hpp"

namespace quorlance {

// floor(i * 100 / (n - 1)) for item i of n; 100 when there is a single item.
int progress_percent(int i, int n);

// The percentage of item i of n, over the last one shown.
void show_progress(const Console& console, int i, int n);

// Replaces the percentage with the closing "Done".
void show_done(const Console& console);

}  // namespace quorlance
