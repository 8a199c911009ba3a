// A whole run with fuzzed positions and distance files under a fixed control
// file: two configurations, threshold 1.0, fluctuation analysis, mirror file
// and scene on. The input is the positions file, a line "@@@", and the
// distance file (without the separator everything is the positions file).
// A run either fails with status 1 before any output exists, or writes
// finite coordinates everywhere and files of the expected shape.
//
// A relaxation that never settles makes 100000 passes by design; under the
// sanitizers one such run of 12 labels takes seconds. Jobs larger than
// max_labels_run labels or max_pairs_run pairs are therefore read but not run
// (the reader targets take inputs of any size), which keeps every input well
// inside the time limit per input.
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "fuzz_support.hpp"
#include "job_files.hpp"
#include "quorlance/run/job.hpp"

using namespace quorlance;
using quorlance::fuzzing::require;

namespace {

constexpr std::string_view separator = "\n@@@\n";
constexpr int max_labels_run = 12;
constexpr int max_pairs_run = 60;

const std::string& control_file() {
  static const std::string path = [] {
    const support::ControlFile control{.positions = fuzzing::scratch_file("positions.dat"),
                                       .distances = fuzzing::scratch_file("distances.dat"),
                                       .output = fuzzing::scratch_file("out"),
                                       .configs = "2",
                                       .threshold = "1.0",
                                       .fluctuation = support::switch_word(true),
                                       .steps = "100",
                                       .mirror = support::switch_word(true),
                                       .povray = support::switch_word(true)};
    const std::string p = fuzzing::scratch_file("run.inp");
    support::write_text_file(p, control.text());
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

bool all_finite(const EnsembleTable& t, int n_labels, int n_configs) {
  for (int l = 0; l < n_labels; ++l) {
    for (int c = 0; c < n_configs; ++c) {
      if (!std::isfinite(t[l][c])) return false;
    }
  }
  return true;
}

bool exists(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f != nullptr) std::fclose(f);
  return f != nullptr;
}

// The checks on a run that ended normally.
void check_finished(const Job& job, const std::string& pdb, const std::string& mirror, const std::string& scene) {
  const int n_labels = job.input().labels.n_labels;
  const int n_configs = job.input().params.n_configs;
  const Ensemble& e = job.ensemble();
  require(n_configs == 2 && n_labels >= 3, "run parameters");
  require(all_finite(e.ens_x, n_labels, n_configs) && all_finite(e.ens_y, n_labels, n_configs) &&
              all_finite(e.ens_z, n_labels, n_configs),
          "non-finite coordinate");
  require(all_finite(e.ens_energy, n_labels, n_configs), "non-finite energy");
  const OutputPaths paths = job.output_paths();
  require(paths.pdb == pdb && paths.mirror == mirror && paths.scene == scene, "output paths");
  const std::string written = contents(pdb);
  require(count_of(written, "MODEL ") == 2 && count_of(written, "ENDMDL\n") == 2, "models in the PDB file");
  require(count_of(written, "\nATOM  ") == 2 * n_labels && written.ends_with("ENDMDL\nEND\n"), "atoms in the PDB file");
  require(count_of(contents(mirror), "\nATOM  ") == 2 * n_labels, "atoms in the mirror file");
  const std::string picture = contents(scene);
  require(count_of(picture, "blob  {") == n_labels && count_of(picture, "  sphere { ") == 2 * n_labels,
          "blobs in the scene");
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

  const std::string pdb = fuzzing::scratch_file("out.pdb");
  const std::string mirror = fuzzing::scratch_file("out_mirror.pdb");
  const std::string scene = fuzzing::scratch_file("run.pov");
  for (const std::string* f : {&pdb, &mirror, &scene}) std::remove(f->c_str());

  // The run as the command line makes it: read, compute, write.
  const Console& console = fuzzing::quiet_console();
  JobInput input;
  if (fuzzing::run_guarded([&] { input = read_job(control, console); }) == 0) {
    if (input.labels.n_labels > max_labels_run || input.distances.n_pairs > max_pairs_run) return 0;
    Job job(std::move(input));
    const int status = fuzzing::run_guarded([&] {
      job.compute(console);
      job.write_outputs(console);
    });
    if (status == 0) {
      check_finished(job, pdb, mirror, scene);
      return 0;
    }
  }
  // Every failure here is an input error: it must end the run before any output is opened.
  for (const std::string* f : {&pdb, &mirror, &scene}) require(!exists(*f), "output file left by a failed run");
  return 0;
}
