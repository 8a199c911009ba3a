#include "quorlance/model/ensemble.hpp"

#include <sys/mman.h>

#include <new>

#include "quorlance/core/progress.hpp"

namespace quorlance {

namespace {
constexpr std::size_t table_bytes = EnsembleTable::size() * sizeof(double);
}  // namespace

// Fresh anonymous pages read zero and take memory only when written. calloc
// gives that only while the C library maps a large block afresh: once it
// recycles a freed block from its heap it clears the whole block by hand.
EnsembleTable::EnsembleTable() {
  void* const p = mmap(nullptr, table_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  data_.reset(static_cast<double*>(p));
}

void EnsembleTable::Unmap::operator()(double* p) const { munmap(p, table_bytes); }

void create_configurations(int n_configs, const LabelTable& labels, const DistanceTable& distances,
                           double grad_threshold, Minimizer& minimizer, RandomSource& random,
                           WorkingConfiguration& config, Ensemble& ensemble, const Console& console) {
  console.say("\n  Creating %4i minimized Configurations ... ", n_configs);
  int stopped = 0;
  for (int i = 0; i < n_configs; ++i) {
    console.poll();
    show_progress(console, i, n_configs);
    random_start(labels.n_labels, random, config);
    if (minimizer.minimize_configuration(labels, distances, grad_threshold, random, config, console)) ++stopped;
    for (int j = 0; j < labels.n_labels; ++j) {
      ensemble.ens_x[j][i] = config.cur_x[j];
      ensemble.ens_y[j][i] = config.cur_y[j];
      ensemble.ens_z[j][i] = config.cur_z[j];
      ensemble.ens_energy[j][i] = config.label_energy[j];
    }
  }
  show_done(console);
  if (stopped > 0) {
    console.say("\n\nWARNING:  %i of %i configurations stopped after %i passes above the gradient threshold.\n\n",
                stopped, n_configs, max_passes);
  }
}

}  // namespace quorlance
