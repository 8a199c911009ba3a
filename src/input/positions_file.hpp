// The positions file: the label table and the list of fit labels.
#pragma once

namespace quorlance {

inline constexpr int min_fit_labels = 3;

// Reads and checks the file named by positions_path; builds fit_list.
void read_positions();

}  // namespace quorlance
