/*
 * Sorts argv into options and operands in one pass from left to right, and turns value texts into
 * checked numbers. Parsing only matches names and counts values against the specs; the values stay
 * text until integer_value, count_value or number_value converts them. A refusal at either step
 * leaves as an OptionError, so a command line comes back whole or not at all.
 */
#include "options/command_options.hpp"

#include <charconv>
#include <cmath>

namespace quorlance::options {

namespace {

std::string option_text(std::string_view option) { return std::string(option); }

const OptionSpec* spec_of(std::string_view name, std::span<const OptionSpec> specs) {
  for (const OptionSpec& s : specs) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

}  // namespace

// Searches from the back, so after "--seed 1 --seed 2" the entry with 2 is found. The pointer
// leads into options and must not be used once that vector grows or goes.
const GivenOption* CommandLine::find(std::string_view name) const {
  for (auto it = options.rbegin(); it != options.rend(); ++it) {
    if (it->name == name) return &*it;
  }
  return nullptr;
}

CommandLine parse_command_line(int argc, const char* const* argv, std::span<const OptionSpec> specs) {
  CommandLine c;
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (options_ended || arg.size() < 2 || arg[0] != '-') {
      c.operands.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    if (arg == "-h") arg = "--help";
    std::string inline_value;
    bool has_inline = false;
    // Only an argument with two dashes is split, and at its first "=": "--name=a=b" gives the
    // value "a=b", while "-x=5" is looked up whole.
    if (arg.starts_with("--")) {
      const auto eq = arg.find('=');
      if (eq != std::string::npos) {
        inline_value = arg.substr(eq + 1);
        arg.resize(eq);
        has_inline = true;
      }
    }
    // Looked up before the program's own specs, so these two names take no value whatever the
    // specs say.
    static constexpr OptionSpec always[] = {{"--help", 0}, {"--version", 0}};
    const OptionSpec* option = spec_of(arg, always);
    if (option == nullptr) option = spec_of(arg, specs);
    if (option == nullptr) throw OptionError("Unknown option " + arg);
    GivenOption given{arg, {}};
    if (option->values == 0) {
      if (has_inline) throw OptionError("Option " + arg + " takes no value.");
    } else if (option->values == 1) {
      if (has_inline) {
        given.values.push_back(inline_value);
      } else if (i + 1 < argc) {
        // Advancing i keeps the loop from examining the value: in "--seed --" the second word is
        // the value and does not end the options.
        given.values.emplace_back(argv[++i]);
      } else {
        throw OptionError("Option " + arg + " needs a value.");
      }
    } else {
      const std::string both =
          "Option " + arg + " needs two values: " + arg + " A B or " + arg + "=A,B.";
      if (has_inline) {
        const auto comma = inline_value.find(',');
        if (comma == std::string::npos) throw OptionError(both);
        // Only the first comma splits: "1,2,3" gives "1" and "2,3".
        given.values.push_back(inline_value.substr(0, comma));
        given.values.push_back(inline_value.substr(comma + 1));
      } else if (i + 2 < argc) {
        given.values.emplace_back(argv[++i]);
        given.values.emplace_back(argv[++i]);
      } else {
        throw OptionError(both);
      }
    }
    if (given.name == "--help") c.help = true;
    if (given.name == "--version") c.version = true;
    c.options.push_back(std::move(given));
  }
  return c;
}

long long integer_value(std::string_view option, const std::string& text) {
  long long v = 0;
  const char* end = text.data() + text.size();
  // from_chars stops at the first character it cannot use and still reports success, so it is ptr
  // != end that refuses "12x"; a value beyond long long shows in ec.
  const auto [ptr, ec] = std::from_chars(text.data(), end, v);
  if (text.empty() || ec != std::errc() || ptr != end) {
    throw OptionError("Option " + option_text(option) + " needs an integer, not '" + text + "'.");
  }
  return v;
}

long long count_value(std::string_view option, const std::string& text, long long lo, long long hi) {
  const long long v = integer_value(option, text);
  if (v < lo || v > hi) {
    throw OptionError("Option " + option_text(option) + " needs a count from " + std::to_string(lo) + " to " +
                      std::to_string(hi) + ".");
  }
  return v;
}

double number_value(std::string_view option, const std::string& text) {
  double v = 0.0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, v);
  // from_chars accepts "inf" and "nan", hence the test for a finite value.
  if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(v)) {
    throw OptionError("Option " + option_text(option) + " needs a number, not '" + text + "'.");
  }
  return v;
}

void no_effect(std::string_view option, std::string_view without) {
  throw OptionError("Option " + option_text(option) + " has no effect " + std::string(without) + ".");
}

}  // namespace quorlance::options
