// A loop over independent items on several threads. Every item is computed
// by exactly one thread and stored by its index, so the results do not
// depend on the number of threads or on which thread took which item.
#pragma once

#include <algorithm>
#include <atomic>
#include <exception>
#include <future>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace quorlance::report {

// A worker thread that the system would not start (too many threads, or no
// address space for its stack): the report ends with this message, nothing
// written, rather than with an abort.
class ThreadStartError : public std::runtime_error {
 public:
  explicit ThreadStartError(const std::string& reason)
      : std::runtime_error("cannot start a worker thread (" + reason + "); try fewer --threads") {}
};

// std::async that throws ThreadStartError when its thread cannot be started.
template <class F>
auto start_task(std::launch policy, F&& f) {
  try {
    return std::async(policy, std::forward<F>(f));
  } catch (const std::system_error& e) {
    throw ThreadStartError(e.code().message());
  }
}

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
  try {
    pool.reserve(static_cast<std::size_t>(workers - 1));
    for (int t = 1; t < workers; ++t) pool.emplace_back(work);
  } catch (const std::exception& e) {
    // The threads already started stop at their next item.
    next.store(n, std::memory_order_relaxed);
    for (auto& t : pool) t.join();
    const auto* system = dynamic_cast<const std::system_error*>(&e);
    throw ThreadStartError(system != nullptr ? system->code().message() : std::string("out of memory"));
  }
  work();
  for (auto& t : pool) t.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace quorlance::report
