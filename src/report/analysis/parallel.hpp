// A loop over independent items on several threads. Every item is computed
// by exactly one thread and stored by its index, so the results do not
// depend on the number of threads or on which thread took which item.
#pragma once

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace quorlance::report {

// The thread count to use for `requested` (0: one per hardware thread).
inline int thread_count(int requested) {
  if (requested > 0) return requested;
  const unsigned hw = std::thread::hardware_concurrency();
  return hw == 0 ? 1 : static_cast<int>(hw);
}

// Calls body(i) for every i in [0, n), handing out indices in order in
// chunks of `chunk`; the calling thread is one of the `threads`.
template <class Body>
void parallel_for(int n, int threads, const Body& body, int chunk = 1) {
  if (n <= 0) return;
  chunk = std::max(chunk, 1);
  const int workers = std::clamp(threads, 1, (n + chunk - 1) / chunk);
  if (workers == 1) {
    for (int i = 0; i < n; ++i) body(i);
    return;
  }
  std::atomic<int> next{0};
  std::exception_ptr failure;
  std::mutex failure_lock;
  auto work = [&] {
    try {
      for (;;) {
        const int begin = next.fetch_add(chunk, std::memory_order_relaxed);
        if (begin >= n) return;
        const int end = std::min(n, begin + chunk);
        for (int i = begin; i < end; ++i) body(i);
      }
    } catch (...) {
      const std::lock_guard<std::mutex> hold(failure_lock);
      if (!failure) failure = std::current_exception();
      next.store(n, std::memory_order_relaxed);
    }
  };
  std::vector<std::thread> pool;
  pool.reserve(static_cast<std::size_t>(workers - 1));
  for (int t = 1; t < workers; ++t) pool.emplace_back(work);
  work();
  for (auto& t : pool) t.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace quorlance::report
