#include "model/minimizer.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <unordered_map>

#include "driver/store.hpp"
#include "model/random_source.hpp"

namespace quorlance {

namespace {

// Per-call work tables, static so that a relaxation allocates nothing.
std::array<int, max_pairs> end_a;
std::array<int, max_pairs> end_b;
std::array<double, max_pairs> term_x;
std::array<double, max_pairs> term_y;
std::array<double, max_pairs> term_z;
std::array<double, max_pairs> term_energy;
std::array<double, max_labels> pass_energy;
std::array<double, 3 * max_labels> kicks;
int passes_made = 0;

// Label index of each pair end: the last label with that number, as a scan
// of the whole label table would find.
void resolve_pair_ends() {
  std::unordered_map<int, int> index_of;
  index_of.reserve(static_cast<std::size_t>(n_labels) * 2);
  for (int i = 0; i < n_labels; ++i) index_of[label_id[i]] = i;
  for (int p = 0; p < n_pairs; ++p) {
    end_a[p] = index_of.at(pair_label_a[p]);
    end_b[p] = index_of.at(pair_label_b[p]);
  }
}

void force_phase() {
  // The arithmetic of every pair first, then the sums in pair order.
  for (int p = 0; p < n_pairs; ++p) {
    const int a = end_a[p];
    const int b = end_b[p];
    const double dx = cur_x[a] - cur_x[b];
    const double dy = cur_y[a] - cur_y[b];
    const double dz = cur_z[a] - cur_z[b];
    const double d = std::sqrt((dx * dx + dy * dy) + dz * dz);
    const double d0 = static_cast<double>(pair_distance[p]);
    const double stretch = d - d0;
    term_energy[p] = energy_factor * (stretch * stretch);
    if (d == 0.0) {
      // Same label at both ends, or two labels at one point: no direction.
      term_x[p] = 0.0;
      term_y[p] = 0.0;
      term_z[p] = 0.0;
      continue;
    }
    const double r = 1.0 / d;
    term_x[p] = ((stretch * spring_constant) * dx) * r;
    term_y[p] = ((stretch * spring_constant) * dy) * r;
    term_z[p] = ((stretch * spring_constant) * dz) * r;
  }
  for (int p = 0; p < n_pairs; ++p) {
    const int a = end_a[p];
    const int b = end_b[p];
    if (a != b) {
      force_x[a] = force_x[a] - term_x[p];
      force_y[a] = force_y[a] - term_y[p];
      force_z[a] = force_z[a] - term_z[p];
      force_x[b] = force_x[b] + term_x[p];
      force_y[b] = force_y[b] + term_y[p];
      force_z[b] = force_z[b] + term_z[p];
    }
    pass_energy[a] = pass_energy[a] + term_energy[p];
    pass_energy[b] = pass_energy[b] + term_energy[p];
  }
}

}  // namespace

void random_start() {
  for (int i = 0; i < n_labels; ++i) {
    cur_x[i] = gauss_dev() * start_spread;
    cur_y[i] = gauss_dev() * start_spread;
    cur_z[i] = gauss_dev() * start_spread;
  }
}

void clear_forces() {
  force_x.fill(0.0);
  force_y.fill(0.0);
  force_z.fill(0.0);
}

bool minimize_configuration() {
  resolve_pair_ends();
  const std::span<double> pass_kicks(kicks.data(), static_cast<std::size_t>(3 * n_labels));
  int move_count = 0;
  int passes = 0;
  double pass_max = 0.0;
  do {
    clear_forces();
    std::fill_n(pass_energy.begin(), n_labels, 0.0);
    pass_max = 0.0;
    // The kicks of the pass, drawn in the order of the moves.
    gauss_fill(pass_kicks);
    force_phase();

    for (int i = 0; i < n_labels; ++i) {
      const double fx = force_x[i];
      const double fy = force_y[i];
      const double fz = force_z[i];
      const double norm = std::sqrt((fx * fx + fy * fy) + fz * fz);
      if (norm != 0.0) {
        const double q = 1.0 / norm;
        force_x[i] = q * fx;
        force_y[i] = q * fy;
        force_z[i] = q * fz;
      }
      // A label without force (in no pair) keeps direction (0, 0, 0) and step 0.
      double step = norm * step_factor;
      if (step > step_cap) step = step_cap;
      ++move_count;
      const double amplitude = (1.0 / move_count) * kick_amplitude;
      cur_x[i] = (kicks[3 * i] * amplitude + step * force_x[i]) + cur_x[i];
      cur_y[i] = (kicks[3 * i + 1] * amplitude + step * force_y[i]) + cur_y[i];
      cur_z[i] = (kicks[3 * i + 2] * amplitude + step * force_z[i]) + cur_z[i];
      if (norm > pass_max) pass_max = norm;
    }
    ++passes;
  } while (pass_max > grad_threshold && passes < max_passes);

  passes_made = passes;
  for (int i = 0; i < n_labels; ++i) label_energy[i] = pass_energy[i] + pass_energy[i];
  return pass_max > grad_threshold;
}

int last_pass_count() { return passes_made; }

}  // namespace quorlance
