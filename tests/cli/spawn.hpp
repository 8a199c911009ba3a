// The program run as a separate process, both output streams kept apart.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "test_support.hpp"

namespace quorlance::testing {

struct Spawned {
  int status;       // exit status, or 128 + the signal that ended it
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs the program in `dir` with `args`; standard input reads /dev/null.
// Each descriptor of 0, 1, 2 listed in `closed` is closed for the program
// instead (its stream then reads as empty).
Spawned spawn_program(const TempDir& dir, const std::vector<std::string>& args, const std::set<int>& closed = {});

// The names in `dir`, sorted, the capture files of spawn_program left out.
std::vector<std::string> listing(const TempDir& dir);

// The worked example's three files in `dir`; the control file is
// protease.inp, with 50 configurations and every switch on.
void copy_example(const TempDir& dir);

}  // namespace quorlance::testing
