// The program driver: banner, command line, and the fixed order of the steps.
#pragma once

namespace quorlance {

// Writes the usage line.
void usage();

// Writes the fatal-error line and ends the run with exit status 1.
[[noreturn]] void fatal_error();

// The whole program; returns the process exit status (0 on success).
int run_program(int argc, const char* const* argv);

}  // namespace quorlance
