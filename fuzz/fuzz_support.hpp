// Shared pieces of the fuzz targets: a scratch directory for the fuzzed
// files, and a step run the way the program runs it, its failure caught and
// turned into the program's exit status.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "quorlance/core/console.hpp"
#include "quorlance/input/list_end.hpp"

namespace quorlance::fuzzing {

// A directory made once per process and removed when it exits.
const std::string& scratch_dir();

// scratch_dir()/name
std::string scratch_file(const std::string& name);

// Writes the bytes to `path`, replacing what was there.
void write_bytes(const std::string& path, const std::uint8_t* data, std::size_t size);

// A console whose text is formatted and dropped: the messages' formatting
// runs under the sanitizers, and nothing lands on the fuzzer's output.
const Console& quiet_console();

// Runs `step`; returns 0 when it returns and 1 when it fails with
// quorlance::Error, as the program would. A failure must say what went
// wrong; any other exception escapes and is a fault.
int run_guarded(const std::function<void()>& step);

// Aborts with the message when `condition` is false: a step that returned
// must have left values the checks admit.
void require(bool condition, const char* what);

// The early end a reader noted for the file of these bytes: a warning on a
// line of the file, with its text, said by a run only at a decimal comma.
void check_early_end(const std::optional<EarlyEnd>& early, const std::uint8_t* data, std::size_t size);

}  // namespace quorlance::fuzzing
