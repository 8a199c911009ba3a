// What the program does for its process as a whole, which the run library
// leaves to it: the standard descriptors, and the temporary output files
// that a signal must not leave behind.
#pragma once

#include "quorlance/output/output_file.hpp"

namespace quorlance {

// Opens each closed descriptor of 0, 1 and 2 on /dev/null, so that no file
// the run opens takes the place of a standard stream (and receives the
// console text).
void open_standard_descriptors();

// The program's list of the temporary files being written, kept where a
// signal handler can read it; any thread may add and remove.
TempFileWatch& temp_file_list();

// Handlers for SIGINT, SIGTERM and SIGHUP (each one not ignored at start)
// that remove the listed files and then end the process by the same signal.
void remove_temp_files_on_signals();

}  // namespace quorlance
