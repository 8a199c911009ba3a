// The positions reader on arbitrary bytes: a clear message and status 1, or
// a label table that the checks admit.
#include <cmath>

#include "driver/store.hpp"
#include "fuzz_support.hpp"
#include "input/positions_file.hpp"

using namespace quorlance;
using quorlance::fuzzing::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = fuzzing::scratch_file("positions.dat");
  fuzzing::write_bytes(path, data, size);
  reset_store();
  positions_path = path;
  if (fuzzing::run_guarded(read_positions) != 0) return 0;

  require(n_labels >= 3 && n_labels <= max_labels, "label count out of range");
  require(n_fit >= min_fit_labels && n_fit <= n_labels, "fit count out of range");
  require(static_cast<int>(fit_list.size()) == n_fit, "fit list length");
  for (int k = 0; k < n_fit; ++k) {
    require(fit_list[k] >= 0 && fit_list[k] < n_labels && label_fit[fit_list[k]] == 1, "fit list entry");
    if (k > 0) require(fit_list[k - 1] < fit_list[k], "fit list order");
  }
  for (int i = 0; i < n_labels; ++i) {
    require(label_id[i] > 0, "label number not positive");
    require(label_known[i] == 0 || label_known[i] == 1, "known switch");
    require(label_fit[i] == 0 || label_fit[i] == 1, "fit switch");
    for (const float c : {known_x[i], known_y[i], known_z[i]}) {
      require(c > -1000.0f && c < 1000.0f, "known coordinate out of range");
      if (label_known[i] == 0) require(c == 0.0f, "coordinate of an unknown label");
    }
  }
  return 0;
}
