// The command line: options, banner, and the fixed order of the steps.
#pragma once

#include "quorlance/core/console.hpp"

namespace quorlance {

// The whole program with its messages on `console` (the standard error
// stream for the program) and the text that --help and --version print on
// `output` (the standard output); returns the process exit status.
int run_program(int argc, const char* const* argv, const Console& console, const Console& output);

// The same with --help and --version text discarded.
inline int run_program(int argc, const char* const* argv, const Console& console) {
  return run_program(argc, argv, console, Console());
}

}  // namespace quorlance
