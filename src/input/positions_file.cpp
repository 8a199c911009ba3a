#include "quorlance/input/positions_file.hpp"

#include "quorlance/core/error.hpp"
#include "quorlance/input/field_reader.hpp"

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

void LabelTable::list_fit_labels() {
  fit_list.clear();
  for (int i = 0; i < n_labels; ++i) {
    if (label_fit[i] == 1) fit_list.push_back(i);
  }
}

LabelTable read_positions(const std::string& path, const Console& console) {
  const InputFile file = open_input(path);
  if (!file) fail_fatal("\n\nERROR: Could not read from file %s\n\n", path.c_str());
  std::FILE* in = file.get();
  console.say("  Reading position labels from file   %s ...\n", path.c_str());
  skip_comment_header(in);

  LabelTable t;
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
    if (t.n_labels == max_labels) {
      fail("\n\nERROR:  Too many position labels defined ( max %i )\n\n", max_labels);
    }
    t.label_id[t.n_labels] = id;
    t.label_known[t.n_labels] = known;
    t.label_fit[t.n_labels] = fit;
    t.known_x[t.n_labels] = x;
    t.known_y[t.n_labels] = y;
    t.known_z[t.n_labels] = z;
    ++t.n_labels;
  }

  if (t.n_labels <= 2) fail("\n\nERROR:  number of labels must be larger than 2.\n\n");

  t.list_fit_labels();
  // Fewer than three points fix no rotation: the superposition would be meaningless.
  if (t.n_fit() < min_fit_labels) fail("\n\nERROR:  At least 3 labels must be marked for fitting.\n\n");

  for (int i = 0; i < t.n_labels; ++i) {
    if (t.label_known[i] == 1 && t.label_fit[i] == 0) {
      console.write("\n\nWARNING:  There are positions declared \"known\", which are not used for fitting !!\n\n");
      break;
    }
  }
  return t;
}

}  // namespace quorlance
