// Shared pieces of the fuzz targets: a scratch directory for the fuzzed
// files, and a step run the way the program runs it, with the end of a run
// caught instead of losing the process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace quorlance::fuzzing {

// A directory made once per process and removed when it exits.
const std::string& scratch_dir();

// scratch_dir()/name
std::string scratch_file(const std::string& name);

// Writes the bytes to `path`, replacing what was there.
void write_bytes(const std::string& path, const std::uint8_t* data, std::size_t size);

// Runs `step`; returns 0 when it returns and the exit status when it ends
// the run. Any status but 0 or 1 is a fault and aborts.
int run_guarded(const std::function<void()>& step);

// Aborts with the message when `condition` is false: a run that ended
// normally must have left the store in a state the checks admit.
void require(bool condition, const char* what);

}  // namespace quorlance::fuzzing
