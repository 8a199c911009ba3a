// The control file reader on arbitrary bytes: a clear message and status 1,
// or run parameters that the checks admit.
#include <cstring>

#include "driver/store.hpp"
#include "fuzz_support.hpp"
#include "input/control_file.hpp"

using namespace quorlance;
using quorlance::fuzzing::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = fuzzing::scratch_file("control.inp");
  fuzzing::write_bytes(path, data, size);
  reset_store();
  control_path = path;
  if (fuzzing::run_guarded(read_parameters) != 0) return 0;

  require(n_configs >= 1 && n_configs <= max_configs, "configuration count out of range");
  require(grad_threshold > 0.0 && grad_threshold <= 1.0, "gradient threshold out of range");
  for (const int s : {do_fluctuation, do_mirror, do_povray}) require(s >= -1 && s <= 1, "switch value");
  if (do_fluctuation != 0) {
    require(n_diffusion_steps >= 1 && n_diffusion_steps <= max_diffusion_steps, "diffusion steps out of range");
  }
  require(output_path.size() >= 4 && output_path.ends_with(".pdb"), "output path without a .pdb ending");
  for (const std::string* p : {&positions_path, &distances_path, &output_path}) {
    require(std::strlen(p->c_str()) == p->size(), "NUL inside a path");
  }
  return 0;
}
