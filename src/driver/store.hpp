// The process-wide tables through which the steps of a run hand their
// results to each other. All start zero (or empty) and live for the whole
// process; reset_store() brings them back to that state for tests.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace quorlance {

inline constexpr int max_labels = 399;
inline constexpr int max_configs = 2000;
inline constexpr int config_slots = 2001;  // the last slot is never used
inline constexpr int max_pairs = 1999;

using LabelInts = std::array<int, max_labels>;
using LabelFloats = std::array<float, max_labels>;
using LabelDoubles = std::array<double, max_labels>;
using PairInts = std::array<int, max_pairs>;
using PairFloats = std::array<float, max_pairs>;
// [label index][configuration index]: element l * 2001 + c of the table.
using EnsembleTable = std::array<std::array<double, config_slots>, max_labels>;

// Run parameters and paths.
extern std::string control_path;
extern std::string positions_path;
extern std::string distances_path;
extern std::string output_path;
extern std::string mirror_path;
extern std::string pov_path;
extern int n_configs;
extern double grad_threshold;
extern int do_fluctuation;  // 1, 0, or -1 for a word that is neither TRUE nor FALSE
extern int n_diffusion_steps;
extern int do_mirror;
extern int do_povray;

// Label table.
extern LabelInts label_id;
extern LabelInts label_known;
extern LabelInts label_fit;
extern LabelFloats known_x;
extern LabelFloats known_y;
extern LabelFloats known_z;
extern int n_labels;
extern std::vector<int> fit_list;
extern int n_fit;

// Distance table.
extern PairInts pair_label_a;
extern PairInts pair_label_b;
extern PairFloats pair_distance;
extern PairFloats pair_error;
extern int n_pairs;

// Working configuration.
extern LabelDoubles cur_x;
extern LabelDoubles cur_y;
extern LabelDoubles cur_z;
extern LabelDoubles force_x;
extern LabelDoubles force_y;
extern LabelDoubles force_z;
extern LabelDoubles label_energy;

// Ensemble store.
extern EnsembleTable ens_x;
extern EnsembleTable ens_y;
extern EnsembleTable ens_z;
extern EnsembleTable ens_energy;

// The random generator's state word.
extern int rng_seed;

// Everything back to zero and empty, the random source uninitialised.
void reset_store();

}  // namespace quorlance
