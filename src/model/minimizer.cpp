#include "model/minimizer.hpp"

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <unordered_map>

#include "driver/store.hpp"
#include "model/random_source.hpp"
#include "model/vector_paths.hpp"

namespace quorlance {

// A pass is a serial chain of 24 * n_labels table loads (the draws of its
// kicks) plus arithmetic that does not depend on them. To let the core
// overlap the two, everything the pass computes is spread evenly between the
// draws:
//
// - The pairs are taken in groups of eight. A group's distances, reciprocals
//   and terms are computed lane by lane, the same IEEE operations in the same
//   order as one pair at a time (the square roots and divisions, the slow
//   part, go four to an instruction with AVX2).
// - The force on a label is the sum of its pairs' terms in pair order, as the
//   pair-by-pair accumulation makes it; x - t is x + (-t), so each label sums
//   from a list of its (signed) terms, in pair order.
// - A label moves as soon as the last group holding one of its pairs is done
//   and its three kicks are drawn. No later pair reads its coordinates, and
//   its move count is (pass - 1) * n_labels + index + 1 whatever the order.

namespace {

constexpr int group = 4;
constexpr int max_groups = (max_pairs + group - 1) / group;

// Per-call work tables, static so that a relaxation allocates nothing.
std::array<int, max_groups * group> end_a;
std::array<int, max_groups * group> end_b;
std::array<double, 3 * max_labels> kicks;
// Target distance of each pair, widened, with room for a whole last group.
alignas(32) std::array<double, max_groups * group> pair_target;

// Terms of the pass: [p] the term added to end b, [negated + p] its
// negation, added to end a. Each half has room for a whole last group.
constexpr int negated = max_groups * group;
alignas(32) std::array<double, 2 * negated> term_x;
alignas(32) std::array<double, 2 * negated> term_y;
alignas(32) std::array<double, 2 * negated> term_z;
alignas(32) std::array<double, negated> term_energy;

// Per label, in pair order: the force terms it receives (an index into the
// term tables; a pair naming one label at both ends adds no force) and the
// energies (such a pair twice).
std::array<int, max_labels + 1> force_begin;
std::array<int, 2 * max_pairs> force_term;
std::array<int, max_labels + 1> energy_begin;
std::array<int, 2 * max_pairs> energy_term;

// The schedule of a pass: after kick k, groups below groups_until[k] are done
// and the labels move_order[0 .. moves_until[k]) have moved.
std::array<int, 3 * max_labels> groups_until;
std::array<int, 3 * max_labels> moves_until;
std::array<int, max_labels> move_order;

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

void build_term_lists() {
  std::array<int, max_labels> forces{};
  std::array<int, max_labels> energies{};
  for (int p = 0; p < n_pairs; ++p) {
    if (end_a[p] != end_b[p]) {
      ++forces[end_a[p]];
      ++forces[end_b[p]];
    }
    ++energies[end_a[p]];
    ++energies[end_b[p]];
  }
  force_begin[0] = 0;
  energy_begin[0] = 0;
  for (int i = 0; i < n_labels; ++i) {
    force_begin[i + 1] = force_begin[i] + forces[i];
    energy_begin[i + 1] = energy_begin[i] + energies[i];
  }
  std::array<int, max_labels> force_fill{};
  std::array<int, max_labels> energy_fill{};
  std::copy_n(force_begin.begin(), n_labels, force_fill.begin());
  std::copy_n(energy_begin.begin(), n_labels, energy_fill.begin());
  for (int p = 0; p < n_pairs; ++p) {
    const int a = end_a[p];
    const int b = end_b[p];
    if (a != b) {
      force_term[force_fill[a]++] = negated + p;
      force_term[force_fill[b]++] = p;
    }
    energy_term[energy_fill[a]++] = p;
    energy_term[energy_fill[b]++] = p;
  }
}

// The pair groups are spread over the first part of the kicks and the moves
// over the rest, in index order, so that every kick is followed by about the
// same amount of work (a burst of work is not overlapped); a label moves no
// earlier than its last group and its last kick.
constexpr int group_share_percent = 45;

void build_schedule(int n_kicks) {
  const int n_groups = (n_pairs + group - 1) / group;
  const int group_kicks = std::max(1, n_kicks * group_share_percent / 100);
  std::array<int, max_groups> group_step{};
  groups_until.fill(0);
  for (int g = 0; g < n_groups; ++g) {
    group_step[g] = static_cast<int>(static_cast<long long>(g) * group_kicks / n_groups);
    ++groups_until[group_step[g]];
  }
  std::partial_sum(groups_until.begin(), groups_until.begin() + n_kicks, groups_until.begin());

  std::array<int, max_labels> step{};
  for (int i = 0; i < n_labels; ++i) {
    step[i] = std::max(3 * i + 2, group_kicks + static_cast<int>(static_cast<long long>(i) * (n_kicks - group_kicks) / n_labels));
  }
  for (int p = 0; p < n_pairs; ++p) {
    const int done = group_step[p / group];
    step[end_a[p]] = std::max(step[end_a[p]], done);
    step[end_b[p]] = std::max(step[end_b[p]], done);
  }
  std::iota(move_order.begin(), move_order.begin() + n_labels, 0);
  std::stable_sort(move_order.begin(), move_order.begin() + n_labels,
                   [&](int x, int y) { return step[x] < step[y]; });
  moves_until.fill(0);
  for (int i = 0; i < n_labels; ++i) ++moves_until[std::min(step[i], n_kicks - 1)];
  std::partial_sum(moves_until.begin(), moves_until.begin() + n_kicks, moves_until.begin());
}

void group_terms_sse2(int p0) {
  const __m128d five = _mm_set1_pd(spring_constant);
  const __m128d factor = _mm_set1_pd(energy_factor);
  const __m128d one = _mm_set1_pd(1.0);
  const __m128d zero = _mm_setzero_pd();
  const __m128d sign = _mm_set1_pd(-0.0);
  for (int p = p0; p < p0 + group; p += 2) {
    const int a0 = end_a[p], a1 = end_a[p + 1];
    const int b0 = end_b[p], b1 = end_b[p + 1];
    const __m128d dx = _mm_sub_pd(_mm_setr_pd(cur_x[a0], cur_x[a1]), _mm_setr_pd(cur_x[b0], cur_x[b1]));
    const __m128d dy = _mm_sub_pd(_mm_setr_pd(cur_y[a0], cur_y[a1]), _mm_setr_pd(cur_y[b0], cur_y[b1]));
    const __m128d dz = _mm_sub_pd(_mm_setr_pd(cur_z[a0], cur_z[a1]), _mm_setr_pd(cur_z[b0], cur_z[b1]));
    const __m128d d0 = _mm_load_pd(&pair_target[p]);
    const __m128d d = _mm_sqrt_pd(_mm_add_pd(_mm_add_pd(_mm_mul_pd(dx, dx), _mm_mul_pd(dy, dy)), _mm_mul_pd(dz, dz)));
    const __m128d stretch = _mm_sub_pd(d, d0);
    const __m128d r = _mm_div_pd(one, d);
    const __m128d s5 = _mm_mul_pd(stretch, five);
    // Two labels at one point: no direction, terms +0.
    const __m128d has_direction = _mm_cmpneq_pd(d, zero);
    const __m128d tx = _mm_and_pd(_mm_mul_pd(_mm_mul_pd(s5, dx), r), has_direction);
    const __m128d ty = _mm_and_pd(_mm_mul_pd(_mm_mul_pd(s5, dy), r), has_direction);
    const __m128d tz = _mm_and_pd(_mm_mul_pd(_mm_mul_pd(s5, dz), r), has_direction);
    _mm_store_pd(&term_x[p], tx);
    _mm_store_pd(&term_y[p], ty);
    _mm_store_pd(&term_z[p], tz);
    _mm_storeu_pd(&term_x[negated + p], _mm_xor_pd(tx, sign));
    _mm_storeu_pd(&term_y[negated + p], _mm_xor_pd(ty, sign));
    _mm_storeu_pd(&term_z[negated + p], _mm_xor_pd(tz, sign));
    _mm_store_pd(&term_energy[p], _mm_mul_pd(factor, _mm_mul_pd(stretch, stretch)));
  }
}

__attribute__((target("avx2"))) void group_terms_avx2(int p0) {
  const __m256d five = _mm256_set1_pd(spring_constant);
  const __m256d factor = _mm256_set1_pd(energy_factor);
  const __m256d one = _mm256_set1_pd(1.0);
  const __m256d zero = _mm256_setzero_pd();
  const __m256d sign = _mm256_set1_pd(-0.0);
  for (int p = p0; p < p0 + group; p += 4) {
    const int a0 = end_a[p], a1 = end_a[p + 1], a2 = end_a[p + 2], a3 = end_a[p + 3];
    const int b0 = end_b[p], b1 = end_b[p + 1], b2 = end_b[p + 2], b3 = end_b[p + 3];
    const __m256d dx = _mm256_sub_pd(_mm256_setr_pd(cur_x[a0], cur_x[a1], cur_x[a2], cur_x[a3]),
                                     _mm256_setr_pd(cur_x[b0], cur_x[b1], cur_x[b2], cur_x[b3]));
    const __m256d dy = _mm256_sub_pd(_mm256_setr_pd(cur_y[a0], cur_y[a1], cur_y[a2], cur_y[a3]),
                                     _mm256_setr_pd(cur_y[b0], cur_y[b1], cur_y[b2], cur_y[b3]));
    const __m256d dz = _mm256_sub_pd(_mm256_setr_pd(cur_z[a0], cur_z[a1], cur_z[a2], cur_z[a3]),
                                     _mm256_setr_pd(cur_z[b0], cur_z[b1], cur_z[b2], cur_z[b3]));
    const __m256d d0 = _mm256_load_pd(&pair_target[p]);
    const __m256d d =
        _mm256_sqrt_pd(_mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(dx, dx), _mm256_mul_pd(dy, dy)), _mm256_mul_pd(dz, dz)));
    const __m256d stretch = _mm256_sub_pd(d, d0);
    const __m256d r = _mm256_div_pd(one, d);
    const __m256d s5 = _mm256_mul_pd(stretch, five);
    // Two labels at one point: no direction, terms +0.
    const __m256d has_direction = _mm256_cmp_pd(d, zero, _CMP_NEQ_UQ);
    const __m256d tx = _mm256_and_pd(_mm256_mul_pd(_mm256_mul_pd(s5, dx), r), has_direction);
    const __m256d ty = _mm256_and_pd(_mm256_mul_pd(_mm256_mul_pd(s5, dy), r), has_direction);
    const __m256d tz = _mm256_and_pd(_mm256_mul_pd(_mm256_mul_pd(s5, dz), r), has_direction);
    _mm256_store_pd(&term_x[p], tx);
    _mm256_store_pd(&term_y[p], ty);
    _mm256_store_pd(&term_z[p], tz);
    _mm256_storeu_pd(&term_x[negated + p], _mm256_xor_pd(tx, sign));
    _mm256_storeu_pd(&term_y[negated + p], _mm256_xor_pd(ty, sign));
    _mm256_storeu_pd(&term_z[negated + p], _mm256_xor_pd(tz, sign));
    _mm256_store_pd(&term_energy[p], _mm256_mul_pd(factor, _mm256_mul_pd(stretch, stretch)));
  }
}

void (*const group_terms)(int) = use_avx2() ? group_terms_avx2 : group_terms_sse2;

// The last group's unused lanes read label 0 at both ends; their terms land
// in the room past the table and are never read.
void widen_targets() {
  const int n_groups = (n_pairs + group - 1) / group;
  for (int p = 0; p < n_pairs; ++p) pair_target[p] = static_cast<double>(pair_distance[p]);
  for (int p = n_pairs; p < n_groups * group; ++p) {
    end_a[p] = 0;
    end_b[p] = 0;
    pair_target[p] = 0.0;
  }
}

struct PassState {
  int move_base;  // move count before the first move of this pass
  double pass_max;
};

// Sums label i's force and energy and moves it.
inline void move_label(int i, PassState& pass) {
  double fx = 0.0;
  double fy = 0.0;
  double fz = 0.0;
  for (int e = force_begin[i]; e < force_begin[i + 1]; ++e) {
    const int t = force_term[e];
    fx = fx + term_x[t];
    fy = fy + term_y[t];
    fz = fz + term_z[t];
  }
  const double norm = std::sqrt((fx * fx + fy * fy) + fz * fz);
  if (norm != 0.0) {
    const double q = 1.0 / norm;
    fx = q * fx;
    fy = q * fy;
    fz = q * fz;
  }
  force_x[i] = fx;
  force_y[i] = fy;
  force_z[i] = fz;
  // A label without force (in no pair) keeps direction (0, 0, 0) and step 0.
  double step = norm * step_factor;
  if (step > step_cap) step = step_cap;
  const int move_count = pass.move_base + i + 1;
  const double amplitude = (1.0 / move_count) * kick_amplitude;
  cur_x[i] = (kicks[3 * i] * amplitude + step * fx) + cur_x[i];
  cur_y[i] = (kicks[3 * i + 1] * amplitude + step * fy) + cur_y[i];
  cur_z[i] = (kicks[3 * i + 2] * amplitude + step * fz) + cur_z[i];
  if (norm > pass.pass_max) pass.pass_max = norm;
}

// One pass: the kicks drawn in move order, the pair groups in table order and
// the moves as they become ready, all interleaved.
void pass_interleaved(int n_kicks, PassState& pass) {
  GaussCursor cursor = gauss_open();
  int g = 0;
  int m = 0;
  for (int k = 0; k < n_kicks; ++k) {
    kicks[k] = gauss_next(cursor);
    for (; g < groups_until[k]; ++g) group_terms(g * group);
    for (; m < moves_until[k]; ++m) move_label(move_order[m], pass);
  }
  gauss_close(cursor);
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
  widen_targets();
  build_term_lists();
  const int n_kicks = 3 * n_labels;
  build_schedule(n_kicks);
  // Entries past n_labels stay cleared; the others are written every pass.
  clear_forces();
  PassState pass{0, 0.0};
  int passes = 0;
  do {
    pass.pass_max = 0.0;
    pass_interleaved(n_kicks, pass);
    pass.move_base += n_labels;
    ++passes;
  } while (pass.pass_max > grad_threshold && passes < max_passes);

  passes_made = passes;
  // The energies of the last pass, from its terms, still in the table.
  for (int i = 0; i < n_labels; ++i) {
    double energy = 0.0;
    for (int e = energy_begin[i]; e < energy_begin[i + 1]; ++e) energy = energy + term_energy[energy_term[e]];
    label_energy[i] = energy + energy;
  }
  return pass.pass_max > grad_threshold;
}

int last_pass_count() { return passes_made; }

}  // namespace quorlance
