// The positions file: the label table and the list of fit labels.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "quorlance/core/capacity.hpp"
#include "quorlance/core/console.hpp"
#include "quorlance/input/list_end.hpp"

namespace quorlance {

using LabelInts = std::array<int, max_labels>;
using LabelFloats = std::array<float, max_labels>;
using LabelDoubles = std::array<double, max_labels>;

struct LabelTable {
  LabelInts label_id{};
  LabelInts label_known{};
  LabelInts label_fit{};
  LabelFloats known_x{};
  LabelFloats known_y{};
  LabelFloats known_z{};
  int n_labels = 0;
  std::vector<int> fit_list;  // indices of the fit labels, ascending

  int n_fit() const { return static_cast<int>(fit_list.size()); }
  // Rebuilds fit_list from label_fit.
  void list_fit_labels();
};

// Reads and checks a positions file; throws Error on a bad entry. Where the
// label list ended early (see list_end.hpp) goes to `early`, if given.
LabelTable read_positions(const std::string& path, const Console& console, std::optional<EarlyEnd>* early = nullptr);

}  // namespace quorlance
