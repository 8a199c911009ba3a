// Console text and the end of a run. Every message goes to the standard
// error stream; every error ends the run through end_run(), which throws so
// that tests and fuzz targets can catch the exit instead of losing the process.
#pragma once

namespace quorlance {

struct RunExit {
  int status;
};

// printf-style text on the standard error stream.
void say(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Ends the run with the given exit status.
[[noreturn]] void end_run(int status);

// Writes the message and ends the run with exit status 1.
[[noreturn]] void fail(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace quorlance
