#include "model/ensemble.hpp"

#include <cmath>

#include "driver/console.hpp"
#include "driver/store.hpp"
#include "model/minimizer.hpp"

namespace quorlance {

int progress_percent(int i, int n) {
  if (n == 1) return 100;
  return static_cast<int>(std::floor(static_cast<double>(i) * 100.0 / (static_cast<double>(n) - 1.0)));
}

void create_configurations() {
  say("\n  Creating %4i minimized Configurations ... ", n_configs);
  int stopped = 0;
  for (int i = 0; i < n_configs; ++i) {
    say("\b\b\b\b%3d%%", progress_percent(i, n_configs));
    random_start();
    if (minimize_configuration()) ++stopped;
    for (int j = 0; j < n_labels; ++j) {
      ens_x[j][i] = cur_x[j];
      ens_y[j][i] = cur_y[j];
      ens_z[j][i] = cur_z[j];
      ens_energy[j][i] = label_energy[j];
    }
  }
  say("\b\b\b\b.... Done.\n");
  if (stopped > 0) {
    say("\n\nWARNING:  %i of %i configurations stopped after %i passes above the gradient threshold.\n\n",
        stopped, n_configs, max_passes);
  }
}

}  // namespace quorlance
