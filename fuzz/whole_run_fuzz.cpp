// A whole run with fuzzed positions and distance files under a fixed control
// file: two configurations, threshold 1.0, fluctuation analysis, mirror file
// and scene on. The input is the positions file, a line "@@@", and the
// distance file (without the separator everything is the positions file).
// A run either ends with status 1 before any output exists, or writes
// finite coordinates everywhere and files of the expected shape.
//
// A relaxation that never settles makes 100000 passes by design; under the
// sanitizers one such run of 12 labels takes seconds. Jobs larger than
// max_labels labels or max_pairs pairs are therefore read but not run (the
// reader targets take inputs of any size), which keeps every input well
// inside the time limit per input.
#include <cmath>
#include <cstdio>
#include <string>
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

int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

std::string contents(const std::string& path) {
  std::string text;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, got);
    std::fclose(f);
  }
  return text;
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
  const std::string pdb = fuzzing::scratch_file("out.pdb");
  const std::string mirror = fuzzing::scratch_file("out_mirror.pdb");
  const std::string scene = fuzzing::scratch_file("run.pov");
  for (const std::string* f : {&pdb, &mirror, &scene}) std::remove(f->c_str());
  reset_store();
  const char* argv[] = {"quorlance", control.c_str()};
  const int status = run_program(2, argv);
  require(status == 0 || status == 1, "exit status other than 0 or 1");
  if (status != 0) {
    // Every failure here is an input error: it must end the run before any output is opened.
    for (const std::string* f : {&pdb, &mirror, &scene}) {
      std::FILE* left = std::fopen(f->c_str(), "rb");
      if (left != nullptr) std::fclose(left);
      require(left == nullptr, "output file left by a failed run");
    }
    return 0;
  }

  require(n_configs == 2 && n_labels >= 3, "run parameters");
  require(all_finite(ens_x) && all_finite(ens_y) && all_finite(ens_z), "non-finite coordinate");
  require(all_finite(ens_energy), "non-finite energy");
  const std::string written = contents(pdb);
  require(count_of(written, "MODEL ") == 2 && count_of(written, "ENDMDL\n") == 2, "models in the PDB file");
  require(count_of(written, "\nATOM  ") == 2 * n_labels && written.ends_with("ENDMDL\nEND\n"), "atoms in the PDB file");
  require(count_of(contents(mirror), "\nATOM  ") == 2 * n_labels, "atoms in the mirror file");
  const std::string picture = contents(scene);
  require(count_of(picture, "blob  {") == n_labels && count_of(picture, "  sphere { ") == 2 * n_labels,
          "blobs in the scene");
  return 0;
}
