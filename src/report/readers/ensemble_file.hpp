// The multi-model PDB files a run writes: one MODEL per configuration, one
// ATOM record per label in the order of the positions file, the residue
// number holding the label number.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "report/readers/network_input.hpp"

namespace quorlance::report {

struct Ensemble {
  std::string path;
  int n_models = 0;
  int n_labels = 0;
  // Model-major coordinates: label l of model m at xyz[(m * n_labels + l) * 3].
  std::vector<double> xyz;
  // The REMARK records before the first model, line ends left out (a
  // searched ensemble says there what its models stand for).
  std::vector<std::string> remarks;

  const double* model(int m) const { return xyz.data() + static_cast<std::size_t>(m) * n_labels * 3; }
  double* model(int m) { return xyz.data() + static_cast<std::size_t>(m) * n_labels * 3; }
};

class EnsembleError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads one ensemble file and checks its labels (numbers, order, count in
// every model) against the network; throws EnsembleError with the file name,
// model and record at fault. Coordinates are read as quorlance writes them,
// three decimals each, so that fields widened into each other read right;
// any other form, a value that is no number or one beyond 1e7 A is refused.
// A MODEL after an END record (files run together) is refused, as is a file
// above ensemble_size_limit or one holding a NUL byte (/dev/zero).
Ensemble read_ensemble(const std::string& path, const Network& net);

// Throws EnsembleError when two of the paths name the same file (by device
// and inode: a link or the same path twice).
void refuse_repeated_files(const std::vector<std::string>& paths);

// The same records as the program writes them (B column zero), for
// synthetic ensembles in tests and benchmarks.
std::string format_ensemble(const Ensemble& ensemble, const Network& net);

}  // namespace quorlance::report
