// The command line's options.
#pragma once

#include <string>
#include <vector>

#include "quorlance/run/job.hpp"

namespace quorlance {

struct Options {
  bool help = false;
  bool version = false;
  bool check = false;
  bool seed_given = false;
  long long seed = 0;
  int replicas = 0;  // 0: one run
  int threads = 0;   // 0: the CPUs the process may use
  StreamThread stream_thread = StreamThread::automatic;
  std::vector<std::string> files;  // the control file, normally exactly one
  std::string error;  // a malformed option: the message, usage to be shown
};

// The shared grammar of options/command_options.hpp; an option that would
// have no effect (--threads without --replicas) is an error too.
Options parse_options(int argc, const char* const* argv);

// The text of --help.
extern const char* const help_text;

}  // namespace quorlance
