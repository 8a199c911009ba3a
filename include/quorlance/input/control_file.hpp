// The control file: three paths and six run parameters.
#pragma once

#include <string>

#include "quorlance/core/console.hpp"
#include "quorlance/core/switch.hpp"

namespace quorlance {

struct Parameters {
  std::string positions_path;
  std::string distances_path;
  std::string output_path;  // the PDB file, ".pdb" already appended
  int n_configs = 0;
  double grad_threshold = 0.0;
  Switch do_fluctuation = Switch::off;
  int n_diffusion_steps = 0;
  Switch do_mirror = Switch::off;
  Switch do_povray = Switch::off;

  // The rules of the switches: a word that is neither TRUE nor FALSE runs
  // no analysis and no scene, but writes the mirror file.
  bool fluctuation_on() const { return do_fluctuation == Switch::on; }
  bool mirror_on() const { return do_mirror != Switch::off; }
  bool povray_on() const { return do_povray == Switch::on; }
};

// Reads and checks a control file; throws Error on a bad value.
Parameters read_parameters(const std::string& control_path, const Console& console);

}  // namespace quorlance
