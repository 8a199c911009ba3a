// The distance table: restraints read from the distance file, completed with
// the distances between labels of known position.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "quorlance/core/capacity.hpp"
#include "quorlance/core/console.hpp"
#include "quorlance/input/list_end.hpp"
#include "quorlance/input/positions_file.hpp"

namespace quorlance {

inline constexpr int end_of_distances = -9999;

using PairInts = std::array<int, max_pairs>;
using PairFloats = std::array<float, max_pairs>;

struct DistanceTable {
  PairInts pair_label_a{};
  PairInts pair_label_b{};
  PairFloats pair_distance{};
  PairFloats pair_error{};
  int n_pairs = 0;
};

// One key for the unordered pair of label numbers {a, b}: a pair and its
// reverse name the same restraint partners.
std::uint64_t label_pair_key(int a, int b);

// Reads a distance file and checks every pair against the label table.
// Where the list ended early (see list_end.hpp) goes to `early`, if given.
DistanceTable read_distances(const std::string& path, const LabelTable& labels, const Console& console,
                             std::optional<EarlyEnd>* early = nullptr);

// Appends, for every two known labels whose pair the table does not list,
// their distance computed from the given coordinates (uncertainty 0).
void add_known_distances(const LabelTable& labels, DistanceTable& distances);

}  // namespace quorlance
