#include "quorlance/input/control_file.hpp"

#include "quorlance/core/capacity.hpp"
#include "quorlance/core/error.hpp"
#include "quorlance/core/paths.hpp"
#include "quorlance/input/field_reader.hpp"

namespace quorlance {

Parameters read_parameters(const std::string& control_path, const Console& console) {
  const InputFile file = open_input(control_path);
  if (!file) fail("\n\nERROR: Could not read input file %s\n\n", control_path.c_str());
  std::FILE* in = file.get();
  console.say("  Reading input parameters from file  %s ...\n", control_path.c_str());
  skip_comment_header(in);

  Parameters p;
  (void)read_string(in, p.positions_path, console);
  (void)read_string(in, p.distances_path, console);
  (void)read_string(in, p.output_path, console);
  p.output_path = pdb_file_name(p.output_path);

  p.n_configs = read_int(in);
  if (p.n_configs > max_configs) {
    fail("\n\nERROR:  number of configurations must smaller than %i\n\n", max_configs);
  }
  if (p.n_configs <= 0) fail("\n\nERROR:  number of configurations must be larger than 1\n\n");

  p.grad_threshold = read_double(in);
  if (!(p.grad_threshold > 0.0 && p.grad_threshold <= 1.0)) {
    fail("\n\nERROR:  Gradient Threshold must be larger than 0.0 and smaller than 1.0\n\n");
  }

  p.do_fluctuation = read_bool(in, console);
  p.n_diffusion_steps = read_int(in);
  if (p.do_fluctuation != Switch::off) {
    if (p.n_diffusion_steps < 1) {
      fail("\n\nERROR:  number of diffusion steps must be larger than 0.\n\n");
    }
    if (p.n_diffusion_steps > max_diffusion_steps) {
      fail("\n\nERROR:  number of diffusion steps must be smaller than %i.\n\n", max_diffusion_steps);
    }
  }

  p.do_mirror = read_bool(in, console);
  p.do_povray = read_bool(in, console);
  return p;
}

}  // namespace quorlance
