/*
 * Checks the values read from the input files and reports the first bad one through fail, on which
 * the callers rely not to return. Some checks look at one value as soon as it is read, the room
 * checks run before an entry is stored, and the table checks run once a list is complete. The
 * label table has to be complete before the pairs are checked, since each pair must name labels
 * found in it.
 */
#include "quorlance/input/checks.hpp"

#include <cmath>

#include "quorlance/core/capacity.hpp"
#include "quorlance/core/error.hpp"

namespace quorlance {

namespace {

bool label_defined(const LabelTable& labels, int number) {
  for (int i = 0; i < labels.n_labels; ++i) {
    if (labels.label_id[i] == number) return true;
  }
  return false;
}

}  // namespace

// Accepts 1 up to and including max_configs.
void check_config_count(int n_configs) {
  if (n_configs > max_configs) {
    fail("\n\nERROR:  number of configurations must smaller than %i\n\n", max_configs);
  }
  if (n_configs <= 0) fail("\n\nERROR:  number of configurations must be larger than 1\n\n");
}

void check_threshold(double grad_threshold) {
  // The test is written as a negated range so that NaN fails too; 1.0 itself is accepted.
  if (!(grad_threshold > 0.0 && grad_threshold <= 1.0)) {
    fail("\n\nERROR:  Gradient Threshold must be larger than 0.0 and smaller than 1.0\n\n");
  }
}

void check_diffusion_steps(Switch fluctuation, int n_diffusion_steps) {
  // Without the fluctuation step the count is unused, so it may hold anything. A switch that is
  // neither on nor off is still checked.
  if (fluctuation == Switch::off) return;
  if (n_diffusion_steps < 1) fail("\n\nERROR:  number of diffusion steps must be larger than 0.\n\n");
  if (n_diffusion_steps > max_diffusion_steps) {
    fail("\n\nERROR:  number of diffusion steps must be smaller than %i.\n\n", max_diffusion_steps);
  }
}

// Zero passes as an id here; known and fit must be exactly 0 or 1.
void check_label_entry(int id, int known, int fit) {
  if (id < 0) fail("\n\nERROR:  Position labels must be positive integer.\n\n");
  if (known != 0 && known != 1) fail("\n\nERROR:  Switch to indicate known atom positions must be 0 or 1\n\n");
  if (fit != 0 && fit != 1) fail("\n\nERROR:  Switch to indicate labels for fitting must be 0 or 1\n\n");
}

void check_coordinate(float value, const char* axis, int label) {
  // Both bounds are excluded, so 1000 itself fails, as does NaN.
  if (!(value > -1000.0f && value < 1000.0f)) {
    fail("\n\nERROR:  %s-coordinate of label %i is too large.\n\n", axis, label);
  }
}

// Meant to be called before an entry is added: n_labels is the index about to be filled.
void check_label_room(int n_labels) {
  if (n_labels >= max_labels) fail("\n\nERROR:  Too many position labels defined ( max %i )\n\n", max_labels);
}

void check_label_table(LabelTable& t, const Console& console) {
  if (t.n_labels <= 2) fail("\n\nERROR:  number of labels must be larger than 2.\n\n");
  // Changes the table: the list of fit labels is made here, before the number of fit labels is
  // asked for.
  t.list_fit_labels();
  // Fewer than three points fix no rotation: the superposition would be meaningless.
  if (t.n_fit() < min_fit_labels) fail("\n\nERROR:  At least 3 labels must be marked for fitting.\n\n");
  for (int i = 0; i < t.n_labels; ++i) {
    if (t.label_known[i] == 1 && t.label_fit[i] == 0) {
      console.write("\n\nWARNING:  There are positions declared \"known\", which are not used for fitting !!\n\n");
      // One warning is enough, however many labels are concerned.
      break;
    }
  }
}

void check_pair_room(int n_pairs) {
  if (n_pairs >= max_pairs) fail("\n\nERROR:  Too many distance pairs defined ( max %i )\n\n", max_pairs);
}

// Each pair searches the label table from the start, so the cost grows with pairs times labels.
void check_pair_table(const DistanceTable& t, const LabelTable& labels) {
  for (int p = 0; p < t.n_pairs; ++p) {
    if (!label_defined(labels, t.pair_label_a[p])) {
      fail("\n\nERROR:  Label %i not defined in positions file.\n\n", t.pair_label_a[p]);
    }
    if (!label_defined(labels, t.pair_label_b[p])) {
      fail("\n\nERROR:  Label %i not defined in positions file.\n\n", t.pair_label_b[p]);
    }
    // Must come before the size test, because NaN compared with 0.001 would pass it. An
    // uncertainty of 0 is allowed and later holds both labels in place.
    if (!std::isfinite(t.pair_distance[p]) || !std::isfinite(t.pair_error[p])) {
      fail("\n\nERROR:  Distances and uncertainties must be finite numbers.\n\n");
    }
    // Negative distances fail here as well. An input of 0.001 passes, since the nearest float lies
    // slightly above it.
    if (static_cast<double>(t.pair_distance[p]) < 0.001) {
      fail("\n\nERROR:  Distances must be larger than 0.0 .\n\n");
    }
  }
}

// Checks the seeds first to first + count - 1 and names the first one refused; a count of 0 or
// less checks nothing.
void check_seeds(long long first, long long count) {
  // An accepted first seed is small, so the sums below cannot overflow.
  for (long long k = 0; k < count && (k == 0 || seed_accepted(first)); ++k) {
    const long long s = first + k;
    if (!seed_accepted(s)) {
      fail("\n\nERROR: Seed %lld is not accepted: the seeds from %d to %d and from %d to %d give every random "
           "stream once.\n\n",
           s, seed_low_first, seed_low_last, seed_high_first, seed_high_last);
    }
  }
}

}  // namespace quorlance
