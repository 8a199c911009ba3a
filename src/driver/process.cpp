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

// While a set of files is renamed into place, a signal waits: the handler
// notes it and the end of the renames acts on it. One word holds how many
// sets are being renamed (low bits), the signal that waits (bits 16 on) and
// whether the process is ending; the handler and the writing threads change
// it only by compare-and-swap.
static_assert(std::atomic<unsigned>::is_always_lock_free);
constexpr unsigned renaming_mask = 0xffffu;
constexpr unsigned signal_shift = 16;
constexpr unsigned ending = 1u << 31;
std::atomic<unsigned> commit_state{0};

void remove_listed_files() {
  for (Slot& s : slots) {
    if (s.state.load(std::memory_order_acquire) == live_slot) unlink(s.path);
  }
}

// Removes the listed files and ends the process by the signal, under its
// default action. Async-signal-safe.
void end_by(int signal_number) {
  remove_listed_files();
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
  // Inside the handler the signal is blocked: it takes effect when the
  // handler returns. Outside, at once.
  raise(signal_number);
}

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

  void renames_begin() override {
    unsigned state = commit_state.load();
    while (!commit_state.compare_exchange_weak(state, state + 1)) {
    }
    if ((state & ending) != 0) {
      // A handler is ending the process on another thread: no rename now.
      for (;;) pause();
    }
  }

  void renames_end() override {
    unsigned state = commit_state.load();
    unsigned next;
    do {
      next = state - 1;
      const unsigned waiting = (state >> signal_shift) & 0x7fffu;
      if ((next & renaming_mask) == 0 && waiting != 0) next = ending;
    } while (!commit_state.compare_exchange_weak(state, next));
    if (next == ending) end_by(static_cast<int>((state >> signal_shift) & 0x7fffu));
  }
};

SignalSafeList list;

extern "C" void remove_and_end(int signal_number) {
  const int saved_errno = errno;
  unsigned state = commit_state.load();
  for (;;) {
    if ((state & ending) != 0) break;  // ending already
    if ((state & renaming_mask) != 0) {
      // Renames under way: the signal waits for their end (the first one
      // to come is the one acted on).
      if ((state >> signal_shift) != 0) break;
      if (commit_state.compare_exchange_weak(state, state | (static_cast<unsigned>(signal_number) << signal_shift))) {
        break;
      }
      continue;
    }
    if (commit_state.compare_exchange_weak(state, ending)) {
      end_by(signal_number);
      break;
    }
  }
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
    action.sa_flags = 0;  // the handler restores the default action itself
    sigemptyset(&action.sa_mask);
    for (const int other : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, other);
    sigaction(signal_number, &action, nullptr);
  }
}

}  // namespace quorlance
