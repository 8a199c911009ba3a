// quorlance-search's command line: options in, the search's options out.
#pragma once

#include <string>

#include "quorlance/search/search.hpp"

namespace quorlance::search {

struct Command {
  SearchOptions options;
  std::string control;
  bool help = false;
  bool version = false;
  std::string error;  // a malformed command: the message (usage to be shown)
};

// Options may stand before or after the control file, as --opt VALUE or
// --opt=VALUE; "--" ends them.
Command parse_command(int argc, const char* const* argv);

extern const char* const search_help;

}  // namespace quorlance::search
