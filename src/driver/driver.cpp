#include "driver/driver.hpp"

#include "driver/console.hpp"
#include "driver/store.hpp"
#include "fit/alignment.hpp"
#include "fluct/fluctuation.hpp"
#include "input/control_file.hpp"
#include "input/distance_table.hpp"
#include "input/positions_file.hpp"
#include "model/ensemble.hpp"
#include "model/minimizer.hpp"
#include "output/model_writer.hpp"
#include "output/povray_writer.hpp"

namespace quorlance {

namespace {

constexpr int initial_seed = 1566;

void run_steps(int argc, const char* const* argv) {
  rng_seed = initial_seed;

  say("\n\n     Zelvan 1.0  \n");
  say("     Label positions from FRET distance restraints.\n");
  say("     3D Model Creation from multiple FRET distances.\n");
  say("\n\n");

  if (argc < 2) {
    usage();
    fail("\n\nERROR: You must specify an InputFilename !!!\n");
  }
  if (argc > 2) {
    usage();
    fail("\nERROR: Too many arguments !!!\n\n");
  }
  control_path = argv[1];

  read_parameters();
  read_positions();
  read_distances();
  add_known_distances();

  // Warm-up: its configuration is discarded, but it advances the random stream.
  random_start();
  (void)minimize_configuration();

  create_configurations();
  align_ensemble();
  if (do_fluctuation == 1) fluctuation_analysis();
  write_models();
  if (do_povray == 1) {
    pov_path = control_path;
    pov_file_name(pov_path);
    write_povray();
  }
  say("\n");
  release_alignment_arrays();
}

}  // namespace

void usage() { say("\n  Usage :  quorlance <InputFileName> \n\n"); }

void fatal_error() {
  say("\n\n terminated with fatal error.\n\n");
  end_run(1);
}

int run_program(int argc, const char* const* argv) {
  try {
    run_steps(argc, argv);
  } catch (const RunExit& exit) {
    release_alignment_arrays();
    return exit.status;
  }
  return 0;
}

}  // namespace quorlance
