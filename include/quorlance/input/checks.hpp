// The checks of a job's values, whatever they come from: the readers call
// them on what the files hold, a host program (the Python module) on its
// arrays, so that both refuse the same values with the same messages. Each
// throws Error with the program's message. The readers check each value as
// soon as it is read, so a caller with all values at hand calls these in the
// order given here.
#pragma once

#include "quorlance/core/console.hpp"
#include "quorlance/core/switch.hpp"
#include "quorlance/input/distance_table.hpp"
#include "quorlance/input/positions_file.hpp"

namespace quorlance {

// The control file's values, in the order of its lines.
void check_config_count(int n_configs);
void check_threshold(double grad_threshold);
// Only when the fluctuation switch is not FALSE.
void check_diffusion_steps(Switch fluctuation, int n_diffusion_steps);

// One label of the positions file, as it is read: its number (0 or more),
// its switches (0 or 1), then each known coordinate (magnitude below 1000).
void check_label_entry(int id, int known, int fit);
void check_coordinate(float value, const char* axis, int label);
// Before label number `n_labels` (from 0) is stored: the table's capacity.
void check_label_room(int n_labels);
// The whole table: at least 3 labels, at least 3 for fitting (its fit list
// is made here), and the warning on `console` of a known label that is not
// for fitting.
void check_label_table(LabelTable& labels, const Console& console);

// Before pair number `n_pairs` (from 0) is stored: the table's capacity.
void check_pair_room(int n_pairs);
// Every pair: both labels defined in `labels`, distance and uncertainty
// finite, the distance above 0.001.
void check_pair_table(const DistanceTable& pairs, const LabelTable& labels);

// The seeds first, first + 1, ..., first + count - 1 all give streams of
// their own (see seed_accepted).
void check_seeds(long long first, long long count);

}  // namespace quorlance
