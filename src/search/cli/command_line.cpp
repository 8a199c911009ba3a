/*
 * Turns argv into a Command in one pass from left to right, printing nothing itself. The first
 * malformed option ends the pass with error set, keeping what was read before it. Number syntax is
 * checked as each value is read, while check_options judges the options together after the pass. A
 * request for help or version returns ahead of that check and of the count of files.
 */
#include "search/cli/command_line.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace quorlance::search {

// The defaults quoted here are plain text and have to be changed by hand along with those of
// SearchOptions.
const char* const search_help =
    "quorlance-search: a sigma-weighted global search for label models\n"
    "\n"
    "Usage: quorlance-search [options] CONTROL\n"
    "\n"
    "Reads the control file CONTROL and the positions and distance files it names,\n"
    "as quorlance does, and searches for the models of lowest chi2 (the report's):\n"
    "dimension-lifting starts and beam build-ups from the known labels, pooled,\n"
    "one copy of each. Use it when quorlance-report says NOT_CONVERGED or NO_FIT\n"
    "and more models of the run do not change that.\n"
    "\n"
    "Options:\n"
    "  --starts N      independent starts (32); start 1 and every fourth after it\n"
    "                  builds up a beam where the network allows one\n"
    "  --beam B        width of the beam build-up (16); 0: lifting starts only\n"
    "  --dimensions D  dimensions of the lifted starts (8); 3: no lifting\n"
    "  --threads T     starts run at once (the CPUs this process may use); the\n"
    "                  models do not depend on it\n"
    "  --seed N        random seed, 0 to 2147483647 (1566)\n"
    "  --time-limit S  stop after S seconds with the starts that finished (none)\n"
    "  --help          this text\n"
    "  --version       the program's name and version\n"
    "\n"
    "Files (OUT: the control file's output value without .pdb; with a seed other\n"
    "than 1566, _sN stands before .pdb and .tsv):\n"
    "  OUT_search.pdb         the models, lowest chi2 first, in the program's PDB\n"
    "                         format, REMARK 250 lines saying what each stands for;\n"
    "                         quorlance-report CONTROL OUT_search.pdb reports on it\n"
    "  OUT_search_mirror.pdb  their mirror image, when the control file asks for it\n"
    "  OUT_search.tsv         per model: chi2, method, start, the starts it stands for\n";

namespace {

// The whole text has to be a number in range: "12x" stops short of the end, "+5" and " 5" do not
// start as from_chars wants, and a value too large for long long gives an error.
bool parse_long(const std::string& text, long long& out) {
  const char* begin = text.c_str();
  const char* end = begin + text.size();
  const auto [ptr, ec] = std::from_chars(begin, end, out);
  return ec == std::errc() && ptr == end && ptr != begin;
}

// Without the empty test "" would pass as 0, because strtod then stops where the text also ends.
// "1e3" is 1000; "inf" and "nan" parse but are not finite. The sign is left to the caller.
bool parse_seconds(const std::string& text, double& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size() && std::isfinite(out);
}

}  // namespace

Command parse_command(int argc, const char* const* argv) {
  Command c;
  bool ended = false;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (ended || !arg.starts_with("--")) {
      // A lone "-" counts as a file name, and after "--" so does everything else, a second "--"
      // included.
      if (!ended && arg.size() > 1 && arg[0] == '-') {
        c.error = "unknown option " + arg;
        return c;
      }
      files.push_back(arg);
      continue;
    }
    if (arg == "--") {
      ended = true;
      continue;
    }
    std::string value;
    bool inline_value = false;
    if (const auto eq = arg.find('='); eq != std::string::npos) {
      // "--seed=" gives an empty value that is still inline, so the next argument is not taken in
      // its place.
      value = arg.substr(eq + 1);
      arg.resize(eq);
      inline_value = true;
    }
    if (arg == "--help" || arg == "--version") {
      if (inline_value) {
        c.error = "option " + arg + " takes no value";
        return c;
      }
      (arg == "--help" ? c.help : c.version) = true;
      continue;
    }
    static const char* const with_value[] = {"--starts", "--beam", "--dimensions", "--threads", "--seed", "--time-limit"};
    bool known = false;
    for (const char* o : with_value) known = known || arg == o;
    if (!known) {
      c.error = "unknown option " + arg;
      return c;
    }
    if (!inline_value) {
      if (i + 1 >= argc) {
        c.error = "option " + arg + " needs a value";
        return c;
      }
      // Taken as it stands, even if it begins with "--": in "--seed --help" the value is "--help",
      // which is then refused as a number.
      value = argv[++i];
    }
    SearchOptions& o = c.options;
    if (arg == "--time-limit") {
      double s = 0.0;
      if (!parse_seconds(value, s) || !(s > 0.0)) {
        c.error = "option --time-limit needs seconds above 0, not \"" + value + "\"";
        return c;
      }
      o.time_limit = s;
      continue;
    }
    long long v = 0;
    if (!parse_long(value, v)) {
      c.error = "option " + arg + " needs a whole number, not \"" + value + "\"";
      return c;
    }
    const bool threads = arg == "--threads";
    // main reads 0 as a call for usable_cpus, so a typed 0 is refused here rather than passed on.
    if (threads && v < 1) {
      c.error = "--threads needs a count from 1 to 4096";
      return c;
    }
    // Clamping keeps the cast from wrapping: 4294967297 would turn into 1, but becomes 1073741824
    // and reaches check_options as a large number. Negative values end as -1.
    auto narrow = [](long long x) { return static_cast<int>(std::clamp<long long>(x, -1, 1LL << 30)); };
    if (arg == "--starts") o.starts = narrow(v);
    if (arg == "--beam") o.beam = narrow(v);
    if (arg == "--dimensions") o.dimensions = narrow(v);
    if (threads) o.threads = narrow(v);
    if (arg == "--seed") o.seed = v;
  }
  if (c.help || c.version) return c;
  if (const std::string problem = check_options(c.options); !problem.empty()) {
    c.error = problem;
    return c;
  }
  if (files.empty()) {
    c.error = "no control file given";
  } else if (files.size() > 1) {
    c.error = "one control file only, not " + std::to_string(files.size()) + " files";
  } else {
    c.control = files.front();
  }
  return c;
}

}  // namespace quorlance::search
