// Where a run's messages and progress go, and how its caller stops it. The
// library writes only through a Console; the caller decides where the text
// lands (standard error for the command line, a string or nowhere for a
// library caller) and may ask a long run to stop.
#pragma once

#include <functional>
#include <string_view>

namespace quorlance {

class Console {
 public:
  using Sink = std::function<void(std::string_view)>;
  // True when the run should stop.
  using CancelCheck = std::function<bool()>;
  // Told item i of n of a loop over configurations as it starts (the
  // configurations, then the fluctuation analysis when it runs).
  using ProgressHook = std::function<void(int i, int n)>;

  // Discards all text and never cancels.
  Console() = default;
  explicit Console(Sink sink, CancelCheck cancel = {}, ProgressHook progress = {})
      : sink_(std::move(sink)), cancel_(std::move(cancel)), progress_(std::move(progress)) {}

  void write(std::string_view text) const {
    if (sink_) sink_(text);
  }

  // printf-style text.
  void say(const char* format, ...) const __attribute__((format(printf, 2, 3)));

  // Throws Cancelled when the cancel check asks to stop. Long loops call it
  // between configurations and every few thousand passes or proposals.
  void poll() const;

  void progress(int i, int n) const {
    if (progress_) progress_(i, n);
  }

 private:
  Sink sink_;
  CancelCheck cancel_;
  ProgressHook progress_;
};

}  // namespace quorlance
