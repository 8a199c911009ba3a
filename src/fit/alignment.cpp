/*
 * Brings the configurations of an ensemble into one common frame, in place. Configuration 0 is
 * centered and serves as the reference; each later one is fitted to it twice, as it stands and
 * mirrored, and the better result overwrites its slot.
 */
#include "quorlance/fit/alignment.hpp"

#include "quorlance/fit/superposition.hpp"

namespace quorlance {

namespace {

// An x_sign of -1 turns (1, 2, 3) into (-1, 2, 3), a reflection that no rotation can produce,
// which is why the mirrored copy needs a fit of its own.
void load(const Ensemble& ensemble, int n_labels, Configuration& config, int c, double x_sign) {
  for (int l = 0; l < n_labels; ++l) {
    config[l] = {x_sign * ensemble.ens_x[l][c], ensemble.ens_y[l][c], ensemble.ens_z[l][c]};
  }
}

void store(const Configuration& config, int n_labels, Ensemble& ensemble, int c) {
  for (int l = 0; l < n_labels; ++l) {
    ensemble.ens_x[l][c] = config[l][0];
    ensemble.ens_y[l][c] = config[l][1];
    ensemble.ens_z[l][c] = config[l][2];
  }
}

}  // namespace

void align_ensemble(int n_configs, const LabelTable& labels, Ensemble& ensemble, const Console& console) {
  const int n_labels = labels.n_labels;
  const auto count = static_cast<std::size_t>(n_labels);
  Configuration reference(count, Point{});
  Configuration plain(count, Point{});
  Configuration mirror(count, Point{});

  load(ensemble, n_labels, reference, 0, 1.0);
  center_configuration(n_labels, labels.fit_list, reference);
  store(reference, n_labels, ensemble, 0);

  for (int i = 1; i < n_configs; ++i) {
    load(ensemble, n_labels, plain, i, 1.0);
    center_configuration(n_labels, labels.fit_list, plain);
    const double plain_fit = fit_configuration(n_labels, labels.fit_list, reference, plain, console);

    load(ensemble, n_labels, mirror, i, -1.0);
    center_configuration(n_labels, labels.fit_list, mirror);
    const double mirror_fit = fit_configuration(n_labels, labels.fit_list, reference, mirror, console);

    // The lower fit value wins, and a tie keeps the unmirrored copy.
    store(plain_fit > mirror_fit ? mirror : plain, n_labels, ensemble, i);
  }
}

}  // namespace quorlance
