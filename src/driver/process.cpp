#include "driver/process.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <mutex>

namespace quorlance {

void open_standard_descriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor, so this one.
    const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened > fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
}

namespace {

// A handler may read only what needs no lock: a fixed table whose slots
// become live once their path is complete.
static_assert(std::atomic<int>::is_always_lock_free);
constexpr int slot_count = 64;
constexpr int free_slot = 0;
constexpr int live_slot = 1;

struct Slot {
  std::atomic<int> state{free_slot};
  char path[PATH_MAX];
};

Slot slots[slot_count];
std::mutex slots_mutex;  // between writing threads; never taken by the handler
std::condition_variable slot_freed;

class SignalSafeList final : public TempFileWatch {
 public:
  void creating(const std::string& path) override {
    if (path.size() >= PATH_MAX) return;  // no open takes such a path
    std::unique_lock lock(slots_mutex);
    for (;;) {
      for (Slot& s : slots) {
        if (s.state.load(std::memory_order_relaxed) != free_slot) continue;
        std::memcpy(s.path, path.c_str(), path.size() + 1);
        s.state.store(live_slot, std::memory_order_release);
        return;
      }
      // More files at once than slots (many replica threads): wait for one.
      slot_freed.wait(lock);
    }
  }

  void gone(const std::string& path) override {
    const std::lock_guard lock(slots_mutex);
    for (Slot& s : slots) {
      if (s.state.load(std::memory_order_relaxed) == live_slot && path == s.path) {
        s.state.store(free_slot, std::memory_order_release);
        slot_freed.notify_one();
        return;
      }
    }
  }
};

SignalSafeList list;

extern "C" void remove_and_end(int signal_number) {
  const int saved_errno = errno;
  for (Slot& s : slots) {
    if (s.state.load(std::memory_order_acquire) == live_slot) unlink(s.path);
  }
  // SA_RESETHAND restored the default action; it takes effect when the
  // handler returns and the signal is unblocked.
  raise(signal_number);
  errno = saved_errno;
}

}  // namespace

TempFileWatch& temp_file_list() { return list; }

void remove_temp_files_on_signals() {
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction previous {};
    if (sigaction(signal_number, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = remove_and_end;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int other : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, other);
    sigaction(signal_number, &action, nullptr);
  }
}

}  // namespace quorlance
