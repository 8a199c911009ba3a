// The control file: three paths and six run parameters.
#pragma once

#include <string>

namespace quorlance {

inline constexpr int max_diffusion_steps = 10000;

// Reads and checks the file named by control_path; ends the run on a bad value.
void read_parameters();

// Appends ".pdb" unless the path ends with its first ".pdb".
void pdb_file_name(std::string& path);

// True when the first occurrence of `suffix` in `path` is its ending.
bool ends_with_first(const std::string& path, const std::string& suffix);

}  // namespace quorlance
