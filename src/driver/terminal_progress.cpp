/*
 * Draws elapsed and remaining time behind the console's percentage. progress() only prepares the
 * two texts and sets pending_; the next write() passes the percentage on, draws the times and
 * moves the cursor back. The write after that blanks them first, unless it is another percentage.
 */
#include "driver/terminal_progress.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace quorlance {

// clock_ is declared before start_, so it is already initialised when start_ calls it.
TerminalProgress::TerminalProgress(Write write, Clock clock, int columns)
    : write_(std::move(write)), clock_(std::move(clock)), columns_(columns), start_(clock_()) {}

std::string TerminalProgress::duration(double seconds) {
  // Rounding comes before the split into fields, so 59.6 gives 1:00 and not 0:60.
  const long long s = std::llround(std::max(0.0, seconds));
  char text[32];
  if (s >= 3600) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld", s / 60, s % 60);
  }
  return text;
}

void TerminalProgress::progress(int i, int n) {
  const double now = clock_();
  // A new loop (the configurations, then the fluctuation analysis).
  if (i == 0 || i < last_item_) loop_start_ = now;
  last_item_ = i;
  elapsed_ = "  " + duration(now - start_) + " elapsed";
  remaining_.clear();
  // Scales the mean time per finished item: 25 of 100 done in 10 s gives 10 / 25 * 75, so 0:30
  // left.
  if (i > 0 && n > i) remaining_ = ", " + duration((now - loop_start_) / i * (n - i)) + " left";
  pending_ = true;
}

void TerminalProgress::pass(std::string_view text) {
  for (const char c : text) {
    if (c == '\n' || c == '\r') {
      column_ = 0;
    } else if (c == '\b') {
      column_ = std::max(0, column_ - 1);
    } else {
      ++column_;
    }
  }
  write_(text);
}

void TerminalProgress::write(std::string_view text) {
  if (pending_) {
    pending_ = false;
    pass(text);
    // The last column is left free: writing there wraps on some terminals.
    const auto fits = [&](const std::string& s) {
      return columns_ <= 0 || column_ + static_cast<int>(s.size()) < columns_;
    };
    std::string times = elapsed_ + remaining_;
    if (!fits(times)) times = elapsed_;
    if (!fits(times)) times.clear();
    // Blanks over the rest of longer times shown before, then back.
    std::string drawn = times;
    // With 20 characters shown and 16 new ones, 4 blanks and then 20 backspaces follow.
    if (drawn.size() < shown_) drawn.append(shown_ - drawn.size(), ' ');
    drawn.append(drawn.size(), '\b');
    if (!drawn.empty()) write_(drawn);
    shown_ = times.size();
    return;
  }
  if (shown_ > 0) {
    std::string blank(shown_, ' ');
    blank.append(shown_, '\b');
    write_(blank);
    shown_ = 0;
  }
  pass(text);
}

}  // namespace quorlance
