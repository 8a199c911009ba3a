/*
 * Builds the table of distance restraints in two stages. Pairs are first read from a file until an
 * end marker or an unreadable first number, then checked against the labels. Afterwards the
 * distances between labels of known position can be added where the file lists none. Both stages
 * test for room before they store a pair.
 */
#include "quorlance/input/distance_table.hpp"

#include <cmath>
#include <cstdint>
#include <unordered_set>
#include <utility>
#include <vector>

#include "quorlance/core/error.hpp"
#include "quorlance/input/checks.hpp"
#include "quorlance/input/field_reader.hpp"

namespace quorlance {

namespace {

struct NewPair {
  int a;
  int b;
  double distance;
};

}  // namespace

// The smaller number goes into the upper 32 bits: 7 and 3 give 3 * 2^32 + 7, as do 3 and 7. The
// casts to 32 bits stop a negative number from spreading its sign into the other half.
std::uint64_t label_pair_key(int a, int b) {
  if (a > b) std::swap(a, b);
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) |
         static_cast<std::uint32_t>(b);
}

// Pass a null early when no report on how the list ended is wanted.
DistanceTable read_distances(const std::string& path, const LabelTable& labels, const Console& console,
                             std::optional<EarlyEnd>* early) {
  console.say("  Reading distance pairs from file    %s ...\n ", path.c_str());
  DistanceTable t;
  auto& pair_label_a = t.pair_label_a;
  auto& pair_label_b = t.pair_label_b;
  auto& pair_distance = t.pair_distance;
  auto& pair_error = t.pair_error;
  int& n_pairs = t.n_pairs;
  {
    const InputFile file = open_input(path);
    if (!file) fail("\n\nERROR: Could not read from file %s\n\n", path.c_str());
    std::FILE* in = file.get();
    skip_comment_header(in);
    ListEnd end;
    for (;;) {
      // The offset is taken before scanning, so it marks the start of the entry that may end the
      // list.
      const std::optional<std::size_t> at = next_token(in);
      int a = 0;
      int b = 0;
      float distance = 0.0f;
      float error = 0.0f;
      // Fields are separated by white space of any kind, so an entry may span lines. A field that
      // cannot be read keeps its 0.
      const bool have_first = scan_int(in, a);
      (void)scan_int(in, b);
      (void)scan_float(in, distance);
      (void)scan_float(in, error);
      if (!have_first || a == end_of_distances) {
        // A first number that was read here can only be the end marker, so have_first tells a
        // planned end from an early one.
        end = {have_first, at};
        break;
      }
      check_pair_room(n_pairs);
      pair_label_a[n_pairs] = a;
      pair_label_b[n_pairs] = b;
      pair_distance[n_pairs] = distance;
      pair_error[n_pairs] = error;
      ++n_pairs;
    }
    // Must stay inside this block: the text belongs to the deleter of file.
    if (early != nullptr) *early = early_end(path, *file.get_deleter().text, end, ListKind::distances);
  }

  check_pair_table(t, labels);
  return t;
}

// Needs the pairs of the file in place, because a listed pair takes precedence over the computed
// distance, in either order of its labels.
void add_known_distances(const LabelTable& labels, DistanceTable& distances) {
  const auto& label_id = labels.label_id;
  const auto& label_known = labels.label_known;
  const auto& known_x = labels.known_x;
  const auto& known_y = labels.known_y;
  const auto& known_z = labels.known_z;
  const int n_labels = labels.n_labels;
  auto& pair_label_a = distances.pair_label_a;
  auto& pair_label_b = distances.pair_label_b;
  auto& pair_distance = distances.pair_distance;
  auto& pair_error = distances.pair_error;
  int& n_pairs = distances.n_pairs;
  std::unordered_set<std::uint64_t> listed;
  for (int p = 0; p < n_pairs; ++p) listed.insert(label_pair_key(pair_label_a[p], pair_label_b[p]));

  // New pairs are collected first, so the table is still unchanged if the room check ends the run.
  std::vector<NewPair> added;
  for (int i = 0; i < n_labels; ++i) {
    if (label_known[i] != 1) continue;
    for (int j = i + 1; j < n_labels; ++j) {
      if (label_known[j] != 1) continue;
      if (listed.count(label_pair_key(label_id[i], label_id[j])) != 0) continue;
      // Past the table's capacity already: no need to collect the rest.
      check_pair_room(n_pairs + static_cast<int>(added.size()));
      // Widened before subtracting, so the difference is not rounded to float. Points (0, 0, 0)
      // and (3, 4, 0) give 5.
      const double dx = static_cast<double>(known_x[i]) - static_cast<double>(known_x[j]);
      const double dy = static_cast<double>(known_y[i]) - static_cast<double>(known_y[j]);
      const double dz = static_cast<double>(known_z[i]) - static_cast<double>(known_z[j]);
      double s = dx * dx;
      s = dy * dy + s;
      s = dz * dz + s;
      added.push_back({label_id[i], label_id[j], std::sqrt(s)});
    }
  }

  for (const NewPair& p : added) {
    pair_label_a[n_pairs] = p.a;
    pair_label_b[n_pairs] = p.b;
    pair_distance[n_pairs] = static_cast<float>(p.distance);
    // The zero uncertainty marks both labels as fixed for the fluctuation analysis.
    pair_error[n_pairs] = 0.0f;
    ++n_pairs;
  }
}

}  // namespace quorlance
