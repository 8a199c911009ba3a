// The random stream of a run drawn on a thread of its own: a producer runs
// the serial chain of the draws and sums the Gaussian deviates, the same
// IEEE operations in the same order as RandomSource::gauss_dev, into a ring
// of chunks that the run's thread reads. Each chunk records the generator's
// state at its start, so the stream can be handed back to the run's thread
// exactly where its reader stopped.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "quorlance/model/random_source.hpp"

namespace quorlance {

// Everything that decides a generator's future draws.
struct GeneratorState {
  std::array<std::int32_t, rng_table_size + 1> table{};  // values of slots 1..97
  std::int32_t selected = 1;  // slot of the next draw
  std::int32_t output = 0;    // the last value taken out
  std::int32_t state = 0;     // the state word: the last refill value made
};

namespace stream_detail {

inline constexpr int chunk_gaussians = 1024;  // a multiple of 4, the producer's group
inline constexpr int chunk_count = 16;        // a power of two

// A chunk's starting state as the producer keeps it: table entries are
// value << 32 | link, the link being the slot's address or its offset.
struct Snapshot {
  std::array<std::uint64_t, rng_table_size + 1> entry;
  std::uint64_t selected;     // link of the slot of the next draw
  std::uint32_t output;       // the last value taken out
  std::uint32_t next_refill;  // the value the next draw puts into the table
};

}  // namespace stream_detail

class ThreadedStream {
 public:
  // Starts the producer from `start`. With `low_table` the producer's table
  // is mapped below 4 GiB, where a slot's 32-bit address is a plain pointer;
  // without it, or where no such mapping is given, links are offsets from
  // the table (one indexed load per draw, slower). Throws std::system_error
  // when no thread can be started.
  ThreadedStream(const GeneratorState& start, bool avx2, bool low_table = true);
  // Stops the producer, wherever it is.
  ~ThreadedStream();
  ThreadedStream(const ThreadedStream&) = delete;
  ThreadedStream& operator=(const ThreadedStream&) = delete;

  // The reader's position, for a caller that keeps it in registers: open(),
  // next(cursor) as often as needed, close(cursor); nothing else may read
  // between open and close.
  struct Cursor {
    const double* at;
    const double* end;
  };
  Cursor open() const { return cursor_; }
  void close(Cursor cursor) { cursor_ = cursor; }
  double next(Cursor& cursor) {
    if (cursor.at == cursor.end) [[unlikely]] cursor = next_chunk();
    return *cursor.at++;
  }
  double next() { return next(cursor_); }

  // Gaussian deviates read so far.
  long long taken() const;
  // Where the reader stands: the starting state of the chunk it reads and
  // the deviates read of it (the state given at the start and 0 before the
  // first read).
  GeneratorState chunk_start(int& used) const;
  bool uses_low_table() const { return low_table_; }

  struct Ring;

 private:
  Cursor next_chunk();
  void produce();

  std::unique_ptr<Ring> ring_;
  void* page_ = nullptr;           // the producer's table and work space
  std::uint32_t link_origin_ = 0;  // link of slot 0: its address, or 0 for offsets
  bool low_table_ = false;
  bool avx2_;
  GeneratorState start_;
  Cursor cursor_{nullptr, nullptr};
  std::uint32_t chunks_taken_ = 0;  // reader's count, the chunk in use included
  std::jthread thread_;  // the producer; stopped and joined first on destruction
};

}  // namespace quorlance
