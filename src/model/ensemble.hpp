// Filling the ensemble store with relaxed configurations.
#pragma once

namespace quorlance {

// floor(i * 100 / (n - 1)) for item i of n; 100 when there is a single item.
int progress_percent(int i, int n);

// Builds and stores n_configs configurations, showing the progress.
void create_configurations();

}  // namespace quorlance
