#include "quorlance/model/minimizer.hpp"

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <unordered_map>

#include "model/stream_thread.hpp"
#include "model/vector_paths.hpp"
#include "quorlance/core/capacity.hpp"

namespace quorlance {

// A pass is a serial chain of 24 * n_labels table loads (the draws of its
// kicks) plus arithmetic that does not depend on them; with the stream
// thread the chain runs on another core and the pass reads its 3 * n_labels
// kicks from memory. To let the core overlap the two, everything the pass
// computes is spread evenly between the draws:
//
// - The pairs are taken in groups of four. A group's distances, reciprocals
//   and terms are computed lane by lane, the same IEEE operations in the same
//   order as one pair at a time (the square roots and divisions, the slow
//   part, go four to an instruction with AVX2). Coordinates and terms are
//   32-byte records, so a pair end is one vector load and a term is added to
//   a label's force with one vector addition.
// - The force on a label is summed as the pair-by-pair accumulation makes
//   it, in pair order; the groups run in table order and x - t is x + (-t).
// - A label moves as soon as the last group holding one of its pairs is done
//   and its three kicks are drawn. No later pair reads its coordinates, and
//   its move count is (pass - 1) * n_labels + index + 1 whatever the order.

namespace {

constexpr int group = 4;
constexpr int max_groups = (max_pairs + group - 1) / group;

// One 32-byte record per label or pair, so that a pair end or a label's term
// is one vector load.
struct alignas(32) Record {
  double v[4];
};

constexpr int spare = max_labels;

}  // namespace

// The work tables of one minimizer, sized for the largest network so that a
// relaxation allocates nothing.
struct Minimizer::Work {
  int n_labels = 0;
  int n_pairs = 0;

  std::array<int, max_groups * group> end_a;
  std::array<int, max_groups * group> end_b;
  // Target distance of each pair, widened, with room for a whole last group.
  alignas(32) std::array<double, max_groups * group> pair_target;

  // The working coordinates (x, y, z, 0), copied from and back to the
  // configuration once per call.
  std::array<Record, max_labels> pos;
  // The kicks of the pass, x, y, z label by label; a label's kicks are read
  // four wide, so one more entry.
  std::array<double, 3 * max_labels + 1> kicks;

  // Terms of the pass: (tx, ty, tz, stretch) of each pair, with room for a
  // whole last group; the stretches give the energies after the last pass.
  std::array<Record, max_groups * group> term;

  // The force on each label, summed as the groups are made: pair by pair in
  // table order, the term added to end b and its negation to end a (x - t is
  // x + (-t)). A pair naming one label at both ends adds no force: its ends,
  // like the unused lanes of the last group, point at the spare record past
  // the labels. A label's record is read and cleared when it moves.
  std::array<Record, max_labels + 1> force_sum;
  std::array<int, max_groups * group> sum_a;
  std::array<int, max_groups * group> sum_b;

  // Per label, in pair order: the pairs of its energy (a pair naming the
  // label at both ends twice).
  std::array<int, max_labels + 1> energy_begin;
  std::array<int, 2 * max_pairs> energy_term;

  // The schedule of a pass: after kick k, groups below groups_until[k] are
  // done and the labels move_order[0 .. moves_until[k]) have moved.
  std::array<int, 3 * max_labels> groups_until;
  std::array<int, 3 * max_labels> moves_until;
  std::array<int, max_labels> move_order;
};

namespace {

using Work = Minimizer::Work;

// Label index of each pair end: the last label with that number, as a scan
// of the whole label table would find.
void resolve_pair_ends(Work& w, const LabelTable& labels, const DistanceTable& distances) {
  std::unordered_map<int, int> index_of;
  index_of.reserve(static_cast<std::size_t>(w.n_labels) * 2);
  for (int i = 0; i < w.n_labels; ++i) index_of[labels.label_id[i]] = i;
  for (int p = 0; p < w.n_pairs; ++p) {
    w.end_a[p] = index_of.at(distances.pair_label_a[p]);
    w.end_b[p] = index_of.at(distances.pair_label_b[p]);
  }
}

void build_term_lists(Work& w) {
  std::array<int, max_labels> energies{};
  for (int p = 0; p < w.n_pairs; ++p) {
    ++energies[w.end_a[p]];
    ++energies[w.end_b[p]];
  }
  w.energy_begin[0] = 0;
  for (int i = 0; i < w.n_labels; ++i) w.energy_begin[i + 1] = w.energy_begin[i] + energies[i];
  std::array<int, max_labels> energy_fill{};
  std::copy_n(w.energy_begin.begin(), w.n_labels, energy_fill.begin());
  for (int p = 0; p < w.n_pairs; ++p) {
    w.energy_term[energy_fill[w.end_a[p]]++] = p;
    w.energy_term[energy_fill[w.end_b[p]]++] = p;
  }
  const int n_groups = (w.n_pairs + group - 1) / group;
  for (int p = 0; p < n_groups * group; ++p) {
    const bool self = p >= w.n_pairs || w.end_a[p] == w.end_b[p];
    w.sum_a[p] = self ? spare : w.end_a[p];
    w.sum_b[p] = self ? spare : w.end_b[p];
  }
}

// The pair groups are spread over the first part of the kicks and the moves
// over the rest, in index order, so that every kick is followed by about the
// same amount of work (a burst of work is not overlapped); a label moves no
// earlier than its last group and its last kick.
constexpr int group_share_percent = 45;

// The kicks that the pair groups are spread over; at least one, so that a
// pass of one label still makes its groups (there are none) before the move.
int group_kicks_of(int n_kicks) { return std::min(n_kicks, std::max(1, n_kicks * group_share_percent / 100)); }

void build_schedule(Work& w, int n_kicks) {
  const int n_groups = (w.n_pairs + group - 1) / group;
  const int group_kicks = group_kicks_of(n_kicks);
  std::array<int, max_groups> group_step{};
  w.groups_until.fill(0);
  for (int g = 0; g < n_groups; ++g) {
    group_step[g] = static_cast<int>(static_cast<long long>(g) * group_kicks / n_groups);
    ++w.groups_until[group_step[g]];
  }
  std::partial_sum(w.groups_until.begin(), w.groups_until.begin() + n_kicks, w.groups_until.begin());

  std::array<int, max_labels> step{};
  for (int i = 0; i < w.n_labels; ++i) {
    step[i] = std::max(3 * i + 2, group_kicks + static_cast<int>(static_cast<long long>(i) * (n_kicks - group_kicks) / w.n_labels));
  }
  for (int p = 0; p < w.n_pairs; ++p) {
    const int done = group_step[p / group];
    step[w.end_a[p]] = std::max(step[w.end_a[p]], done);
    step[w.end_b[p]] = std::max(step[w.end_b[p]], done);
  }
  std::iota(w.move_order.begin(), w.move_order.begin() + w.n_labels, 0);
  std::stable_sort(w.move_order.begin(), w.move_order.begin() + w.n_labels,
                   [&](int x, int y) { return step[x] < step[y]; });
  w.moves_until.fill(0);
  for (int i = 0; i < w.n_labels; ++i) ++w.moves_until[std::min(step[i], n_kicks - 1)];
  std::partial_sum(w.moves_until.begin(), w.moves_until.begin() + n_kicks, w.moves_until.begin());
}

// The last group's unused lanes read label 0 at both ends; their terms land
// in the room past the table and their forces in the spare record, and
// neither is read.
void widen_targets(Work& w, const DistanceTable& distances) {
  const int n_groups = (w.n_pairs + group - 1) / group;
  for (int p = 0; p < w.n_pairs; ++p) w.pair_target[p] = static_cast<double>(distances.pair_distance[p]);
  for (int p = w.n_pairs; p < n_groups * group; ++p) {
    w.end_a[p] = 0;
    w.end_b[p] = 0;
    w.pair_target[p] = 0.0;
  }
}

struct PassState {
  int move_base;  // move count before the first move of this pass
  double pass_max;
};

// The scalar part of a move, shared by both paths: the force's norm, the
// factor that makes it a direction, the step and the kick amplitude.
struct MoveScalars {
  double norm;
  double q;  // 1 / norm, or 1 when there is no force
  double step;
  double amplitude;
};

inline MoveScalars move_scalars(double fx, double fy, double fz, int i, PassState& pass) {
  MoveScalars s;
  s.norm = std::sqrt((fx * fx + fy * fy) + fz * fz);
  s.q = s.norm != 0.0 ? 1.0 / s.norm : 1.0;
  // A label without force (in no pair) keeps direction (0, 0, 0) and step 0.
  s.step = s.norm * step_factor;
  if (s.step > step_cap) s.step = step_cap;
  const int move_count = pass.move_base + i + 1;
  s.amplitude = (1.0 / move_count) * kick_amplitude;
  if (s.norm > pass.pass_max) pass.pass_max = s.norm;
  return s;
}

// Both paths compute each lane with the scalar formulas' IEEE operations in
// their order, so they give the same bits. A record's lanes are x, y, z and
// a fourth that the force and coordinate arithmetic never reads.
struct Sse2 {
  static void add_to(Work& w, int i, __m128d xy, __m128d zw) {
    double* f = w.force_sum[static_cast<std::size_t>(i)].v;
    _mm_store_pd(f, _mm_add_pd(_mm_load_pd(f), xy));
    _mm_store_pd(f + 2, _mm_add_pd(_mm_load_pd(f + 2), zw));
  }

  static void group_terms(Work& w, int p0) {
    const __m128d five = _mm_set1_pd(spring_constant);
    const __m128d one = _mm_set1_pd(1.0);
    const __m128d zero = _mm_setzero_pd();
    const __m128d sign = _mm_set1_pd(-0.0);
    for (int p = p0; p < p0 + group; p += 2) {
      const double* a0 = w.pos[w.end_a[p]].v;
      const double* a1 = w.pos[w.end_a[p + 1]].v;
      const double* b0 = w.pos[w.end_b[p]].v;
      const double* b1 = w.pos[w.end_b[p + 1]].v;
      const __m128d xy0 = _mm_sub_pd(_mm_load_pd(a0), _mm_load_pd(b0));
      const __m128d xy1 = _mm_sub_pd(_mm_load_pd(a1), _mm_load_pd(b1));
      const __m128d zw0 = _mm_sub_pd(_mm_load_pd(a0 + 2), _mm_load_pd(b0 + 2));
      const __m128d zw1 = _mm_sub_pd(_mm_load_pd(a1 + 2), _mm_load_pd(b1 + 2));
      const __m128d dx = _mm_unpacklo_pd(xy0, xy1);
      const __m128d dy = _mm_unpackhi_pd(xy0, xy1);
      const __m128d dz = _mm_unpacklo_pd(zw0, zw1);
      const __m128d d0 = _mm_load_pd(&w.pair_target[p]);
      const __m128d d = _mm_sqrt_pd(_mm_add_pd(_mm_add_pd(_mm_mul_pd(dx, dx), _mm_mul_pd(dy, dy)), _mm_mul_pd(dz, dz)));
      const __m128d stretch = _mm_sub_pd(d, d0);
      const __m128d r = _mm_div_pd(one, d);
      const __m128d s5 = _mm_mul_pd(stretch, five);
      // Two labels at one point: no direction, terms +0.
      const __m128d has_direction = _mm_cmpneq_pd(d, zero);
      const __m128d tx = _mm_and_pd(_mm_mul_pd(_mm_mul_pd(s5, dx), r), has_direction);
      const __m128d ty = _mm_and_pd(_mm_mul_pd(_mm_mul_pd(s5, dy), r), has_direction);
      const __m128d tz = _mm_and_pd(_mm_mul_pd(_mm_mul_pd(s5, dz), r), has_direction);
      const __m128d txy0 = _mm_unpacklo_pd(tx, ty);
      const __m128d txy1 = _mm_unpackhi_pd(tx, ty);
      const __m128d tzs0 = _mm_unpacklo_pd(tz, stretch);
      const __m128d tzs1 = _mm_unpackhi_pd(tz, stretch);
      double* t0 = w.term[p].v;
      double* t1 = w.term[p + 1].v;
      _mm_store_pd(t0, txy0);
      _mm_store_pd(t0 + 2, tzs0);
      _mm_store_pd(t1, txy1);
      _mm_store_pd(t1 + 2, tzs1);
      add_to(w, w.sum_b[p], txy0, tzs0);
      add_to(w, w.sum_a[p], _mm_xor_pd(txy0, sign), _mm_xor_pd(tzs0, sign));
      add_to(w, w.sum_b[p + 1], txy1, tzs1);
      add_to(w, w.sum_a[p + 1], _mm_xor_pd(txy1, sign), _mm_xor_pd(tzs1, sign));
    }
  }

  static void move_label(Work& w, int i, PassState& pass) {
    double* sum = w.force_sum[static_cast<std::size_t>(i)].v;
    __m128d fxy = _mm_load_pd(sum);
    __m128d fzw = _mm_load_pd(sum + 2);
    _mm_store_pd(sum, _mm_setzero_pd());
    _mm_store_pd(sum + 2, _mm_setzero_pd());
    fzw = _mm_move_sd(_mm_setzero_pd(), fzw);  // the fourth lane summed stretches
    const MoveScalars s =
        move_scalars(_mm_cvtsd_f64(fxy), _mm_cvtsd_f64(_mm_unpackhi_pd(fxy, fxy)), _mm_cvtsd_f64(fzw), i, pass);
    if (s.norm != 0.0) {
      const __m128d q = _mm_set1_pd(s.q);
      fxy = _mm_mul_pd(q, fxy);
      fzw = _mm_mul_pd(q, fzw);
    }
    const __m128d amplitude = _mm_set1_pd(s.amplitude);
    const __m128d step = _mm_set1_pd(s.step);
    double* c = w.pos[i].v;
    const double* k = &w.kicks[3 * static_cast<std::size_t>(i)];
    _mm_store_pd(c, _mm_add_pd(_mm_add_pd(_mm_mul_pd(_mm_loadu_pd(k), amplitude), _mm_mul_pd(step, fxy)), _mm_load_pd(c)));
    _mm_store_pd(c + 2,
                 _mm_add_pd(_mm_add_pd(_mm_mul_pd(_mm_load_sd(k + 2), amplitude), _mm_mul_pd(step, fzw)), _mm_load_pd(c + 2)));
  }
};

struct Avx2 {
  __attribute__((target("avx2"))) static inline void add_to(Work& w, int i, __m256d t) {
    double* f = w.force_sum[static_cast<std::size_t>(i)].v;
    _mm256_store_pd(f, _mm256_add_pd(_mm256_load_pd(f), t));
  }

  __attribute__((target("avx2"))) static inline void group_terms(Work& w, int p0) {
    const __m256d five = _mm256_set1_pd(spring_constant);
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d zero = _mm256_setzero_pd();
    const __m256d sign = _mm256_set1_pd(-0.0);
    const __m256d r0 = _mm256_sub_pd(_mm256_load_pd(w.pos[w.end_a[p0]].v), _mm256_load_pd(w.pos[w.end_b[p0]].v));
    const __m256d r1 = _mm256_sub_pd(_mm256_load_pd(w.pos[w.end_a[p0 + 1]].v), _mm256_load_pd(w.pos[w.end_b[p0 + 1]].v));
    const __m256d r2 = _mm256_sub_pd(_mm256_load_pd(w.pos[w.end_a[p0 + 2]].v), _mm256_load_pd(w.pos[w.end_b[p0 + 2]].v));
    const __m256d r3 = _mm256_sub_pd(_mm256_load_pd(w.pos[w.end_a[p0 + 3]].v), _mm256_load_pd(w.pos[w.end_b[p0 + 3]].v));
    const __m256d xz01 = _mm256_unpacklo_pd(r0, r1);  // x0 x1 z0 z1
    const __m256d yw01 = _mm256_unpackhi_pd(r0, r1);  // y0 y1 . .
    const __m256d xz23 = _mm256_unpacklo_pd(r2, r3);
    const __m256d yw23 = _mm256_unpackhi_pd(r2, r3);
    const __m256d dx = _mm256_permute2f128_pd(xz01, xz23, 0x20);
    const __m256d dy = _mm256_permute2f128_pd(yw01, yw23, 0x20);
    const __m256d dz = _mm256_permute2f128_pd(xz01, xz23, 0x31);
    const __m256d d0 = _mm256_load_pd(&w.pair_target[p0]);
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
    const __m256d xy02 = _mm256_unpacklo_pd(tx, ty);  // pairs 0 and 2
    const __m256d xy13 = _mm256_unpackhi_pd(tx, ty);
    const __m256d zs02 = _mm256_unpacklo_pd(tz, stretch);
    const __m256d zs13 = _mm256_unpackhi_pd(tz, stretch);
    const __m256d t0 = _mm256_permute2f128_pd(xy02, zs02, 0x20);
    const __m256d t1 = _mm256_permute2f128_pd(xy13, zs13, 0x20);
    const __m256d t2 = _mm256_permute2f128_pd(xy02, zs02, 0x31);
    const __m256d t3 = _mm256_permute2f128_pd(xy13, zs13, 0x31);
    _mm256_store_pd(w.term[p0].v, t0);
    _mm256_store_pd(w.term[p0 + 1].v, t1);
    _mm256_store_pd(w.term[p0 + 2].v, t2);
    _mm256_store_pd(w.term[p0 + 3].v, t3);
    add_to(w, w.sum_b[p0], t0);
    add_to(w, w.sum_a[p0], _mm256_xor_pd(t0, sign));
    add_to(w, w.sum_b[p0 + 1], t1);
    add_to(w, w.sum_a[p0 + 1], _mm256_xor_pd(t1, sign));
    add_to(w, w.sum_b[p0 + 2], t2);
    add_to(w, w.sum_a[p0 + 2], _mm256_xor_pd(t2, sign));
    add_to(w, w.sum_b[p0 + 3], t3);
    add_to(w, w.sum_a[p0 + 3], _mm256_xor_pd(t3, sign));
  }

  __attribute__((target("avx2"))) static inline void move_label(Work& w, int i, PassState& pass) {
    double* sum = w.force_sum[static_cast<std::size_t>(i)].v;
    __m256d f = _mm256_load_pd(sum);
    _mm256_store_pd(sum, _mm256_setzero_pd());
    f = _mm256_blend_pd(f, _mm256_setzero_pd(), 8);  // the fourth lane summed stretches
    const __m128d fxy = _mm256_castpd256_pd128(f);
    const MoveScalars s = move_scalars(_mm_cvtsd_f64(fxy), _mm_cvtsd_f64(_mm_unpackhi_pd(fxy, fxy)),
                                       _mm_cvtsd_f64(_mm256_extractf128_pd(f, 1)), i, pass);
    if (s.norm != 0.0) f = _mm256_mul_pd(_mm256_set1_pd(s.q), f);
    const __m256d kick = _mm256_blend_pd(_mm256_loadu_pd(&w.kicks[3 * static_cast<std::size_t>(i)]), _mm256_setzero_pd(), 8);
    const __m256d moved = _mm256_add_pd(
        _mm256_add_pd(_mm256_mul_pd(kick, _mm256_set1_pd(s.amplitude)), _mm256_mul_pd(_mm256_set1_pd(s.step), f)),
        _mm256_load_pd(w.pos[i].v));
    _mm256_store_pd(w.pos[i].v, moved);
  }
};

// Where a pass's kicks come from: the generator's chain on this thread, or
// the stream thread's chunks, each through a cursor kept in registers for
// the pass.
inline GaussCursor open_draws(RandomSource& random) { return random.gauss_open(); }
inline double next_draw(RandomSource& random, GaussCursor& cursor) { return random.gauss_next(cursor); }
inline void close_draws(RandomSource& random, GaussCursor cursor) { random.gauss_close(cursor); }

inline ThreadedStream::Cursor open_draws(ThreadedStream& stream) { return stream.open(); }
inline double next_draw(ThreadedStream& stream, ThreadedStream::Cursor& cursor) { return stream.next(cursor); }
inline void close_draws(ThreadedStream& stream, ThreadedStream::Cursor cursor) { stream.close(cursor); }

// One pass: the kicks drawn in label order, the pair groups in table order
// over the first part of the kicks and the moves, as they become ready, over
// the rest.
template <class Path, class Source>
__attribute__((always_inline)) inline void pass_interleaved(Work& w, Source& source, int n_kicks, int group_kicks,
                                                            PassState& pass) {
  auto cursor = open_draws(source);
  int g = 0;
  int k = 0;
  for (; k < group_kicks; ++k) {
    w.kicks[k] = next_draw(source, cursor);
    for (; g < w.groups_until[k]; ++g) Path::group_terms(w, g * group);
  }
  int m = 0;
  for (; k < n_kicks; ++k) {
    w.kicks[k] = next_draw(source, cursor);
    for (; m < w.moves_until[k]; ++m) Path::move_label(w, w.move_order[m], pass);
  }
  close_draws(source, cursor);
}

// Passes between two looks at the caller's cancel check.
constexpr int poll_interval = 4096;

template <class Path, class Source>
__attribute__((always_inline)) inline int relax(Work& w, Source& source, double grad_threshold, int n_kicks,
                                                PassState& pass, const Console& console) {
  const int group_kicks = group_kicks_of(n_kicks);
  int passes = 0;
  do {
    pass.pass_max = 0.0;
    pass_interleaved<Path>(w, source, n_kicks, group_kicks, pass);
    pass.move_base += w.n_labels;
    ++passes;
    if (passes % poll_interval == 0) console.poll();
  } while (pass.pass_max > grad_threshold && passes < max_passes);
  return passes;
}

// A whole relaxation in one function per instruction set and source of
// draws, with the groups, the moves and the draws inlined.
template <class Source>
__attribute__((flatten)) int relax_sse2(Work& w, Source& source, double grad_threshold, int n_kicks, PassState& pass,
                                        const Console& console) {
  return relax<Sse2>(w, source, grad_threshold, n_kicks, pass, console);
}

template <class Source>
__attribute__((target("avx2"), flatten)) int relax_avx2(Work& w, Source& source, double grad_threshold, int n_kicks,
                                                        PassState& pass, const Console& console) {
  return relax<Avx2>(w, source, grad_threshold, n_kicks, pass, console);
}

}  // namespace

Minimizer::Minimizer() : work_(std::make_unique<Work>()), avx2_(use_avx2()) {}

Minimizer::~Minimizer() = default;

void random_start(int n_labels, RandomSource& random, WorkingConfiguration& config) {
  for (int i = 0; i < n_labels; ++i) {
    config.cur_x[i] = random.gauss_dev() * start_spread;
    config.cur_y[i] = random.gauss_dev() * start_spread;
    config.cur_z[i] = random.gauss_dev() * start_spread;
  }
}

bool Minimizer::minimize_configuration(const LabelTable& labels, const DistanceTable& distances,
                                       double grad_threshold, RandomSource& random, WorkingConfiguration& config,
                                       const Console& console) {
  Work& w = *work_;
  w.n_labels = labels.n_labels;
  w.n_pairs = distances.n_pairs;
  resolve_pair_ends(w, labels, distances);
  widen_targets(w, distances);
  build_term_lists(w);
  const int n_kicks = 3 * w.n_labels;
  build_schedule(w, n_kicks);
  for (int i = 0; i < w.n_labels; ++i) {
    w.pos[i] = Record{{config.cur_x[i], config.cur_y[i], config.cur_z[i], 0.0}};
    w.force_sum[i] = Record{};
  }
  w.force_sum[spare] = Record{};
  PassState pass{0, 0.0};
  if (ThreadedStream* const stream = random.stream_to_read()) {
    passes_made_ = avx2_ ? relax_avx2(w, *stream, grad_threshold, n_kicks, pass, console)
                         : relax_sse2(w, *stream, grad_threshold, n_kicks, pass, console);
  } else {
    passes_made_ = avx2_ ? relax_avx2(w, random, grad_threshold, n_kicks, pass, console)
                         : relax_sse2(w, random, grad_threshold, n_kicks, pass, console);
  }

  for (int i = 0; i < w.n_labels; ++i) {
    config.cur_x[i] = w.pos[i].v[0];
    config.cur_y[i] = w.pos[i].v[1];
    config.cur_z[i] = w.pos[i].v[2];
  }
  // The energies of the last pass, from its stretches, still in the table.
  for (int i = 0; i < w.n_labels; ++i) {
    double energy = 0.0;
    for (int e = w.energy_begin[i]; e < w.energy_begin[i + 1]; ++e) {
      const double stretch = w.term[w.energy_term[e]].v[3];
      energy = energy + energy_factor * (stretch * stretch);
    }
    config.label_energy[i] = energy + energy;
  }
  return pass.pass_max > grad_threshold;
}

}  // namespace quorlance
