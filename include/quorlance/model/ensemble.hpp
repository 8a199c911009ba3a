// The ensemble store and its filling with relaxed configurations.
#pragma once

#include <cstddef>
#include <memory>

#include "quorlance/core/capacity.hpp"
#include "quorlance/core/console.hpp"
#include "quorlance/input/distance_table.hpp"
#include "quorlance/input/positions_file.hpp"
#include "quorlance/model/minimizer.hpp"
#include "quorlance/model/random_source.hpp"

namespace quorlance {

// One [label][configuration] table: element l * 2001 + c. Its pages are
// zero until written, so the slots a run does not use cost no memory.
class EnsembleTable {
 public:
  EnsembleTable();
  double* operator[](int label) { return data_.get() + static_cast<std::ptrdiff_t>(label) * config_slots; }
  const double* operator[](int label) const { return data_.get() + static_cast<std::ptrdiff_t>(label) * config_slots; }
  double* data() { return data_.get(); }
  const double* data() const { return data_.get(); }
  static constexpr std::size_t size() { return static_cast<std::size_t>(max_labels) * config_slots; }

 private:
  struct Unmap {
    void operator()(double* p) const;
  };
  std::unique_ptr<double[], Unmap> data_;
};

struct Ensemble {
  EnsembleTable ens_x;
  EnsembleTable ens_y;
  EnsembleTable ens_z;
  EnsembleTable ens_energy;
};

// Builds and stores n_configs configurations, showing the progress.
void create_configurations(int n_configs, const LabelTable& labels, const DistanceTable& distances,
                           double grad_threshold, Minimizer& minimizer, RandomSource& random,
                           WorkingConfiguration& config, Ensemble& ensemble, const Console& console);

}  // namespace quorlance
