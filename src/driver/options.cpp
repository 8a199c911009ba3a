/*
 * Turns the command line into an Options value. parse_options() has the shared grammar split argv
 * according to specs, copies help, version and the operands, then lets read_options() convert each
 * given option. An OptionError raised on the way becomes text in Options::error, so a caller tests
 * that field before relying on the others.
 */
#include "driver/options.hpp"

#include "options/command_options.hpp"
#include "quorlance/core/error.hpp"

namespace quorlance {

// The option names, default seed and seed ranges are written out by hand here, so a change to them
// in the code must be repeated in this text.
const char* const help_text =
    "quorlance: label positions from FRET distance restraints\n"
    "\n"
    "Usage: quorlance [options] CONTROL\n"
    "\n"
    "Reads the control file CONTROL and the positions and distance files it names, builds the\n"
    "ensemble of label models and writes it. Options may stand before or after CONTROL, as\n"
    "--name value or --name=value; a control file whose name begins with - is given as ./-name.\n"
    "\n"
    "Options:\n"
    "  --seed N        another random stream; the default 1566 is the standard run. Accepted:\n"
    "                  0 to 150889 and 301779 to 864913 (each gives a stream of its own)\n"
    "  --replicas K    K independent runs with seeds N, N+1, ..., N+K-1 (N from --seed)\n"
    "  --threads T     threads for --replicas (default: the CPUs this process may use); an\n"
    "                  error without --replicas\n"
    "  --stream-thread auto|on|off\n"
    "                  draw the random stream on a second thread: the same output, faster\n"
    "                  where a CPU is free (auto: when, at the start, a CPU that the process may\n"
    "                  use is free besides its own, and for --replicas only as many as leave a\n"
    "                  free CPU to each)\n"
    "  --check         read the inputs as a run does and print on standard output what was\n"
    "                  read, every output path and whether it can be written, and a warning\n"
    "                  (file:line) for each likely mistake; compute and write nothing. Exit\n"
    "                  status 0 when the run would start, 1 otherwise\n"
    "  --help          this text (also -h)\n"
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

// Each entry pairs a name with its number of values. A name added here also needs a branch in
// read_options(), which passes silently over names it does not know.
constexpr options::OptionSpec specs[] = {
    {"--check", 0}, {"--seed", 1}, {"--replicas", 1}, {"--threads", 1}, {"--stream-thread", 1}};

void read_options(const options::CommandLine& c, Options& o) {
  for (const options::GivenOption& g : c.options) {
    // An option without a value, such as --check, gets an empty string. The conditional yields a
    // temporary, which the reference keeps alive for the whole iteration.
    const std::string& value = g.values.empty() ? std::string() : g.values.front();
    if (g.name == "--check") {
      o.check = true;
    } else if (g.name == "--seed") {
      // Stays a long long because run_program() passes it to check_seeds() before narrowing it to
      // int.
      o.seed = options::integer_value(g.name, value);
      o.seed_given = true;
    } else if (g.name == "--replicas") {
      // The range starts at 1 because 0 in Options means a single run without replicas.
      o.replicas = static_cast<int>(options::count_value(g.name, value, 1, 100000));
    } else if (g.name == "--threads") {
      o.threads = static_cast<int>(options::count_value(g.name, value, 1, 4096));
    } else if (g.name == "--stream-thread") {
      if (value != "auto" && value != "on" && value != "off") {
        throw options::OptionError("Option --stream-thread needs auto, on or off.");
      }
      // Only the three accepted words get this far, so what is neither on nor off is auto.
      o.stream_thread = value == "on"    ? StreamThread::on
                        : value == "off" ? StreamThread::off
                                         : StreamThread::automatic;
    }
  }
  // Help and version start no run, so the pairing of options does not matter for them. The test
  // below follows the loop because --threads may stand before --replicas.
  if (o.help || o.version) return;
  // An option that would change nothing is a mistake in the command line.
  if (c.has("--threads") && o.replicas == 0) options::no_effect("--threads", "without --replicas");
}

}  // namespace

Options parse_options(int argc, const char* const* argv) {
  Options o;
  try {
    const options::CommandLine c = options::parse_command_line(argc, argv, specs);
    o.help = c.help;
    o.version = c.version;
    o.files = c.operands;
    read_options(c, o);
  } catch (const options::OptionError& e) {
    // The message goes in as an argument, so a % sign in it is not taken for a format.
    o.error = format_text("\nERROR: %s\n\n", e.what());
  }
  return o;
}

}  // namespace quorlance
