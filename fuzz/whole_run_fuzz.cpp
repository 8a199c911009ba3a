// A whole run with fuzzed positions and distance files under a fixed control
// file: two configurations, threshold 1.0, fluctuation analysis, mirror file
// and scene on. The input is the positions file, a line "@@@", and the
// distance file (without the separator everything is the positions file).
// A run either ends with status 1 or writes finite coordinates everywhere.
//
// A relaxation that never settles makes 100000 passes by design; under the
// sanitizers one such run of 12 labels takes seconds. Jobs larger than
// max_labels labels or max_pairs pairs are therefore read but not run (the
// reader targets take inputs of any size), which keeps every input well
// inside the time limit per input.
#include <cmath>
#include <cstring>
#include <string_view>

#include "driver/driver.hpp"
#include "driver/store.hpp"
#include "fuzz_support.hpp"
#include "input/control_file.hpp"
#include "input/distance_table.hpp"
#include "input/positions_file.hpp"

using namespace quorlance;
using quorlance::fuzzing::require;

namespace {

constexpr std::string_view separator = "\n@@@\n";
constexpr int max_labels_run = 12;
constexpr int max_pairs_run = 60;

// Reads the job as the run would; false when it is too large to be run.
bool small_enough(const std::string& control) {
  reset_store();
  control_path = control;
  const int status = fuzzing::run_guarded([] {
    read_parameters();
    read_positions();
    read_distances();
    add_known_distances();
  });
  return status != 0 || (n_labels <= max_labels_run && n_pairs <= max_pairs_run);
}

const std::string& control_file() {
  static const std::string path = [] {
    const std::string p = fuzzing::scratch_file("run.inp");
    const std::string text = fuzzing::scratch_file("positions.dat") + "  positions\n" +
                             fuzzing::scratch_file("distances.dat") + "  distances\n" +
                             fuzzing::scratch_file("out") + "  output\n" +
                             "2      configurations\n"
                             "1.0    gradient threshold\n"
                             "TRUE   fluctuation analysis\n"
                             "100    diffusion steps\n"
                             "TRUE   mirror file\n"
                             "TRUE   scene\n";
    fuzzing::write_bytes(p, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    return p;
  }();
  return path;
}

bool all_finite(const EnsembleTable& t) {
  for (int l = 0; l < n_labels; ++l) {
    for (int c = 0; c < n_configs; ++c) {
      if (!std::isfinite(t[l][c])) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& control = control_file();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = bytes.find(separator);
  const std::string_view positions = bytes.substr(0, cut);
  const std::string_view distances =
      cut == std::string_view::npos ? std::string_view() : bytes.substr(cut + separator.size());
  fuzzing::write_bytes(fuzzing::scratch_file("positions.dat"),
                       reinterpret_cast<const std::uint8_t*>(positions.data()), positions.size());
  fuzzing::write_bytes(fuzzing::scratch_file("distances.dat"),
                       reinterpret_cast<const std::uint8_t*>(distances.data()), distances.size());

  if (!small_enough(control)) return 0;
  reset_store();
  const char* argv[] = {"quorlance", control.c_str()};
  const int status = run_program(2, argv);
  require(status == 0 || status == 1, "exit status other than 0 or 1");
  if (status != 0) return 0;

  require(n_configs == 2 && n_labels >= 3, "run parameters");
  require(all_finite(ens_x) && all_finite(ens_y) && all_finite(ens_z), "non-finite coordinate");
  require(all_finite(ens_energy), "non-finite energy");
  return 0;
}
