#include "model/stream_thread.hpp"

#include <linux/futex.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <immintrin.h>

#include <chrono>
#include <cstring>
#include <climits>
#include <new>

#include "model/rng_shortcuts.hpp"

namespace quorlance {

// The producer's draw is one dependent 64-bit load with plain addressing:
// each table entry is its value in the high half and, in the low half, the
// 32-bit address of the slot the value selects (or, where no mapping below
// 4 GiB is given, its offset from the table: an indexed load, slower).
// Refills come from a ring of 168 entries, each replaced after use by the
// value 168 steps later, four at a time. The raw entries drawn are kept, and
// their deviates (value / 714025.0) and sums are made four Gaussian deviates
// to a vector while the next group is drawn. Chunks are written with
// non-temporal stores (plain ones would stall the producer on cache lines
// the reader's core still holds); a store fence, then a release store of the
// count of chunks made, hands a chunk over.

using namespace rng_detail;
using namespace stream_detail;

namespace {

// ThreadSanitizer does not see non-temporal stores; it checks the hand-over
// of plain ones.
#if defined(__SANITIZE_THREAD__)
constexpr bool plain_chunk_stores = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr bool plain_chunk_stores = true;
#else
constexpr bool plain_chunk_stores = false;
#endif
#else
constexpr bool plain_chunk_stores = false;
#endif

// Counts of chunks wrap at 2^31; the top bit of the reader's word asks the
// producer to stop.
constexpr std::uint32_t count_mask = 0x7fffffff;
constexpr std::uint32_t stop_bit = 0x80000000;
constexpr std::uint32_t no_wake = 0xffffffff;
static_assert((count_mask + std::uint64_t{1}) % chunk_count == 0);

// How long a side spins on the other before it blocks: the reader waits for
// a chunk being made (a few microseconds), the producer for room, which only
// comes while the reader reads.
constexpr auto reader_spin = std::chrono::microseconds(200);
constexpr auto producer_spin = std::chrono::microseconds(20);

// Blocking on a word until it may have changed, and waking its waiters: the
// futex calls themselves (std::atomic::wait would add the standard
// library's process-wide table of waiters). Each side says when it blocks,
// so the other calls wake only then; a wait may return early, and its
// caller looks again.
static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t) &&
              std::atomic<std::uint32_t>::is_always_lock_free);

void block_while(const std::atomic<std::uint32_t>& word, std::uint32_t value) {
  syscall(SYS_futex, reinterpret_cast<const std::uint32_t*>(&word), FUTEX_WAIT_PRIVATE, value, nullptr, nullptr, 0);
}

void wake_all(std::atomic<std::uint32_t>& word) {
  syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

template <class Ready>
bool spin_until(Ready ready, std::chrono::microseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    for (int k = 0; k < 32; ++k) {
      if (ready()) return true;
      _mm_pause();
    }
    if (std::chrono::steady_clock::now() > deadline) return ready();
  }
}

// Raw entries of four Gaussian deviates: draw k of deviate g at [k][g].
using Group = std::uint64_t[8][4];

// The memory the producer's loop works in, one page of its own at fixed
// offsets, so that no store of the loop (to its groups or refill ring)
// shares the low 12 address bits of a table slot: the core holds a load
// back behind an older store whose address bits look alike, and with the
// groups on the stack the draws cost up to twice as much, by where the
// stack happened to lie.
struct ProducerPage {
  std::array<std::uint64_t, 128> table;  // slots 1..97
  alignas(64) std::array<std::uint64_t, ring_steps> refill;
  alignas(64) Group groups[2];
};
constexpr std::size_t page_bytes = 4096;
static_assert(sizeof(ProducerPage) <= page_bytes);

// The producer's generator, on its own thread.
struct Chain {
  ProducerPage* page;
  std::uint32_t origin;        // link of slot 0
  std::uint64_t cur;           // low half: link of the slot of the next draw
  std::uint32_t output;        // the last value taken out
  int position;                // next refill

  std::uint64_t entry(std::uint32_t v) const {
    return (static_cast<std::uint64_t>(v) << 32) | (origin + 8u * static_cast<std::uint32_t>(fast_slot(v)));
  }
};

void start_chain(Chain& c, const GeneratorState& g) {
  for (int j = 1; j <= rng_table_size; ++j) c.page->table[j] = c.entry(static_cast<std::uint32_t>(g.table[j]));
  c.cur = c.origin + 8u * static_cast<std::uint32_t>(g.selected);
  c.output = static_cast<std::uint32_t>(g.output);
  int v = g.state;
  for (int t = 0; t < ring_steps; ++t) {
    v = rng_next(v);
    c.page->refill[t] = c.entry(static_cast<std::uint32_t>(v));
  }
  c.position = 0;
}

template <bool Low>
inline std::uint64_t* slot_at(std::uint64_t* table, std::uint64_t link) {
  const auto l = static_cast<std::uint32_t>(link);
  if constexpr (Low) {
    return reinterpret_cast<std::uint64_t*>(static_cast<std::uintptr_t>(l));
  } else {
    return reinterpret_cast<std::uint64_t*>(reinterpret_cast<char*>(table) + l);
  }
}

// ---------------------------------------------------------------- AVX2 --

__attribute__((target("avx2"), always_inline)) inline __m256i jump4(__m256i e, __m256i origin1) {
  const __m256i a = _mm256_set1_epi64x(static_cast<long long>(ring_jump.a));
  const __m256i c = _mm256_set1_epi64x(static_cast<long long>(ring_jump.c));
  const __m256i m = _mm256_set1_epi64x(static_cast<long long>(mod_magic));
  const __m256i modulus = _mm256_set1_epi64x(rng_modulus);
  const __m256i sm = _mm256_set1_epi64x(static_cast<long long>(slot_magic));
  const __m256i v = _mm256_srli_epi64(e, 32);
  const __m256i x = _mm256_add_epi64(_mm256_mul_epu32(v, a), c);
  const __m256i q = _mm256_srli_epi64(_mm256_mul_epu32(x, m), mod_shift);
  const __m256i r = _mm256_sub_epi64(x, _mm256_mul_epu32(q, modulus));
  const __m256i j = _mm256_srli_epi64(_mm256_mul_epu32(r, sm), slot_shift);  // slot - 1
  return _mm256_or_si256(_mm256_slli_epi64(r, 32), _mm256_add_epi64(origin1, _mm256_slli_epi64(j, 3)));
}

// Four deviates, one of each of four Gaussian deviates: value / 714025.0.
__attribute__((target("avx2"), always_inline)) inline __m256d deviates4(const std::uint64_t* raw) {
  const __m256i v = _mm256_srli_epi64(_mm256_load_si256(reinterpret_cast<const __m256i*>(raw)), 32);
  const __m256d value =
      _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(v, _mm256_set1_epi64x(two52_bits))), _mm256_set1_pd(two52));
  return _mm256_div_pd(value, _mm256_set1_pd(714025.0));
}

__attribute__((target("avx2"), always_inline)) inline void store4(double* out, __m256d sum) {
  const __m256d g = _mm256_mul_pd(_mm256_sub_pd(sum, _mm256_set1_pd(4.0)), _mm256_set1_pd(gauss_scale));
  if constexpr (plain_chunk_stores) {
    _mm256_store_pd(out, g);
  } else {
    _mm256_stream_pd(out, g);
  }
}

// The chain in groups of four Gaussian deviates. Each group's deviates and
// sums, the IEEE operations of gauss_dev lane by lane and in its order, are
// made during the next group, a quarter after each of its deviates' draws:
// made all at once, their divisions crowd the core's queues and the chain
// waits behind them.
template <bool Low>
__attribute__((target("avx2"))) void fill_avx2(Chain& c, double* out) {
  const __m256i origin1 = _mm256_set1_epi64x(static_cast<long long>(c.origin + 8u));
  Group* const groups = c.page->groups;
  std::uint64_t* const table = c.page->table.data();
  std::uint64_t* const refill = c.page->refill.data();
  std::uint64_t cur = c.cur;
  int p = c.position;
  for (int i = 0; i < chunk_gaussians; i += 4) {
    Group& b = groups[(i >> 2) & 1];
    const Group& before = groups[((i >> 2) & 1) ^ 1];
    __m256d sum = _mm256_setzero_pd();
#pragma GCC unroll 1
    for (int g = 0; g < 4; ++g) {
      __m256i* const r = reinterpret_cast<__m256i*>(refill + p);
#pragma GCC unroll 2
      for (int h = 0; h < 2; ++h) {
#pragma GCC unroll 4
        for (int k = 4 * h; k < 4 * h + 4; ++k) {
          std::uint64_t* const s = slot_at<Low>(table, cur);
          const std::uint64_t e = *s;  // the serial chain
          *s = refill[p + k];
          b[k][g] = e;
          cur = static_cast<std::uint32_t>(e);
        }
        _mm256_store_si256(r + h, jump4(_mm256_load_si256(r + h), origin1));
        sum = _mm256_add_pd(sum, deviates4(before[2 * g + h]));
      }
      p += 8;
      if (p == ring_steps) p = 0;
    }
    if (i > 0) store4(out + i - 4, sum);
  }
  const Group& last = groups[((chunk_gaussians >> 2) - 1) & 1];
  __m256d sum = _mm256_setzero_pd();
#pragma GCC unroll 8
  for (int k = 0; k < 8; ++k) sum = _mm256_add_pd(sum, deviates4(last[k]));
  store4(out + chunk_gaussians - 4, sum);
  c.output = static_cast<std::uint32_t>(last[7][3] >> 32);
  c.cur = cur;
  c.position = p;
}

// ---------------------------------------------------------------- SSE2 --

inline __m128i jump2(__m128i e, __m128i origin1) {
  const __m128i a = _mm_set1_epi64x(static_cast<long long>(ring_jump.a));
  const __m128i c = _mm_set1_epi64x(static_cast<long long>(ring_jump.c));
  const __m128i m = _mm_set1_epi64x(static_cast<long long>(mod_magic));
  const __m128i modulus = _mm_set1_epi64x(rng_modulus);
  const __m128i sm = _mm_set1_epi64x(static_cast<long long>(slot_magic));
  const __m128i v = _mm_srli_epi64(e, 32);
  const __m128i x = _mm_add_epi64(_mm_mul_epu32(v, a), c);
  const __m128i q = _mm_srli_epi64(_mm_mul_epu32(x, m), mod_shift);
  const __m128i r = _mm_sub_epi64(x, _mm_mul_epu32(q, modulus));
  const __m128i j = _mm_srli_epi64(_mm_mul_epu32(r, sm), slot_shift);  // slot - 1
  return _mm_or_si128(_mm_slli_epi64(r, 32), _mm_add_epi64(origin1, _mm_slli_epi64(j, 3)));
}

inline __m128d deviates2(const std::uint64_t* raw) {
  const __m128i v = _mm_srli_epi64(_mm_load_si128(reinterpret_cast<const __m128i*>(raw)), 32);
  const __m128d value = _mm_sub_pd(_mm_castsi128_pd(_mm_or_si128(v, _mm_set1_epi64x(two52_bits))), _mm_set1_pd(two52));
  return _mm_div_pd(value, _mm_set1_pd(714025.0));
}

inline void store2(double* out, __m128d sum) {
  const __m128d g = _mm_mul_pd(_mm_sub_pd(sum, _mm_set1_pd(4.0)), _mm_set1_pd(gauss_scale));
  if constexpr (plain_chunk_stores) {
    _mm_store_pd(out, g);
  } else {
    _mm_stream_pd(out, g);
  }
}

// As fill_avx2, two lanes to an instruction.
template <bool Low>
void fill_sse2(Chain& c, double* out) {
  const __m128i origin1 = _mm_set1_epi64x(static_cast<long long>(c.origin + 8u));
  Group* const groups = c.page->groups;
  std::uint64_t* const table = c.page->table.data();
  std::uint64_t* const refill = c.page->refill.data();
  std::uint64_t cur = c.cur;
  int p = c.position;
  for (int i = 0; i < chunk_gaussians; i += 4) {
    Group& b = groups[(i >> 2) & 1];
    const Group& before = groups[((i >> 2) & 1) ^ 1];
    __m128d sum01 = _mm_setzero_pd();
    __m128d sum23 = _mm_setzero_pd();
#pragma GCC unroll 1
    for (int g = 0; g < 4; ++g) {
      __m128i* const r = reinterpret_cast<__m128i*>(refill + p);
#pragma GCC unroll 2
      for (int h = 0; h < 2; ++h) {
#pragma GCC unroll 4
        for (int k = 4 * h; k < 4 * h + 4; ++k) {
          std::uint64_t* const s = slot_at<Low>(table, cur);
          const std::uint64_t e = *s;  // the serial chain
          *s = refill[p + k];
          b[k][g] = e;
          cur = static_cast<std::uint32_t>(e);
        }
        _mm_store_si128(r + 2 * h, jump2(_mm_load_si128(r + 2 * h), origin1));
        _mm_store_si128(r + 2 * h + 1, jump2(_mm_load_si128(r + 2 * h + 1), origin1));
        sum01 = _mm_add_pd(sum01, deviates2(&before[2 * g + h][0]));
        sum23 = _mm_add_pd(sum23, deviates2(&before[2 * g + h][2]));
      }
      p += 8;
      if (p == ring_steps) p = 0;
    }
    if (i > 0) {
      store2(out + i - 4, sum01);
      store2(out + i - 2, sum23);
    }
  }
  const Group& last = groups[((chunk_gaussians >> 2) - 1) & 1];
  __m128d sum01 = _mm_setzero_pd();
  __m128d sum23 = _mm_setzero_pd();
#pragma GCC unroll 8
  for (int k = 0; k < 8; ++k) {
    sum01 = _mm_add_pd(sum01, deviates2(&last[k][0]));
    sum23 = _mm_add_pd(sum23, deviates2(&last[k][2]));
  }
  store2(out + chunk_gaussians - 4, sum01);
  store2(out + chunk_gaussians - 2, sum23);
  c.output = static_cast<std::uint32_t>(last[7][3] >> 32);
  c.cur = cur;
  c.position = p;
}

}  // namespace

// Each word on a cache line of its own: a line moves between the cores
// only when its word is written, and two of them are written once a chunk.
struct ThreadedStream::Ring {
  alignas(64) std::array<std::array<double, chunk_gaussians>, chunk_count> gauss;
  std::array<Snapshot, chunk_count> start;
  alignas(64) std::atomic<std::uint32_t> published{0};  // chunks made
  alignas(64) std::atomic<std::uint32_t> released{0};   // chunks read, and the stop bit
  // The count of released chunks at which a blocked producer wants waking,
  // and whether the reader blocks waiting for a chunk.
  alignas(64) std::atomic<std::uint32_t> producer_wake_at{no_wake};
  alignas(64) std::atomic<bool> reader_waiting{false};
};

ThreadedStream::ThreadedStream(const GeneratorState& start, bool avx2, bool low_table)
    : ring_(std::make_unique<Ring>()), avx2_(avx2), start_(start) {
  void* p = MAP_FAILED;
  if (low_table) {
    p = mmap(nullptr, page_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
    if (p != MAP_FAILED && reinterpret_cast<std::uintptr_t>(p) + page_bytes > (std::uintptr_t{1} << 32)) {
      munmap(p, page_bytes);
      p = MAP_FAILED;
    }
    low_table_ = p != MAP_FAILED;
  }
  if (p == MAP_FAILED) p = mmap(nullptr, page_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  page_ = p;
  link_origin_ = low_table_ ? static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p)) : 0;
  try {
    thread_ = std::jthread([this] { produce(); });
  } catch (...) {
    munmap(page_, page_bytes);
    throw;
  }
}

ThreadedStream::~ThreadedStream() {
  if (thread_.joinable()) {
    ring_->released.fetch_or(stop_bit, std::memory_order_seq_cst);
    wake_all(ring_->released);
    thread_.join();
  }
  munmap(page_, page_bytes);
}

void ThreadedStream::produce() {
  Ring& ring = *ring_;
  Chain chain;
  chain.page = new (page_) ProducerPage;
  chain.origin = link_origin_;
  start_chain(chain, start_);
  void (*const fill)(Chain&, double*) = avx2_ ? (low_table_ ? fill_avx2<true> : fill_avx2<false>)
                                              : (low_table_ ? fill_sse2<true> : fill_sse2<false>);
  std::uint32_t made = 0;
  // The reader's word as last read: the ring has at least that much room,
  // so it is read again only when that is not enough, or to see a stop
  // once a chunk.
  std::uint32_t r = 0;
  for (;;) {
    // Room for one more chunk: fewer than chunk_count made and not released.
    auto in_use = [&](std::uint32_t w) { return (made - w) & count_mask; };
    if (in_use(r) == chunk_count || made % (chunk_count / 2) == 0) r = ring.released.load(std::memory_order_acquire);
    if (in_use(r) == chunk_count && !(r & stop_bit)) {
      if (!spin_until([&] {
            r = ring.released.load(std::memory_order_acquire);
            return in_use(r) < chunk_count || (r & stop_bit);
          }, producer_spin)) {
        // Block until half the ring is free, so that the reader wakes the
        // producer once per half ring rather than once per chunk.
        const std::uint32_t want = (made - chunk_count / 2) & count_mask;
        ring.producer_wake_at.store(want, std::memory_order_seq_cst);
        r = ring.released.load(std::memory_order_seq_cst);
        while (!(r & stop_bit) && in_use(r) > chunk_count / 2) {
          block_while(ring.released, r);
          r = ring.released.load(std::memory_order_acquire);
        }
        ring.producer_wake_at.store(no_wake, std::memory_order_relaxed);
      }
    }
    if (r & stop_bit) return;

    const std::size_t c = made % chunk_count;
    Snapshot& snap = ring.start[c];
    std::memcpy(snap.entry.data(), chain.page->table.data(), sizeof snap.entry);
    snap.selected = chain.cur;
    snap.output = chain.output;
    snap.next_refill = static_cast<std::uint32_t>(chain.page->refill[static_cast<std::size_t>(chain.position)] >> 32);
    fill(chain, ring.gauss[c].data());
    _mm_sfence();
    made = (made + 1) & count_mask;
    ring.published.store(made, std::memory_order_seq_cst);
    if (ring.reader_waiting.load(std::memory_order_seq_cst)) wake_all(ring.published);
  }
}

ThreadedStream::Cursor ThreadedStream::next_chunk() {
  Ring& ring = *ring_;
  if (cursor_.end != nullptr) {
    // The chunk in use is spent.
    ring.released.store(chunks_taken_, std::memory_order_seq_cst);
    if (ring.producer_wake_at.load(std::memory_order_seq_cst) == chunks_taken_) wake_all(ring.released);
  }
  std::uint32_t p = ring.published.load(std::memory_order_acquire);
  if (p == chunks_taken_ &&
      !spin_until([&] { return (p = ring.published.load(std::memory_order_acquire)) != chunks_taken_; },
                  reader_spin)) {
    ring.reader_waiting.store(true, std::memory_order_seq_cst);
    p = ring.published.load(std::memory_order_seq_cst);
    while (p == chunks_taken_) {
      block_while(ring.published, p);
      p = ring.published.load(std::memory_order_acquire);
    }
    ring.reader_waiting.store(false, std::memory_order_relaxed);
  }
  const double* const at = ring.gauss[chunks_taken_ % chunk_count].data();
  // The whole chunk is asked for at once (its lines come from memory, where
  // the non-temporal stores put them), and as read once: it does not push
  // the reader's own tables out of its caches, and its lines are gone from
  // them when the producer writes them again.
  for (int at_line = 0; at_line < chunk_gaussians; at_line += 8) {
    _mm_prefetch(reinterpret_cast<const char*>(at + at_line), _MM_HINT_NTA);
  }
  chunks_taken_ = (chunks_taken_ + 1) & count_mask;
  cursor_ = {at, at + chunk_gaussians};
  return cursor_;
}

long long ThreadedStream::taken() const {
  // Counted in chunks mod 2^31; only whether any was read matters to callers
  // beyond that.
  if (cursor_.end == nullptr) return 0;
  const long long whole = (static_cast<long long>(chunks_taken_ - 1) & count_mask) * chunk_gaussians;
  return whole + (cursor_.at - (cursor_.end - chunk_gaussians));
}

GeneratorState ThreadedStream::chunk_start(int& used) const {
  if (cursor_.end == nullptr) {
    used = 0;
    return start_;
  }
  const Snapshot& snap = ring_->start[(chunks_taken_ - 1) % chunk_count];
  used = static_cast<int>(cursor_.at - (cursor_.end - chunk_gaussians));
  GeneratorState g;
  for (int j = 1; j <= rng_table_size; ++j) g.table[j] = static_cast<std::int32_t>(snap.entry[j] >> 32);
  g.selected = static_cast<std::int32_t>((static_cast<std::uint32_t>(snap.selected) - link_origin_) / 8);
  g.output = static_cast<std::int32_t>(snap.output);
  g.state = previous_value(static_cast<int>(snap.next_refill));
  return g;
}

}  // namespace quorlance
