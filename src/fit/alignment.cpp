#include "fit/alignment.hpp"

#include "driver/store.hpp"
#include "fit/superposition.hpp"

namespace quorlance {

namespace {

Configuration reference_array;
Configuration plain_candidate;
Configuration mirror_candidate;

void load(Configuration& config, int c, double x_sign) {
  for (int l = 0; l < n_labels; ++l) config[l] = {x_sign * ens_x[l][c], ens_y[l][c], ens_z[l][c]};
}

void store(const Configuration& config, int c) {
  for (int l = 0; l < n_labels; ++l) {
    ens_x[l][c] = config[l][0];
    ens_y[l][c] = config[l][1];
    ens_z[l][c] = config[l][2];
  }
}

}  // namespace

void align_ensemble() {
  const auto count = static_cast<std::size_t>(n_labels);
  reference_array.assign(count, Point{});
  plain_candidate.assign(count, Point{});
  mirror_candidate.assign(count, Point{});

  load(reference_array, 0, 1.0);
  center_configuration(n_labels, reference_array);
  store(reference_array, 0);

  for (int i = 1; i < n_configs; ++i) {
    load(plain_candidate, i, 1.0);
    center_configuration(n_labels, plain_candidate);
    const double plain = fit_configuration(n_labels, reference_array, plain_candidate);

    load(mirror_candidate, i, -1.0);
    center_configuration(n_labels, mirror_candidate);
    const double mirror = fit_configuration(n_labels, reference_array, mirror_candidate);

    store(plain > mirror ? mirror_candidate : plain_candidate, i);
  }
}

void release_alignment_arrays() {
  Configuration().swap(reference_array);
  Configuration().swap(plain_candidate);
  Configuration().swap(mirror_candidate);
}

}  // namespace quorlance
