// The ensemble as a multi-model PDB file, and its mirror image.
#pragma once

#include <string>

#include "quorlance/core/console.hpp"
#include "quorlance/input/positions_file.hpp"
#include "quorlance/model/ensemble.hpp"

namespace quorlance {

// Writes the first n_configs configurations to `path`, x multiplied by
// x_sign (-1 for the mirror image); `announcement` is the console line
// (with one %s for the path) said once the file is open. Throws Error when
// the file cannot be opened or written.
void write_model_file(const std::string& path, const char* announcement, double x_sign, int n_configs,
                      const LabelTable& labels, const Ensemble& ensemble, const Console& console);

inline constexpr const char* models_announcement = "  Writing Output to  %s  .\n";
inline constexpr const char* mirror_announcement = "  Writing Mirror Output to  %s  .\n";

}  // namespace quorlance
