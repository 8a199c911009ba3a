// How a run fails: an exception whose text is exactly what the program
// prints for the failure, so a library caller learns what went wrong and the
// command line prints it unchanged.
#pragma once

#include <stdexcept>
#include <string>

namespace quorlance {

// Any failure of a run; what() is the whole message, line ends included.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The caller's cancel check asked the run to stop.
class Cancelled : public std::runtime_error {
 public:
  Cancelled() : std::runtime_error("run cancelled") {}
};

// printf-style text.
std::string format_text(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Throws Error with the formatted message.
[[noreturn]] void fail(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The same, followed by the line that closes a fatal error.
[[noreturn]] void fail_fatal(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The line that closes a fatal error.
inline constexpr const char* fatal_error_line = "\n\n terminated with fatal error.\n\n";

}  // namespace quorlance
