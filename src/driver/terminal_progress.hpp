// The progress display on a terminal: after the percentage, the time since
// the program started and, once an item is done, an estimate of the time
// the current loop still needs. The extra text is drawn after the cursor and
// the cursor moved back over it, so the percentage keeps its place and the
// console's bytes between the percentages are untouched; it is left out
// where it would not fit on the line.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace quorlance {

class TerminalProgress {
 public:
  using Write = std::function<void(std::string_view)>;
  using Clock = std::function<double()>;  // seconds, from any start

  // `columns`: the terminal's width, 0 when unknown.
  TerminalProgress(Write write, Clock clock, int columns = 0);

  // The console's progress hook: item i of n starts, its percentage is the
  // next text written.
  void progress(int i, int n);
  // The console's sink.
  void write(std::string_view text);

  // "m:ss", or "h:mm:ss" from an hour on.
  static std::string duration(double seconds);

 private:
  void pass(std::string_view text);

  Write write_;
  Clock clock_;
  int columns_;
  double start_;
  double loop_start_ = 0.0;
  int last_item_ = -1;
  int column_ = 0;       // of the cursor, from the text written
  std::string elapsed_;  // the times to draw after the next text
  std::string remaining_;
  bool pending_ = false;
  std::size_t shown_ = 0;  // length of the times on the screen
};

}  // namespace quorlance
