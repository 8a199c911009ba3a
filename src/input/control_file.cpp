#include "input/control_file.hpp"

#include "driver/console.hpp"
#include "driver/store.hpp"
#include "input/field_reader.hpp"

namespace quorlance {

bool ends_with_first(const std::string& path, const std::string& suffix) {
  const auto at = path.find(suffix);
  return at != std::string::npos && path.size() - at == suffix.size();
}

void pdb_file_name(std::string& path) {
  if (!ends_with_first(path, ".pdb")) path += ".pdb";
}

void read_parameters() {
  const InputFile file = open_input(control_path);
  if (!file) fail("\n\nERROR: Could not read input file %s\n\n", control_path.c_str());
  std::FILE* in = file.get();
  say("  Reading input parameters from file  %s ...\n", control_path.c_str());
  skip_comment_header(in);

  (void)read_string(in, positions_path);
  (void)read_string(in, distances_path);
  (void)read_string(in, output_path);
  pdb_file_name(output_path);

  n_configs = read_int(in);
  if (n_configs > max_configs) {
    fail("\n\nERROR:  number of configurations must smaller than %i\n\n", max_configs);
  }
  if (n_configs <= 0) fail("\n\nERROR:  number of configurations must be larger than 1\n\n");

  grad_threshold = read_double(in);
  if (!(grad_threshold > 0.0 && grad_threshold <= 1.0)) {
    fail("\n\nERROR:  Gradient Threshold must be larger than 0.0 and smaller than 1.0\n\n");
  }

  do_fluctuation = read_bool(in);
  n_diffusion_steps = read_int(in);
  if (do_fluctuation != 0) {
    if (n_diffusion_steps < 1) {
      fail("\n\nERROR:  number of diffusion steps must be larger than 0.\n\n");
    }
    if (n_diffusion_steps > max_diffusion_steps) {
      fail("\n\nERROR:  number of diffusion steps must be smaller than %i.\n\n", max_diffusion_steps);
    }
  }

  do_mirror = read_bool(in);
  do_povray = read_bool(in);
}

}  // namespace quorlance
