#include "quorlance/model/random_source.hpp"

#include "model/rng_shortcuts.hpp"
#include "model/stream_thread.hpp"
#include "model/vector_paths.hpp"

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <system_error>

#include "quorlance/core/error.hpp"

namespace quorlance {

// The output chain of the shuffle is serial: each value taken out picks the
// slot of the next draw. Everything else is moved off that chain.
//
// - Each table entry holds the address of the slot its value selects and the
//   value's deviate (value / 714025.0), so a draw is one dependent load of a
//   pointer with plain addressing.
// - The congruential values that refill the table do not depend on the
//   outputs. They are made a block at a time, each from the value one block
//   before it: 50 steps of the sequence at once are v -> (651 v + 676550) mod
//   714025, small enough for 32-bit products, so a block is made two values
//   per SSE2 instruction (four with AVX2), slots and deviates included.

namespace {

using namespace rng_detail;

static_assert(rng_detail::block_room % 4 == 0 && rng_detail::block_room >= block);

// Both shortcuts against the plain computations, for every value of the
// sequence: the jumps of the refill blocks and of the stream thread's refill
// ring against their single steps, the slot against the double expression
// (int)(v * 97.0 / 714025.0 + 1.0).
constexpr bool shortcuts_exact(std::int32_t from, std::int32_t to) {
  for (std::int32_t v = from; v < to && v < rng_modulus; ++v) {
    const auto u = static_cast<std::uint64_t>(v);
    if (jump_value(block_jump, u) != (block_jump.a * u + block_jump.c) % rng_modulus) return false;
    if (jump_value(ring_jump, u) != (ring_jump.a * u + ring_jump.c) % rng_modulus) return false;
    if (fast_slot(u) != static_cast<int>(static_cast<double>(v) * 97.0 / 714025.0 + 1.0)) return false;
    const std::int64_t previous = previous_value(v);
    if ((previous * rng_multiplier + rng_increment) % rng_modulus != v) return false;
  }
  return true;
}
// In parts, each within the compiler's limits of constant evaluation.
static_assert(shortcuts_exact(0, 120000));
static_assert(shortcuts_exact(120000, 240000));
static_assert(shortcuts_exact(240000, 360000));
static_assert(shortcuts_exact(360000, 480000));
static_assert(shortcuts_exact(480000, 600000));
static_assert(shortcuts_exact(600000, rng_modulus));

static_assert(sizeof(rng_detail::Slot) == 16);

double to_deviate(std::int32_t value) { return static_cast<double>(value) / 714025.0; }

// The value behind a deviate: v / 714025.0 is correctly rounded, so
// multiplying back lands within 1e-9 of v.
int value_of(double deviate) { return static_cast<int>(std::lround(deviate * 714025.0)); }

static_assert(std::bit_cast<long long>(two52) == two52_bits);

}  // namespace

RandomSource::RandomSource(int seed) : rng_seed(seed), avx2_(use_avx2()) {}

rng_detail::Slot* RandomSource::slot_of(std::int32_t value) {
  return &table_[static_cast<std::size_t>(rng_slot(value))];
}

// The refill values that follow state word s.
void RandomSource::restart_refills(int s) {
  std::int32_t v = s;
  for (int t = 0; t < block; ++t) {
    v = rng_next(v);
    refill_value_[static_cast<std::size_t>(rng_detail::stored(t))] = static_cast<std::uint64_t>(v);
    refill_[t].next = slot_of(v);
    refill_[t].deviate = to_deviate(v);
  }
  position_ = 0;
  state_ = s;
}

namespace {

// The table, output and state word a generator gets from state word `state`
// when it initialises.
GeneratorState initial_state(int state) {
  GeneratorState g;
  std::int64_t s = (static_cast<std::int64_t>(rng_increment) - state) % rng_modulus;
  if (s < 0) s = -s;
  int v = static_cast<int>(s);
  for (int j = 1; j <= rng_table_size; ++j) g.table[j] = v = rng_next(v);
  v = rng_next(v);
  g.output = v;
  g.selected = rng_slot(v);
  g.state = v;
  return g;
}

}  // namespace

RandomSource::~RandomSource() = default;

void RandomSource::restore(const GeneratorState& g) {
  ready_ = true;
  for (int j = 1; j <= rng_table_size; ++j) {
    table_[j].next = slot_of(g.table[j]);
    table_[j].deviate = to_deviate(g.table[j]);
  }
  output_ = to_deviate(g.output);
  selected_ = &table_[static_cast<std::size_t>(g.selected)];
  restart_refills(g.state);
}

void RandomSource::initialise(int& state) {
  const GeneratorState g = initial_state(state);
  restore(g);
  state = g.state;
}

GeneratorState RandomSource::continuation() const {
  if (rng_seed < 0 || !ready_) return initial_state(rng_seed);
  // A caller's new state word restarts the refills from it.
  GeneratorState g;
  for (int j = 1; j <= rng_table_size; ++j) g.table[j] = value_of(table_[static_cast<std::size_t>(j)].deviate);
  g.selected = static_cast<std::int32_t>(selected_ - table_.data());
  g.output = value_of(output_);
  g.state = rng_seed;
  return g;
}

bool RandomSource::start_stream(bool low_table) {
  if (stream_) return true;
  try {
    stream_ = std::make_unique<ThreadedStream>(continuation(), avx2_, low_table);
  } catch (const std::system_error&) {
    return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  stream_seed_ = rng_seed;
  stream_ready_ = ready_;
  // Every call that draws on this thread comes through sync(), which hands
  // the stream back first.
  ready_ = false;
  return true;
}

void RandomSource::stop_stream() {
  if (!stream_) return;
  const int caller_seed = rng_seed;
  int used = 0;
  const GeneratorState g = stream_->chunk_start(used);
  const bool drawn = stream_->taken() > 0;
  stream_.reset();
  if (drawn) {
    // The state at the start of the reader's chunk, then the deviates it
    // had read of it.
    restore(g);
    rng_seed = g.state;
    std::array<double, stream_detail::chunk_gaussians> skipped;
    gauss_fill(std::span<double>(skipped.data(), static_cast<std::size_t>(used)));
  } else {
    ready_ = stream_ready_;
  }
  // A state word the caller set while the stream ran takes effect now.
  if (caller_seed != stream_seed_) rng_seed = caller_seed;
}

ThreadedStream* RandomSource::stream_to_read() {
  if (stream_ && rng_seed != stream_seed_) stop_stream();
  return stream_.get();
}

__attribute__((noinline)) void RandomSource::sync(int& state) {
  if (stream_) stop_stream();
  if (state < 0 || !ready_) {
    initialise(state);
  } else if (state != state_) {
    restart_refills(state);
  }
}

// The next block, stored value s from stored value s: SSE2, two values at a
// time, refills stored(s) and stored(s + 1).
void RandomSource::next_block_sse2() {
  const __m128i a = _mm_set1_epi64x(static_cast<long long>(block_jump.a));
  const __m128i c = _mm_set1_epi64x(static_cast<long long>(block_jump.c));
  const __m128i m = _mm_set1_epi64x(static_cast<long long>(mod_magic));
  const __m128i modulus = _mm_set1_epi64x(rng_modulus);
  const __m128i sm = _mm_set1_epi64x(static_cast<long long>(slot_magic));
  const __m128i first_slot = _mm_set1_epi64x(reinterpret_cast<long long>(&table_[1]));
  const __m128i exponent = _mm_set1_epi64x(two52_bits);
  const __m128d offset = _mm_set1_pd(two52);
  const __m128d divisor = _mm_set1_pd(714025.0);
  for (int t = 0; t < rng_detail::block_room; t += 2) {
    const __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(&refill_value_[t]));
    const __m128i x = _mm_add_epi64(_mm_mul_epu32(v, a), c);
    const __m128i q = _mm_srli_epi64(_mm_mul_epu32(x, m), mod_shift);
    const __m128i r = _mm_sub_epi64(x, _mm_mul_epu32(q, modulus));
    _mm_store_si128(reinterpret_cast<__m128i*>(&refill_value_[t]), r);
    const __m128i j = _mm_srli_epi64(_mm_mul_epu32(r, sm), slot_shift);  // slot - 1
    const __m128d next = _mm_castsi128_pd(_mm_add_epi64(first_slot, _mm_slli_epi64(j, 4)));
    const __m128d value = _mm_sub_pd(_mm_castsi128_pd(_mm_or_si128(r, exponent)), offset);
    const __m128d deviate = _mm_div_pd(value, divisor);
    _mm_store_pd(reinterpret_cast<double*>(&refill_[rng_detail::stored(t)]), _mm_unpacklo_pd(next, deviate));
    _mm_store_pd(reinterpret_cast<double*>(&refill_[rng_detail::stored(t + 1)]), _mm_unpackhi_pd(next, deviate));
  }
}

// The same with AVX2, four values at a time: the same exact integer steps
// and the same IEEE divisions, so the same bits. The lanes hold refills t,
// t + 2, t + 1, t + 3, so each unpack is two consecutive refills.
__attribute__((target("avx2"))) void RandomSource::next_block_avx2() {
  const __m256i a = _mm256_set1_epi64x(static_cast<long long>(block_jump.a));
  const __m256i c = _mm256_set1_epi64x(static_cast<long long>(block_jump.c));
  const __m256i m = _mm256_set1_epi64x(static_cast<long long>(mod_magic));
  const __m256i modulus = _mm256_set1_epi64x(rng_modulus);
  const __m256i sm = _mm256_set1_epi64x(static_cast<long long>(slot_magic));
  const __m256i first_slot = _mm256_set1_epi64x(reinterpret_cast<long long>(&table_[1]));
  const __m256i exponent = _mm256_set1_epi64x(two52_bits);
  const __m256d offset = _mm256_set1_pd(two52);
  const __m256d divisor = _mm256_set1_pd(714025.0);
  for (int t = 0; t < rng_detail::block_room; t += 4) {
    const __m256i v = _mm256_load_si256(reinterpret_cast<const __m256i*>(&refill_value_[t]));
    const __m256i x = _mm256_add_epi64(_mm256_mul_epu32(v, a), c);
    const __m256i q = _mm256_srli_epi64(_mm256_mul_epu32(x, m), mod_shift);
    const __m256i r = _mm256_sub_epi64(x, _mm256_mul_epu32(q, modulus));
    _mm256_store_si256(reinterpret_cast<__m256i*>(&refill_value_[t]), r);
    const __m256i j = _mm256_srli_epi64(_mm256_mul_epu32(r, sm), slot_shift);  // slot - 1
    const __m256d next = _mm256_castsi256_pd(_mm256_add_epi64(first_slot, _mm256_slli_epi64(j, 4)));
    const __m256d value = _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(r, exponent)), offset);
    const __m256d deviate = _mm256_div_pd(value, divisor);
    _mm256_store_pd(reinterpret_cast<double*>(&refill_[t]), _mm256_unpacklo_pd(next, deviate));
    _mm256_store_pd(reinterpret_cast<double*>(&refill_[t + 2]), _mm256_unpackhi_pd(next, deviate));
  }
}

void RandomSource::next_block() {
  if (avx2_) {
    next_block_avx2();
  } else {
    next_block_sse2();
  }
  position_ = 0;
}

int rng_next(int s) {
  return static_cast<int>((static_cast<std::int64_t>(s) * rng_multiplier + rng_increment) % rng_modulus);
}

int rng_slot(int value) {
  // Exact integer form of (int)(value * 97.0 / 714025.0 + 1.0) for 0..714024.
  const int j = (value * 97) / rng_modulus + 1;
  if (j > rng_table_size || j < 1) fail("\n\nERROR: This should really not happen. Sorry.\n");
  return j;
}

double RandomSource::uniform_dev(int& state) {
  if (state != state_ || state < 0 || !ready_) [[unlikely]] sync(state);
  Slot* const cur = selected_;
  int t = position_;
  if (t == block) [[unlikely]] {
    next_block();
    t = 0;
  }
  double result;
  selected_ = take(cur, refill_[t], result);
  position_ = t + 1;
  state_ = static_cast<int>(refill_value_[static_cast<std::size_t>(rng_detail::stored(t))]);
  output_ = result;
  state = state_;
  return result;
}

double RandomSource::gauss_dev() {
  if (stream_) [[unlikely]] {
    if (ThreadedStream* const stream = stream_to_read()) return stream->next();
  }
  GaussCursor cursor = gauss_open();
  const double g = gauss_next(cursor);
  gauss_close(cursor);
  return g;
}

void RandomSource::gauss_fill(std::span<double> out) {
  if (stream_) [[unlikely]] {
    if (ThreadedStream* const stream = stream_to_read()) {
      ThreadedStream::Cursor cursor = stream->open();
      for (double& g : out) g = stream->next(cursor);
      stream->close(cursor);
      return;
    }
  }
  GaussCursor cursor = gauss_open();
  for (double& g : out) g = gauss_next(cursor);
  gauss_close(cursor);
}

GaussCursor RandomSource::gauss_open() {
  sync(rng_seed);
  return {selected_, position_, output_};
}

void RandomSource::gauss_close(GaussCursor cursor) {
  selected_ = cursor.selected;
  position_ = cursor.position;
  if (cursor.position > 0) {
    state_ = static_cast<int>(refill_value_[static_cast<std::size_t>(rng_detail::stored(cursor.position - 1))]);
    output_ = cursor.output;
  }
  rng_seed = state_;
}

int RandomSource::table_entry(int j) const { return value_of(table_[static_cast<std::size_t>(j)].deviate); }

int RandomSource::output_value() const { return value_of(output_); }

}  // namespace quorlance
