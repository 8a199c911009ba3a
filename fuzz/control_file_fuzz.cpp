// The control file reader on arbitrary bytes: a clear message and status 1,
// or run parameters that the checks admit.
#include <cstring>

#include "fuzz_support.hpp"
#include "quorlance/core/capacity.hpp"
#include "quorlance/input/control_file.hpp"

using namespace quorlance;
using quorlance::fuzzing::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = fuzzing::scratch_file("control.inp");
  fuzzing::write_bytes(path, data, size);
  Parameters p;
  // A refusal is a valid outcome, so the checks below see only parameters that were accepted.
  if (fuzzing::run_guarded([&] { p = read_parameters(path, fuzzing::quiet_console()); }) != 0) return 0;

  require(p.n_configs >= 1 && p.n_configs <= max_configs, "configuration count out of range");
  // Written as bounds that must hold, so a NaN fails too.
  require(p.grad_threshold > 0.0 && p.grad_threshold <= 1.0, "gradient threshold out of range");
  for (const Switch s : {p.do_fluctuation, p.do_mirror, p.do_povray}) {
    require(s == Switch::neither || s == Switch::off || s == Switch::on, "switch value");
  }
  // The step count is checked for `neither` as well as `on`; only `off` leaves it unchecked.
  if (p.do_fluctuation != Switch::off) {
    require(p.n_diffusion_steps >= 1 && p.n_diffusion_steps <= max_diffusion_steps, "diffusion steps out of range");
  }
  require(p.output_path.size() >= 4 && p.output_path.ends_with(".pdb"), "output path without a .pdb ending");
  for (const std::string* s : {&p.positions_path, &p.distances_path, &p.output_path}) {
    // strlen stops at the first NUL, so a shorter length means one is embedded. A C file call
    // would then open a different, truncated path.
    require(std::strlen(s->c_str()) == s->size(), "NUL inside a path");
  }
  return 0;
}
