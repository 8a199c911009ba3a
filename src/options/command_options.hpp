// The command-line grammar that quorlance and quorlance-report share, so
// that the same line means the same in both and a mistake gets the same
// words: options before, between or after the files; "--name value" and
// "--name=value" (two values: "--name A B" or "--name=A,B"); "-h" is
// "--help"; "--" ends the options; any other argument that begins with "-"
// (but "-" itself) is an option, so a file whose name begins with "-" is
// given as "./-name" or after "--". A value is taken as it stands, even when
// it begins with "-". Each program frames the messages in its own way.
#pragma once

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quorlance::options {

// An option a program takes and how many values follow it (0, 1 or 2).
// --help and --version are taken by every program.
struct OptionSpec {
  std::string_view name;  // "--seed"
  int values = 0;
};

struct GivenOption {
  std::string name;
  std::vector<std::string> values;
};

struct CommandLine {
  std::vector<GivenOption> options;   // in the order given
  std::vector<std::string> operands;  // the files
  bool help = false;
  bool version = false;

  // The last time `name` was given (a later one wins), or null.
  const GivenOption* find(std::string_view name) const;
  bool has(std::string_view name) const { return find(name) != nullptr; }
};

// A command line the grammar or a value's rule refuses; what() is the
// message without any frame, as "Option --seed needs a value.".
class OptionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads argv[1 ..] against `specs`; throws OptionError at the first fault.
CommandLine parse_command_line(int argc, const char* const* argv, std::span<const OptionSpec> specs);

// An integer: decimal digits with an optional leading "-", nothing else
// ("+5", "0x10", "1e3", "1566.0" and values beyond 64 bits are refused).
long long integer_value(std::string_view option, const std::string& text);

// integer_value within [lo, hi]: "Option --replicas needs a count from 1 to 100000."
long long count_value(std::string_view option, const std::string& text, long long lo, long long hi);

// A finite decimal number ("2", "-0.5", "1e3"; no "+", no hex, no inf or nan).
double number_value(std::string_view option, const std::string& text);

// "Option --threads has no effect without --replicas."
[[noreturn]] void no_effect(std::string_view option, std::string_view without);

}  // namespace quorlance::options
