/*
 * Formats printf-style text and hands it to the console's sink, back to the caller or into a
 * thrown Error. The variadic functions all go through vformat and close their argument list before
 * the text is used, so a throw does not skip va_end.
 */
#include "quorlance/core/console.hpp"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "quorlance/core/c_locale.hpp"
#include "quorlance/core/error.hpp"

namespace quorlance {

namespace {

std::string vformat(const char* format, std::va_list args) {
  // Must cover both vsnprintf calls, so that numbers get the same decimal point whichever buffer
  // is used.
  const CLocaleScope c_locale;
  std::va_list copy;
  va_copy(copy, args);
  char small[512];
  const int length = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (length < 0) return {};
  if (static_cast<std::size_t>(length) < sizeof small) return std::string(small, static_cast<std::size_t>(length));
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  // The first pass used up only the copy, so args can still be read. A text of 600 characters gets
  // 601 bytes, and the terminator is cut off afterwards.
  std::vsnprintf(text.data(), text.size(), format, args);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

}  // namespace

void Console::say(const char* format, ...) const {
  if (!sink_) return;
  std::va_list args;
  va_start(args, format);
  const std::string text = vformat(format, args);
  va_end(args);
  sink_(text);
}

void Console::poll() const {
  if (cancel_ && cancel_()) throw Cancelled();
}

std::string format_text(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::string text = vformat(format, args);
  va_end(args);
  return text;
}

void fail(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::string text = vformat(format, args);
  va_end(args);
  throw Error(text);
}

void fail_fatal(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::string text = vformat(format, args);
  va_end(args);
  throw Error(text + fatal_error_line);
}

}  // namespace quorlance
