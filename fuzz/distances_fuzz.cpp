// The distance reader and the completion with known pairs on arbitrary
// bytes, against a fixed label table: labels 1 to 399, the first 60 of them
// known, so that the completion alone can carry the table past its capacity.
#include <cmath>

#include "driver/store.hpp"
#include "fuzz_support.hpp"
#include "input/distance_table.hpp"

using namespace quorlance;
using quorlance::fuzzing::require;

namespace {

constexpr int known_labels = 60;

void set_up_labels() {
  n_labels = max_labels;
  for (int i = 0; i < n_labels; ++i) {
    label_id[i] = i + 1;
    label_fit[i] = 1;
    if (i < known_labels) {
      label_known[i] = 1;
      known_x[i] = static_cast<float>(i % 7) * 3.5f;
      known_y[i] = static_cast<float>(i % 5) * -4.25f;
      known_z[i] = static_cast<float>(i) * 1.5f;
    }
  }
}

bool defined(int number) { return number >= 1 && number <= max_labels; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = fuzzing::scratch_file("distances.dat");
  fuzzing::write_bytes(path, data, size);
  reset_store();
  set_up_labels();
  distances_path = path;
  if (fuzzing::run_guarded(read_distances) != 0) return 0;

  require(n_pairs >= 0 && n_pairs <= max_pairs, "pair count out of range");
  for (int p = 0; p < n_pairs; ++p) {
    require(defined(pair_label_a[p]) && defined(pair_label_b[p]), "pair names an undefined label");
    require(std::isfinite(pair_distance[p]) && std::isfinite(pair_error[p]), "non-finite pair value");
    require(static_cast<double>(pair_distance[p]) >= 0.001, "distance below 0.001");
  }
  const int read = n_pairs;
  if (fuzzing::run_guarded(add_known_distances) != 0) return 0;
  require(n_pairs >= read && n_pairs <= max_pairs, "pair count after completion");
  for (int p = read; p < n_pairs; ++p) {
    require(pair_label_a[p] <= known_labels && pair_label_b[p] <= known_labels, "appended pair of unknown labels");
    require(pair_error[p] == 0.0f && std::isfinite(pair_distance[p]), "appended pair values");
  }
  return 0;
}
