/*
 * Formats messages straight onto stderr and ends a run by throwing RunExit, so the exit status
 * travels to whoever catches it.
 */
#include "driver/console.hpp"

#include <cstdarg>
#include <cstdio>

namespace quorlance {

void say(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
}

void end_run(int status) { throw RunExit{status}; }

void fail(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  end_run(1);
}

}  // namespace quorlance
