// --check: what a run would read and write, and the mistakes in the inputs
// that a run accepts without a word.
#pragma once

#include <string>
#include <vector>

#include "quorlance/core/console.hpp"
#include "quorlance/input/list_end.hpp"
#include "quorlance/run/job.hpp"

namespace quorlance {

// The likely mistakes of inputs that were read without error, positions
// file first, each file in line order. The files are read a second time.
std::vector<InputWarning> input_warnings(const JobInput& input);

// Prints on `output` what `input` holds, the output paths of every seed and
// whether each can be written, and the warnings; says on `console` what a
// run would say for the first output it could not write. Returns the exit
// status: 0 when the run would start.
int run_check(const JobInput& input, const std::vector<int>& seeds, const Console& console, const Console& output);

}  // namespace quorlance
