// The POV-Ray scene: one blob per label, one sphere per configuration.
#pragma once

#include <array>
#include <string>

#include "quorlance/core/capacity.hpp"
#include "quorlance/core/console.hpp"
#include "quorlance/input/positions_file.hpp"
#include "quorlance/model/ensemble.hpp"
#include "quorlance/output/output_file.hpp"

namespace quorlance {

using Color = std::array<float, 3>;
using LabelColors = std::array<Color, max_labels>;

// Grey for every label, then fixed colours for the first seven (by position
// in the label table).
LabelColors init_colors(int n_labels);

// Writes the scene of the first n_configs configurations to `path`; throws
// Error when the file cannot be opened or written, the file at `path` then
// keeping what it had. `watch` (may be null) is told of the temporary file.
void write_povray(const std::string& path, int n_configs, const LabelTable& labels, const Ensemble& ensemble,
                  const Console& console, TempFileWatch* watch = nullptr);

}  // namespace quorlance
