// The ensemble as a multi-model PDB file, and its mirror image.
#pragma once

#include <string>
#include <string_view>

#include "quorlance/core/console.hpp"
#include "quorlance/input/positions_file.hpp"
#include "quorlance/model/ensemble.hpp"
#include "quorlance/output/output_file.hpp"

namespace quorlance {

// Writes the first n_configs configurations to `path`, x multiplied by
// x_sign (-1 for the mirror image); `announcement` is the console line
// (with one %s for the path) said once the file is open. Throws Error when
// the file cannot be opened or written; the file at `path` then keeps what
// it had. `watch` (may be null) is told of the temporary file.
void write_model_file(const std::string& path, const char* announcement, double x_sign, int n_configs,
                      const LabelTable& labels, const Ensemble& ensemble, const Console& console,
                      TempFileWatch* watch = nullptr);

// The same with `header` (whole lines, such as REMARK records) before the
// first model; the run writes none.
void write_model_file(const std::string& path, const char* announcement, double x_sign, int n_configs,
                      const LabelTable& labels, const Ensemble& ensemble, const Console& console,
                      TempFileWatch* watch, std::string_view header);

inline constexpr const char* models_announcement = "  Writing Output to  %s  .\n";
inline constexpr const char* mirror_announcement = "  Writing Mirror Output to  %s  .\n";

}  // namespace quorlance
