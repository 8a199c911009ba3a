// The POV-Ray scene: one blob per label, one sphere per configuration.
#pragma once

#include <array>
#include <string>

#include "driver/store.hpp"

namespace quorlance {

using Color = std::array<float, 3>;
extern std::array<Color, max_labels> label_color;

// Turns a copy of the control path into the scene path:
// runs/job1.inp -> runs/job1.pov, job1.ctl -> job1.ctl.pov.
void pov_file_name(std::string& path);

// Grey for every label, then fixed colours for the first seven.
void init_colors();

// Writes the scene to pov_path.
void write_povray();

}  // namespace quorlance
