// The positions reader on arbitrary bytes: a clear message and status 1, or
// a label table that the checks admit.
#include "fuzz_support.hpp"
#include "quorlance/core/capacity.hpp"
#include "quorlance/input/positions_file.hpp"

using namespace quorlance;
using quorlance::fuzzing::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = fuzzing::scratch_file("positions.dat");
  fuzzing::write_bytes(path, data, size);
  // A fresh table for each input, so no values carry over from the one before.
  LabelTable t;
  std::optional<EarlyEnd> early;
  // A refused file ends here; the early end is checked only for a table that was returned.
  if (fuzzing::run_guarded([&] { t = read_positions(path, fuzzing::quiet_console(), &early); }) != 0) return 0;
  fuzzing::check_early_end(early, data, size);

  const int n_labels = t.n_labels;
  const int n_fit = t.n_fit();
  require(n_labels >= 3 && n_labels <= max_labels, "label count out of range");
  require(n_fit >= min_fit_labels && n_fit <= n_labels, "fit count out of range");
  for (int k = 0; k < n_fit; ++k) {
    const int f = t.fit_list[k];
    // Entries are indices into the label arrays, starting at 0, not label numbers.
    require(f >= 0 && f < n_labels && t.label_fit[f] == 1, "fit list entry");
    // Strictly rising order also rules out duplicates: 0, 2, 5 passes and 0, 2, 2 fails.
    if (k > 0) require(t.fit_list[k - 1] < f, "fit list order");
  }
  for (int i = 0; i < n_labels; ++i) {
    require(t.label_id[i] > 0, "label number not positive");
    require(t.label_known[i] == 0 || t.label_known[i] == 1, "known switch");
    require(t.label_fit[i] == 0 || t.label_fit[i] == 1, "fit switch");
    for (const float c : {t.known_x[i], t.known_y[i], t.known_z[i]}) {
      // Both bounds are exclusive, and a NaN fails them as well.
      require(c > -1000.0f && c < 1000.0f, "known coordinate out of range");
      // A label without a known position must hold exact zeros, so coordinates given for it cannot
      // linger in the table unnoticed.
      if (t.label_known[i] == 0) require(c == 0.0f, "coordinate of an unknown label");
    }
  }
  return 0;
}
