// The distance reader and the completion with known pairs on arbitrary
// bytes, against a fixed label table: labels 1 to 399, the first 60 of them
// known, so that the completion alone can carry the table past its capacity.
#include <cmath>

#include "fuzz_support.hpp"
#include "quorlance/core/capacity.hpp"
#include "quorlance/input/distance_table.hpp"

using namespace quorlance;
using quorlance::fuzzing::require;

namespace {

// Completing 60 known labels can involve up to 60 * 59 / 2 = 1770 pairs.
constexpr int known_labels = 60;

LabelTable make_labels() {
  LabelTable t;
  t.n_labels = max_labels;
  for (int i = 0; i < t.n_labels; ++i) {
    t.label_id[i] = i + 1;
    t.label_fit[i] = 1;
    if (i < known_labels) {
      t.label_known[i] = 1;
      // The z step of 1.5 keeps any two known points apart even where x and y repeat. Label 9 (i =
      // 8) lies at (3.5, -12.75, 12).
      t.known_x[i] = static_cast<float>(i % 7) * 3.5f;
      t.known_y[i] = static_cast<float>(i % 5) * -4.25f;
      t.known_z[i] = static_cast<float>(i) * 1.5f;
    }
  }
  t.list_fit_labels();
  return t;
}

// A range test is enough because make_labels numbers the labels 1 to max_labels without gaps.
bool defined(int number) { return number >= 1 && number <= max_labels; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = fuzzing::scratch_file("distances.dat");
  // Built once and shared by all inputs; const, so one input cannot change what the next one sees.
  static const LabelTable labels = make_labels();
  fuzzing::write_bytes(path, data, size);
  DistanceTable d;
  std::optional<EarlyEnd> early;
  if (fuzzing::run_guarded([&] { d = read_distances(path, labels, fuzzing::quiet_console(), &early); }) != 0) {
    return 0;
  }
  fuzzing::check_early_end(early, data, size);

  require(d.n_pairs >= 0 && d.n_pairs <= max_pairs, "pair count out of range");
  for (int p = 0; p < d.n_pairs; ++p) {
    require(defined(d.pair_label_a[p]) && defined(d.pair_label_b[p]), "pair names an undefined label");
    require(std::isfinite(d.pair_distance[p]) && std::isfinite(d.pair_error[p]), "non-finite pair value");
    // Compared as double: the float nearest 0.001 is slightly above it, so a distance of exactly
    // 0.001 passes.
    require(static_cast<double>(d.pair_distance[p]) >= 0.001, "distance below 0.001");
  }
  // Pairs from this index on were appended by the completion, and the loop below checks just
  // those.
  const int read = d.n_pairs;
  // Running out of capacity here may end in a refusal, which is as valid as one from the reader.
  if (fuzzing::run_guarded([&] { add_known_distances(labels, d); }) != 0) return 0;
  require(d.n_pairs >= read && d.n_pairs <= max_pairs, "pair count after completion");
  for (int p = read; p < d.n_pairs; ++p) {
    // Known labels carry the numbers 1 to 60, so the bound applies to label numbers directly.
    require(d.pair_label_a[p] <= known_labels && d.pair_label_b[p] <= known_labels, "appended pair of unknown labels");
    require(d.pair_error[p] == 0.0f && std::isfinite(d.pair_distance[p]), "appended pair values");
  }
  return 0;
}
