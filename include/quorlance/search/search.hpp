// The sigma-weighted global search beside the run: from the same control,
// positions and distance files, an ensemble of distinct low-chi2 models
// found by two methods and pooled.
//
// - Dimension lifting: the energy minimised by L-BFGS in `dimensions`
//   dimensions from a random start, turned to its principal axes, the extra
//   axes squeezed away in 11 stages, a 3-D Levenberg-Marquardt fit, then
//   polished (labels flipped to the other position their partners allow,
//   misfitting labels repaired, misfitting and swept regions rebuilt).
// - Beam build-up: labels placed one at a time from the known labels (or a
//   measured triangle), keeping the best `beam` partial models; only where
//   the order leaves at most three labels with fewer than three placed
//   partners (else its starts lift).
//
// The energy is the report's chi2, sum ((d - d0) / sigma)^2 over the
// measured pairs (sigma > 0), plus every hard pair (sigma <= 0, the
// distances appended between known labels among them) as a stiff restraint
// ((d - d0) / hard_sigma)^2; the hard pairs stay outside chi2. Self pairs
// count nowhere. Labels not marked for fitting are in the energy as every
// other label (as in the run, the fit switch only picks the labels of the
// superposition), and the duplicates are judged over the fit labels.
//
// Every start has a random stream of its own (from the seed and its number)
// and runs on one thread, so the models are the same for any thread count.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "quorlance/core/capacity.hpp"
#include "quorlance/core/console.hpp"
#include "quorlance/output/output_file.hpp"
#include "quorlance/run/job.hpp"

namespace quorlance::search {

// A hard pair's uncertainty in the 3-D fits (Å): weight 1e4 per Å^2.
inline constexpr double hard_sigma = 0.01;
// What the hard pairs must meet in every written model (Å); a model beyond
// is said on the console and in the table.
inline constexpr double hard_tolerance = 0.05;
// Start 1 and every fourth after it build up a beam (when it can).
inline constexpr int beam_every = 4;
// The polish's rebuilds keep this many partial models.
inline constexpr int rebuild_width = 4;
// Twins are written for the best models within this much of the best chi2,
// at most max_twinned_models of them.
inline constexpr double twin_window = 10.0;
inline constexpr std::size_t max_twinned_models = 8;
// At most 2^4 twin variants per model.
inline constexpr int max_twin_labels = 4;
inline constexpr int max_starts = 100000;
inline constexpr int max_dimensions = 32;
inline constexpr int max_beam = 256;
inline constexpr long long max_seed = 2147483647;

enum class Method {
  lift,  // a dimension-lifting start
  beam,  // a beam build-up
  twin,  // a model with labels of exactly three partners turned to their other solution
};
const char* name(Method method);

struct SearchOptions {
  int starts = 32;
  int beam = 16;        // width of the beam build-up; 0: no beam starts
  int dimensions = 8;   // of the lifted starts (3: no lifting)
  int threads = 0;      // 0: the CPUs the process may use
  long long seed = default_seed;
  double time_limit = 0.0;      // seconds; 0: none
  double duplicate_rmsd = 0.5;  // Å over the fit labels, mirror image allowed
};

struct SearchModel {
  std::vector<double> xyz;         // label-indexed, 3 per label
  std::vector<double> label_chi2;  // per label, half the z^2 of each of its pairs: adds up to chi2
  double chi2 = 0.0;
  double max_hard_deviation = 0.0;  // largest |d - d0| of a hard pair (Å); 0 without one
  Method method = Method::lift;
  int start = 0;            // the start that found it (a twin: its model's)
  std::vector<int> starts;  // the starts it stands for, ascending (a twin: its model's)
  int twin_of = 0;          // a twin: the number (1-based) of the model it was made from
  std::vector<int> twin_labels;  // a twin: the label indices turned
};

struct StartRecord {
  int start = 0;  // 1-based
  Method method = Method::lift;
  bool finished = false;
  int models = 0;          // models it gave
  double best_chi2 = 0.0;  // of its models
  double seconds = 0.0;
};

struct SearchResult {
  std::vector<SearchModel> models;  // lowest chi2 first (a twin after its model)
  std::vector<StartRecord> starts;  // every planned start, in start order
  int finished = 0;
  bool time_limit_reached = false;
  int lift_starts = 0, beam_starts = 0;  // planned
  bool beam_possible = false;
  std::string beam_note;  // why a beam cannot run here
  int left_out = 0;       // distinct models past the 2000 a file holds
  double seconds = 0.0;
  int threads = 0;
};

// Options out of range: the message, empty when they are fine.
std::string check_options(const SearchOptions& options);

// The search over a job's inputs. Throws Cancelled when the console's
// cancel check asks to stop (polled between starts and every fraction of a
// second); a time limit ends it with the starts that finished.
SearchResult run_search(const JobInput& input, const SearchOptions& options, const Console& console);

// The files of a search: OUT_search.pdb (OUT: the control file's output
// value without .pdb; _sN before .pdb for a seed other than 1566), its
// mirror file when the control file asks for one, and OUT_search.tsv.
struct SearchPaths {
  std::string pdb;
  std::string mirror;
  std::string tsv;
};
SearchPaths search_paths(const JobInput& input, long long seed);

// Throws Error with the run's message when an output cannot be written or
// names an input file; creates nothing.
void check_search_outputs(const JobInput& input, const SearchPaths& paths);

// The header of the PDB files (REMARK 250 lines), which tells the report
// that the ensemble was searched and what every model stands for.
std::string search_header(const SearchResult& result, const SearchOptions& options, bool mirror);

// The table: one row per model.
std::string search_table(const JobInput& input, const SearchResult& result);

// Writes the PDB file, its mirror and the table; each replaces its target
// whole or not at all. Throws Error when there is no model (no start
// finished within the time limit) or a file cannot be written.
void write_search_outputs(const JobInput& input, const SearchOptions& options, const SearchResult& result,
                          const SearchPaths& paths, const Console& console, TempFileWatch* watch = nullptr);

}  // namespace quorlance::search
