// The random stream of a run: a linear congruential generator whose values
// pass through a 97-entry shuffle table, and approximately normal deviates
// from sums of eight uniform ones.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

namespace quorlance {

class ThreadedStream;
struct GeneratorState;

inline constexpr int rng_modulus = 714025;
inline constexpr int rng_multiplier = 1366;
inline constexpr int rng_increment = 150889;
inline constexpr int rng_table_size = 97;
inline constexpr double gauss_scale = 1.2247448713;

// One congruential step, (s * 1366 + 150889) mod 714025.
int rng_next(int s);

// The shuffle slot (1..97) that a table value selects for the next draw.
int rng_slot(int value);

namespace rng_detail {

inline constexpr int block = 50;       // refill values made at a time
inline constexpr int block_room = 52;  // a whole number of 4-value steps

struct Slot {
  Slot* next;      // the slot this entry's value selects
  double deviate;  // the entry's value / 714025.0
};

// Where refill e's value is stored: the middle two of every four swapped, so
// that four values worked on side by side come out as two pairs of
// consecutive refills. Its own inverse.
constexpr int stored(int e) { return (e & ~3) | ((e & 1) << 1) | ((e >> 1) & 1); }

}  // namespace rng_detail

// A position in the stream for inline Gaussian draws (see gauss_open).
struct GaussCursor {
  rng_detail::Slot* selected;
  int position;
  double output;  // deviate of the last value taken out
};

// One generator. Its table entries point into the generator itself, so it
// is neither copied nor moved.
class RandomSource {
 public:
  // The state word starts as `seed`; the first draw initialises the table
  // from it, as any negative state word does later.
  explicit RandomSource(int seed = 0);
  ~RandomSource();
  RandomSource(const RandomSource&) = delete;
  RandomSource& operator=(const RandomSource&) = delete;

  // The generator's state word. A caller may set it: a negative value
  // re-initialises the generator, any other value restarts the refills.
  int rng_seed;

  // A uniform deviate in [0, 1) from the state word `state` (rng_seed, or
  // another state word a caller keeps).
  double uniform_dev(int& state);
  double uniform_dev() { return uniform_dev(rng_seed); }

  // An approximately normal deviate: eight uniform deviates from rng_seed.
  double gauss_dev();

  // out.size() consecutive gauss_dev() values, without the per-call overhead.
  void gauss_fill(std::span<double> out);

  // Gaussian deviates one at a time, inline, for a caller that overlaps its
  // own arithmetic with the serial chain of the draws: gauss_open(), then
  // gauss_next(cursor) as often as needed, then gauss_close(cursor). The
  // values are those of gauss_dev() calls in the same order; nothing else may
  // draw between open and close.
  GaussCursor gauss_open();
  inline double gauss_next(GaussCursor& cursor);
  void gauss_close(GaussCursor cursor);

  // The Gaussian deviates on a thread of their own. start_stream() moves
  // the serial chain to a producer thread that runs ahead and sums the
  // deviates, so that gauss_dev, gauss_fill and the minimizer read them
  // from memory; false when no thread could be started (the draws then stay
  // on this thread). stop_stream() hands the stream back exactly where its
  // reader stopped. Everything else (uniform_dev, gauss_open, a new value of
  // rng_seed) hands it back first, so the values are those of the generator
  // alone in every case. While the stream runs, rng_seed, table_entry and
  // output_value show the state at its start. `low_table` false keeps the
  // producer's table out of the low 4 GiB, the slower form it falls back to
  // where no such mapping is given (for tests).
  bool start_stream(bool low_table = true);
  void stop_stream();
  bool streaming() const { return stream_ != nullptr; }

  // The running stream for a caller about to read from it (handed back, and
  // null, when rng_seed was set meanwhile).
  ThreadedStream* stream_to_read();

  // For tests: shuffle table entry j (1..97) and the last value taken out.
  int table_entry(int j) const;
  int output_value() const;

 private:
  using Slot = rng_detail::Slot;

  // One draw: the entry at cur is taken out and replaced by the next refill.
  static Slot* take(Slot* cur, const Slot& refill, double& deviate) {
    Slot* const next = cur->next;  // the serial chain
    deviate = cur->deviate;
    *cur = refill;
    return next;
  }

  void sync(int& state);
  void initialise(int& state);
  // The state the next draw from rng_seed starts from, without drawing.
  GeneratorState continuation() const;
  void restore(const GeneratorState& g);
  void restart_refills(int s);
  Slot* slot_of(std::int32_t value);
  // Makes the next block of refill values and sets position to 0.
  void next_block();
  void next_block_sse2();
  void next_block_avx2();

  std::array<Slot, rng_table_size + 1> table_{};  // 1..97
  Slot* selected_ = nullptr;  // slot of the next draw
  double output_ = 0.0;       // deviate of the last value taken out
  bool ready_ = false;
  bool avx2_;

  // The block of refill values in use, with their slots and deviates; the
  // entries past `block` are made along but never used. The values are one
  // to a 64-bit word, refill e's at index stored(e).
  alignas(32) std::array<std::uint64_t, rng_detail::block_room> refill_value_{};
  alignas(32) std::array<Slot, rng_detail::block_room> refill_{};
  int position_ = 0;  // next unused refill, `block` when the block is spent
  // The state word as this generator last left it; any other value means a
  // caller set it and the refill values must be made again from it.
  int state_ = 0;

  std::unique_ptr<ThreadedStream> stream_;
  int stream_seed_ = 0;  // rng_seed when the stream started
  bool stream_ready_ = false;
};

inline double RandomSource::gauss_next(GaussCursor& cursor) {
  Slot* cur = cursor.selected;
  int t = cursor.position;
  double d[8];
  if (t + 8 <= rng_detail::block) {
    // The common case: the eight refills are in the block, no checks.
    const Slot* const refill = &refill_[static_cast<std::size_t>(t)];
#pragma GCC unroll 8
    for (int k = 0; k < 8; ++k) cur = take(cur, refill[k], d[k]);
    t += 8;
  } else {
    for (int k = 0; k < 8; ++k) {
      if (t == rng_detail::block) {
        next_block();
        t = 0;
      }
      cur = take(cur, refill_[static_cast<std::size_t>(t)], d[k]);
      ++t;
    }
  }
  cursor.selected = cur;
  cursor.position = t;
  cursor.output = d[7];
  double sum = 0.0;
#pragma GCC unroll 8
  for (int k = 0; k < 8; ++k) sum = sum + d[k];
  return (sum - 4.0) * gauss_scale;
}

}  // namespace quorlance
