// The command line: options, banner, and the fixed order of the steps.
#pragma once

#include "quorlance/core/console.hpp"
#include "quorlance/output/output_file.hpp"

namespace quorlance {

// The whole program with its messages on `console` (the standard error
// stream for the program) and the text that --help, --version and --check
// print on `output` (the standard output); `temp_files` (may be null) is
// told of the temporary output files. Returns the process exit status.
int run_program(int argc, const char* const* argv, const Console& console, const Console& output,
                TempFileWatch* temp_files = nullptr);

// The same with the standard output's text discarded.
inline int run_program(int argc, const char* const* argv, const Console& console) {
  return run_program(argc, argv, console, Console());
}

}  // namespace quorlance
