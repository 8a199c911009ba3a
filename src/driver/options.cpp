#include "driver/options.hpp"

#include <charconv>
#include <cstring>

#include "quorlance/core/error.hpp"

namespace quorlance {

const char* const help_text =
    "quorlance: label positions from FRET distance restraints\n"
    "\n"
    "Usage: quorlance [options] CONTROL\n"
    "\n"
    "Reads the control file CONTROL and the positions and distance files it names, builds the\n"
    "ensemble of label models and writes it.\n"
    "\n"
    "Options:\n"
    "  --seed N        another random stream; the default 1566 is the standard run. Accepted:\n"
    "                  0 to 150889 and 301779 to 864913 (each gives a stream of its own)\n"
    "  --replicas K    K independent runs with seeds N, N+1, ..., N+K-1 (N from --seed)\n"
    "  --threads T     threads for --replicas (default: the CPUs this process may use)\n"
    "  --stream-thread auto|on|off\n"
    "                  draw the random stream on a second thread: the same output, faster\n"
    "                  where a CPU is free (auto: when the process may use two or more CPUs,\n"
    "                  and for --replicas only as many as there are CPUs to spare)\n"
    "  --check         read the inputs as a run does and print on standard output what was\n"
    "                  read, every output path and whether it can be written, and a warning\n"
    "                  (file:line) for each likely mistake; compute and write nothing. Exit\n"
    "                  status 0 when the run would start, 1 otherwise\n"
    "  --help          this text\n"
    "  --version       the program's name and version\n"
    "\n"
    "Files (paths relative to the working directory, as the control file gives them):\n"
    "  OUT.pdb         the models (OUT: the control file's output value, .pdb appended)\n"
    "  OUT_mirror.pdb  their mirror image, when the control file asks for it\n"
    "  C.pov           the POV-Ray scene, next to the control file C.inp, when asked for\n"
    "  With a seed other than 1566, _sN stands before .pdb and .pov: OUT_s7.pdb, C_s7.pov.\n"
    "  Each file is written beside its target under a temporary name and renamed over it when\n"
    "  complete, so a failed or interrupted run leaves the earlier file as it was. Files that\n"
    "  cannot be written are reported before the computation starts.\n";

namespace {

bool parse_integer(const char* text, long long& out) {
  const char* end = text + std::strlen(text);
  const auto [ptr, ec] = std::from_chars(text, end, out);
  return ec == std::errc() && ptr == end && ptr != text;
}

}  // namespace

Options parse_options(int argc, const char* const* argv) {
  Options o;
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (options_ended || !arg.starts_with("--") || arg == "--") {
      if (arg == "--" && !options_ended) {
        options_ended = true;
      } else {
        o.files.push_back(arg);
      }
      continue;
    }
    auto value = [&](const char* name, long long& out) {
      if (i + 1 >= argc) {
        o.error = format_text("\nERROR: Option %s needs a value.\n\n", name);
        return false;
      }
      if (!parse_integer(argv[i + 1], out)) {
        o.error = format_text("\nERROR: Option %s needs an integer, not '%s'.\n\n", name, argv[i + 1]);
        return false;
      }
      ++i;
      return true;
    };
    long long n = 0;
    if (arg == "--help") {
      o.help = true;
    } else if (arg == "--version") {
      o.version = true;
    } else if (arg == "--check") {
      o.check = true;
    } else if (arg == "--seed") {
      if (!value("--seed", n)) return o;
      o.seed_given = true;
      o.seed = n;
    } else if (arg == "--replicas") {
      if (!value("--replicas", n)) return o;
      if (n < 1 || n > 100000) {
        o.error = "\nERROR: Option --replicas needs a count from 1 to 100000.\n\n";
        return o;
      }
      o.replicas = static_cast<int>(n);
    } else if (arg == "--threads") {
      if (!value("--threads", n)) return o;
      if (n < 1 || n > 4096) {
        o.error = "\nERROR: Option --threads needs a count from 1 to 4096.\n\n";
        return o;
      }
      o.threads = static_cast<int>(n);
    } else if (arg == "--stream-thread") {
      const std::string choice = i + 1 < argc ? argv[i + 1] : "";
      if (choice != "auto" && choice != "on" && choice != "off") {
        o.error = "\nERROR: Option --stream-thread needs auto, on or off.\n\n";
        return o;
      }
      ++i;
      o.stream_thread = choice == "on"    ? StreamThread::on
                        : choice == "off" ? StreamThread::off
                                          : StreamThread::automatic;
    } else {
      o.error = format_text("\nERROR: Unknown option %s\n\n", arg.c_str());
      return o;
    }
  }
  return o;
}

}  // namespace quorlance
