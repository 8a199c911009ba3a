#include "model/minimizer.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

#include "driver/store.hpp"
#include "model/random_source.hpp"

namespace quorlance {

namespace {

// Per-call work tables, static so that a relaxation allocates nothing.
std::array<int, max_pairs> end_a;
std::array<int, max_pairs> end_b;
std::array<double, max_labels> pass_energy;
std::array<double, 3 * max_labels> kicks;
// Pairs done after kick k: the pairs spread evenly over the kicks.
std::array<int, 3 * max_labels> pair_share;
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

// One pair's force and energy terms, summed into both ends in pair order.
inline void pair_terms(int p) {
  const int a = end_a[p];
  const int b = end_b[p];
  const double dx = cur_x[a] - cur_x[b];
  const double dy = cur_y[a] - cur_y[b];
  const double dz = cur_z[a] - cur_z[b];
  const double d = std::sqrt((dx * dx + dy * dy) + dz * dz);
  const double d0 = static_cast<double>(pair_distance[p]);
  const double stretch = d - d0;
  const double e = energy_factor * (stretch * stretch);
  // Same label at both ends, or two labels at one point: no direction.
  if (d != 0.0 && a != b) {
    const double r = 1.0 / d;
    const double tx = ((stretch * spring_constant) * dx) * r;
    const double ty = ((stretch * spring_constant) * dy) * r;
    const double tz = ((stretch * spring_constant) * dz) * r;
    force_x[a] = force_x[a] - tx;
    force_y[a] = force_y[a] - ty;
    force_z[a] = force_z[a] - tz;
    force_x[b] = force_x[b] + tx;
    force_y[b] = force_y[b] + ty;
    force_z[b] = force_z[b] + tz;
  }
  pass_energy[a] = pass_energy[a] + e;
  pass_energy[b] = pass_energy[b] + e;
}

// The force phase with the pass's kicks drawn in between: the draws are one
// serial chain of loads that leaves the core mostly idle, and the pair
// arithmetic does not depend on them, so spreading the pairs evenly over the
// draws lets the two overlap. The kicks are drawn in move order, the pairs
// taken in table order.
void force_phase_with_kicks(int n_kicks) {
  GaussCursor cursor = gauss_open();
  int p = 0;
  for (int k = 0; k < n_kicks; ++k) {
    kicks[k] = gauss_next(cursor);
    const int until = pair_share[k];
    for (; p < until; ++p) pair_terms(p);
  }
  gauss_close(cursor);
  for (; p < n_pairs; ++p) pair_terms(p);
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
  const int n_kicks = 3 * n_labels;
  for (int k = 0; k < n_kicks; ++k) {
    pair_share[k] = static_cast<int>(static_cast<long long>(k + 1) * n_pairs / n_kicks);
  }
  int move_count = 0;
  int passes = 0;
  double pass_max = 0.0;
  do {
    clear_forces();
    std::fill_n(pass_energy.begin(), n_labels, 0.0);
    pass_max = 0.0;
    force_phase_with_kicks(n_kicks);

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
