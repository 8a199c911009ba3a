/*
 * Reads the run parameters from the control file in a fixed order, one field after another,
 * checking the numbers as they arrive. The fields carry no names, so the order of the calls is the
 * file format.
 */
#include "quorlance/input/control_file.hpp"

#include "quorlance/core/error.hpp"
#include "quorlance/core/paths.hpp"
#include "quorlance/input/checks.hpp"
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

  // Text that is not a number reads as 0, which the check then refuses.
  p.n_configs = read_int(in);
  check_config_count(p.n_configs);

  p.grad_threshold = read_double(in);
  check_threshold(p.grad_threshold);

  p.do_fluctuation = read_bool(in, console);
  // Read even when fluctuation is off, to keep the following fields in step.
  p.n_diffusion_steps = read_int(in);
  check_diffusion_steps(p.do_fluctuation, p.n_diffusion_steps);

  p.do_mirror = read_bool(in, console);
  p.do_povray = read_bool(in, console);
  return p;
}

}  // namespace quorlance
