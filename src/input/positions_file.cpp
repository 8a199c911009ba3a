#include "input/positions_file.hpp"

#include "driver/console.hpp"
#include "driver/driver.hpp"
#include "driver/store.hpp"
#include "input/field_reader.hpp"

namespace quorlance {

namespace {

bool within_coordinate_range(float v) { return v > -1000.0f && v < 1000.0f; }

void read_coordinate(std::FILE* in, float& v, const char* axis, int label) {
  (void)scan_float(in, v);
  if (!within_coordinate_range(v)) {
    fail("\n\nERROR:  %s-coordinate of label %i is too large.\n\n", axis, label);
  }
}

}  // namespace

void read_positions() {
  const InputFile file = open_input(positions_path);
  if (!file) {
    say("\n\nERROR: Could not read from file %s\n\n", positions_path.c_str());
    fatal_error();
  }
  std::FILE* in = file.get();
  say("  Reading position labels from file   %s ...\n", positions_path.c_str());
  skip_comment_header(in);

  n_labels = 0;
  for (;;) {
    int id = 0;
    int known = 0;
    int fit = 0;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    (void)scan_int(in, id);
    if (id < 0) fail("\n\nERROR:  Position labels must be positive integer.\n\n");
    (void)scan_int(in, known);
    if (known != 0 && known != 1) {
      fail("\n\nERROR:  Switch to indicate known atom positions must be 0 or 1\n\n");
    }
    (void)scan_int(in, fit);
    if (fit != 0 && fit != 1) {
      fail("\n\nERROR:  Switch to indicate labels for fitting must be 0 or 1\n\n");
    }
    if (known == 1) {
      read_coordinate(in, x, "x", id);
      read_coordinate(in, y, "y", id);
      read_coordinate(in, z, "z", id);
    } else {
      skip_lines(in, 1);
    }
    if (id == 0) break;
    if (n_labels == max_labels) {
      fail("\n\nERROR:  Too many position labels defined ( max %i )\n\n", max_labels);
    }
    label_id[n_labels] = id;
    label_known[n_labels] = known;
    label_fit[n_labels] = fit;
    known_x[n_labels] = x;
    known_y[n_labels] = y;
    known_z[n_labels] = z;
    ++n_labels;
  }

  if (n_labels <= 2) fail("\n\nERROR:  number of labels must be larger than 2.\n\n");

  fit_list.clear();
  for (int i = 0; i < n_labels; ++i) {
    if (label_fit[i] == 1) fit_list.push_back(i);
  }
  n_fit = static_cast<int>(fit_list.size());
  // Fewer than three points fix no rotation: the superposition would be meaningless.
  if (n_fit < min_fit_labels) fail("\n\nERROR:  At least 3 labels must be marked for fitting.\n\n");

  for (int i = 0; i < n_labels; ++i) {
    if (label_known[i] == 1 && label_fit[i] == 0) {
      say("\n\nWARNING:  There are positions declared \"known\", which are not used for fitting !!\n\n");
      break;
    }
  }
}

}  // namespace quorlance
