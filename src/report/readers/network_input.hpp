// The label network of a run, as the program reads it: the control file, its
// positions and distance files and the appended known-label pairs, handed
// over as plain data. This pair of files is the report's only link to the
// run library.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "quorlance/core/console.hpp"

namespace quorlance::report {

struct Label {
  int number;  // label number of the positions file
  bool known;  // position given in the positions file
  bool fit;    // used for superpositions
  double x, y, z;  // the given position (zero when not known)
};

struct Pair {
  int number_a, number_b;  // label numbers as listed
  int a, b;                // label indices: a repeated number resolves to the later label
  double distance;         // Å
  double sigma;            // Å; zero or negative: a hard distance
  bool appended;           // added between two known labels the file does not pair
};

struct Network {
  std::string control_path;
  std::string positions_path;  // as the control file names them
  std::string distances_path;
  std::string pdb_path;  // the run's PDB output, resolved as the program resolves it
  std::vector<Label> labels;
  std::vector<Pair> pairs;  // table order: the file's pairs, then the appended ones
  bool fluctuation = false;  // the control file switches the fluctuation analysis on
  int n_configs = 0;
};

// Thrown with the program's own message text.
class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the network of a control file (paths relative to the working
// directory, as for the program) with the program's readers; their lines go
// to `console`, and an error throws InputError with the program's message.
Network load_network(const std::string& control_path, const Console& console);

}  // namespace quorlance::report
