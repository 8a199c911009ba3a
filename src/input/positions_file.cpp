/*
 * Reads entries into a LabelTable until one with id 0 closes the list, then checks the table as a
 * whole. An entry is an id, a known flag and a fit flag, with x, y and z read only when known is
 * 1. list_fit_labels then works on a filled table.
 */
#include "quorlance/input/positions_file.hpp"

#include "quorlance/core/error.hpp"
#include "quorlance/input/checks.hpp"
#include "quorlance/input/field_reader.hpp"

namespace quorlance {

namespace {

void read_coordinate(std::FILE* in, float& v, const char* axis, int label) {
  (void)scan_float(in, v);
  check_coordinate(v, axis, label);
}

}  // namespace

void LabelTable::list_fit_labels() {
  fit_list.clear();
  for (int i = 0; i < n_labels; ++i) {
    // Stores table indices, not label ids: fit flags 1, 0, 1 give 0, 2.
    if (label_fit[i] == 1) fit_list.push_back(i);
  }
}

LabelTable read_positions(const std::string& path, const Console& console, std::optional<EarlyEnd>* early) {
  const InputFile file = open_input(path);
  if (!file) fail_fatal("\n\nERROR: Could not read from file %s\n\n", path.c_str());
  std::FILE* in = file.get();
  console.say("  Reading position labels from file   %s ...\n", path.c_str());
  skip_comment_header(in);

  LabelTable t;
  ListEnd end;
  for (;;) {
    const std::optional<std::size_t> at = next_token(in);
    int id = 0;
    int known = 0;
    int fit = 0;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    // Reading ahead before the checks changes nothing: the first fault
    // ends the reading.
    const bool have_id = scan_int(in, id);
    (void)scan_int(in, known);
    (void)scan_int(in, fit);
    check_label_entry(id, known, fit);
    if (known == 1) {
      read_coordinate(in, x, "x", id);
      read_coordinate(in, y, "y", id);
      read_coordinate(in, z, "z", id);
    } else {
      // Without known coordinates x, y and z stay 0.
      skip_lines(in, 1);
    }
    // The closing entry is checked like the others but not stored; have_id records whether its 0
    // was really read.
    if (id == 0) {
      end = {have_id, at};
      break;
    }
    // Tested after the end check, so a full table can still be closed.
    check_label_room(t.n_labels);
    t.label_id[t.n_labels] = id;
    t.label_known[t.n_labels] = known;
    t.label_fit[t.n_labels] = fit;
    t.known_x[t.n_labels] = x;
    t.known_y[t.n_labels] = y;
    t.known_z[t.n_labels] = z;
    ++t.n_labels;
  }

  if (early != nullptr) *early = early_end(path, *file.get_deleter().text, end, ListKind::labels);

  check_label_table(t, console);
  return t;
}

}  // namespace quorlance
