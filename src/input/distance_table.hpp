// The distance table: restraints read from the distance file, completed with
// the distances between labels of known position.
#pragma once

#include <cstdint>

namespace quorlance {

inline constexpr int end_of_distances = -9999;

// One key for the unordered pair of label numbers {a, b}: a pair and its
// reverse name the same restraint partners.
std::uint64_t label_pair_key(int a, int b);

// Reads the file named by distances_path and checks every pair.
void read_distances();

// Appends, for every two known labels whose pair the file does not list,
// their distance computed from the given coordinates (uncertainty 0).
void add_known_distances();

}  // namespace quorlance
