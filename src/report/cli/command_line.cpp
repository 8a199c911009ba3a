/*
 * Turns the command's arguments into a checked CommandLine, and derives the file prefix and the
 * anchors that the report starts from. The shared option parser splits argv by a table of names, a
 * loop copies the values into typed fields, and then the rules on single values, on combinations
 * of options and on seeds are applied in that order. Refusals by the parser and by the seed check
 * are rethrown as UsageError, which main prints with a pointer to --help. No state is kept between
 * calls. output_prefix needs an ensemble path, so main fills an empty ensemble list before calling
 * it.
 */
#include "report/cli/command_line.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "options/command_options.hpp"
#include "quorlance/core/error.hpp"
#include "quorlance/input/checks.hpp"
#include "report/cli/option_checks.hpp"
#include "report/readers/anchors_file.hpp"

namespace quorlance::report {

namespace {

// The size test must come first: the subtraction is unsigned and would wrap for a string shorter
// than the suffix. For "a.pdb" and ".pdb" the comparison starts at 5 - 4 = 1. Case matters, so
// "a.PDB" does not match.
bool ends_with(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

// The defaults in parentheses are plain text, not read from the option structs. Changing a
// default, such as the seed 1566 in CommandLine, means changing it here too.
std::string usage_text() {
  return "Usage: quorlance-report [options] CONTROL [ENSEMBLE.pdb ...]\n"
         "\n"
         "Reports on the ensemble a run wrote: the fit of every model, whether the\n"
         "network fixes the labels, which distances nothing else checks, the clusters,\n"
         "the precision of every label and which mirror image the known labels choose.\n"
         "The ensemble defaults to the PDB output of the control file; several\n"
         "ensembles of the same network are pooled in the order given. Options may\n"
         "stand anywhere, as --name value or --name=value; a file whose name begins\n"
         "with - is given as ./-name.\n"
         "\n"
         "Options:\n"
         "  --cutoff A      clustering cutoff on the RMSD over the fit labels (5)\n"
         "  --alpha P       a model is good when its p-value is at least P (0.05)\n"
         "  --dchi2 D       a cluster within D of the first one's chi2 is an alternative (4)\n"
         "  --anchors FILE  the attachment atom of each label (TSV): label, x, y, z, or\n"
         "                  label, chain, residue[ins] [atom] [dye] in the --structure\n"
         "                  (with a dye: at its accessible volume's mean position)\n"
         "  --reach A       flag labels farther than A from their anchor, and a\n"
         "                  structure farther than A from a known label (20; needs\n"
         "                  --anchors or --structure)\n"
         "  --out PREFIX    prefix of the files written (the first ensemble without .pdb)\n"
         "  --threads N     threads to use (one per hardware thread)\n"
         "  --view          also write PREFIX_view.html: the models, means, spreads and\n"
         "                  pairs in 3D, one file that opens offline in a browser\n"
         "  --view-av       also draw the dye anchors' accessible volumes on that page\n"
         "  --structure FILE  PDB or mmCIF file of the molecule (gzipped too), drawn on\n"
         "                  that page when the known labels (or anchors) place the\n"
         "                  models and lie on it (each known label within --reach of\n"
         "                  an atom, each anchor on one); labels on a chain of their\n"
         "                  own in the placed files; for anchors by residue and --ihm\n"
         "  --placed-good   also write PREFIX_placed_good.pdb: every good model in the\n"
         "                  frame and hand of the placed models\n"
         "  --timings       the JSON file also gives the time of each step (timings_s);\n"
         "                  without it, the same inputs give the same bytes\n"
         "  --ihm FILE.cif  also write the models as an IHM mmCIF file for deposition\n"
         "  --fret-meta FILE  the FRET experiment (dyes, R0, analysis; TSV) for the\n"
         "                  file's FLR categories\n"
         "  --ihm-all       every model in the IHM file (the clustered ones by default)\n"
         "  --suggest K     also suggest the next K pairs to measure (PREFIX_suggest.tsv)\n"
         "  --range LO HI   distances measurable in A, for --suggest (the range of the\n"
         "                  measured distances); also --range=LO,HI\n"
         "  --sigma A       uncertainty assumed for a suggested pair (the median sigma of\n"
         "                  the measured pairs)\n"
         "  --replicas K    pool the ensembles of K replicas (quorlance --replicas K):\n"
         "                  the PDB files of the seeds N .. N+K-1; their halves (odd and\n"
         "                  even replicas) are compared for convergence\n"
         "  --seed N        the ensemble of the run with seed N (its PDB file carries\n"
         "                  _sN), or the first seed of --replicas (1566); not with\n"
         "                  ensembles given\n"
         "  --help          this text (also -h)\n"
         "  --version       the version\n"
         "\n"
         "Writes PREFIX_models.tsv, _pairs.tsv, _clusters.tsv, _labels.tsv, _report.json,\n"
         "_placed.pdb, _funnel.svg and _labels.svg; the summary goes to standard output.\n";
}

CommandLine parse_command_line(int argc, const char* const* argv) {
  namespace opt = quorlance::options;
  // The number is how many values an option takes. A name added here also needs a branch in the
  // loop below, which has no final else: without one the option would be accepted and then
  // ignored. --help and --version are not listed, since the parser reports them in fields of their
  // own.
  static constexpr opt::OptionSpec specs[] = {
      {"--cutoff", 1},  {"--alpha", 1},     {"--dchi2", 1},   {"--anchors", 1}, {"--reach", 1},
      {"--out", 1},     {"--threads", 1},   {"--view", 0},    {"--structure", 1}, {"--suggest", 1},
      {"--placed-good", 0}, {"--timings", 0},
      {"--range", 2},   {"--sigma", 1},     {"--replicas", 1}, {"--seed", 1},
      {"--ihm", 1},     {"--fret-meta", 1}, {"--ihm-all", 0}, {"--view-av", 0}};
  CommandLine c;
  opt::CommandLine given;
  try {
    given = opt::parse_command_line(argc, argv, specs);
    c.help = given.help;
    c.version = given.version;
    for (const opt::GivenOption& g : given.options) {
      const std::string& arg = g.name;
      // A flag has no values, and front() on an empty vector is undefined, so flags get an empty
      // string here.
      const std::string value = g.values.empty() ? std::string() : g.values.front();
      if (arg == "--view") {
        c.view = true;
      } else if (arg == "--placed-good") {
        c.placed_good = true;
      } else if (arg == "--timings") {
        c.timings = true;
      } else if (arg == "--ihm-all") {
        c.ihm_all = true;
      } else if (arg == "--view-av") {
        c.view_av = true;
      } else if (arg == "--ihm" || arg == "--fret-meta") {
        // An empty path means "not given" in the checks below and in main, so "--ihm=" would
        // otherwise be dropped without a word.
        if (value.empty()) throw UsageError("Option " + arg + " needs a value.");
        (arg == "--ihm" ? c.ihm_path : c.fret_meta_path) = value;
      } else if (arg == "--cutoff") {
        // Here the text just becomes a number; whether it lies in range is decided by
        // check_report_options after the loop.
        c.options.cutoff = opt::number_value(arg, value);
      } else if (arg == "--alpha") {
        c.options.alpha = opt::number_value(arg, value);
      } else if (arg == "--dchi2") {
        c.options.dchi2 = opt::number_value(arg, value);
      } else if (arg == "--reach") {
        c.options.reach = opt::number_value(arg, value);
      } else if (arg == "--threads") {
        // The bounds fit an int, so the cast loses nothing. The 0 that stands for one thread per
        // hardware thread is the unset state, not something to type.
        c.options.threads = static_cast<int>(opt::count_value(arg, value, 1, 1024));
      } else if (arg == "--replicas") {
        c.replicas = static_cast<int>(opt::count_value(arg, value, 1, 100000));
      } else if (arg == "--seed") {
        c.seed = opt::integer_value(arg, value);
      } else if (arg == "--suggest") {
        c.suggest.count = static_cast<int>(opt::count_value(arg, value, 1, 100000));
      } else if (arg == "--sigma") {
        c.suggest.sigma = opt::number_value(arg, value);
        // The flag records that the option was typed, so that check_suggest_options can refuse it
        // when no --suggest came with it.
        c.suggest.sigma_given = true;
      } else if (arg == "--range") {
        // The table asks for two values, so both indices exist. "--range 20 80" gives range_lo 20
        // and range_hi 80; their order is checked later.
        c.suggest.range_lo = opt::number_value(arg, g.values[0]);
        c.suggest.range_hi = opt::number_value(arg, g.values[1]);
        c.suggest.range_given = true;
      } else if (arg == "--structure" || arg == "--anchors" || arg == "--out") {
        // As for --ihm, an empty value is refused: "--out=" would otherwise fall back to the
        // prefix taken from the first ensemble.
        if (value.empty()) throw UsageError("Option " + arg + " needs a value.");
        (arg == "--structure" ? c.structure_path : arg == "--anchors" ? c.anchors_path : c.out_prefix) = value;
      }
    }
  } catch (const opt::OptionError& e) {
    throw UsageError(e.what());
  }
  // Must precede the checks below, or a plain --help would be refused for lacking a control file.
  if (c.help || c.version) return c;
  check_report_options(c.options, OptionNames::command);
  check_suggest_options(c.suggest, OptionNames::command);
  // The structure has to serve at least one of these four uses. --view-av is not among them
  // because it requires --view itself.
  if (!c.structure_path.empty() && !c.view && !c.placed_good && c.anchors_path.empty() && c.ihm_path.empty()) {
    throw UsageError("--structure needs --view, --placed-good, --anchors or --ihm");
  }
  if (given.operands.empty()) throw UsageError("no control file given");
  // The first operand is the control file and the rest are ensembles, in the order given. With
  // none left the list stays empty, and main fills it from the control file's PDB path and the
  // seeds.
  c.control = given.operands.front();
  c.ensembles.assign(given.operands.begin() + 1, given.operands.end());
  // A count above 0 means --replicas was typed, since the default is 0 and the smallest count
  // accepted is 1.
  if (c.replicas > 0 && !c.ensembles.empty()) throw UsageError("--replicas names the ensembles: give none with it");
  try {
    // An option that would change nothing is a mistake in the command line.
    if (given.has("--seed") && !c.ensembles.empty()) opt::no_effect("--seed", "beside the ensembles given");
    // Asks whether the option was typed, not what its value is: a reach equal to the default would
    // look the same as none given.
    if (given.has("--reach") && c.anchors_path.empty() && c.structure_path.empty()) {
      opt::no_effect("--reach", "without --anchors or --structure");
    }
    if (given.has("--fret-meta") && c.ihm_path.empty()) opt::no_effect("--fret-meta", "without --ihm");
    if (given.has("--ihm-all") && c.ihm_path.empty()) opt::no_effect("--ihm-all", "without --ihm");
    if (c.view_av && !c.view) opt::no_effect("--view-av", "without --view");
    // Checks just that an anchors file is named. Whether any anchor in it has a dye is known once
    // main has read the file.
    if (c.view_av && c.anchors_path.empty()) opt::no_effect("--view-av", "without --anchors (dyes on residues)");
  } catch (const opt::OptionError& e) {
    throw UsageError(e.what());
  }
  try {
    // Without --replicas the count is 0, yet one seed is still used, hence the max. "--seed 10
    // --replicas 4" passes 10 and 4, for the seeds 10 to 13. It runs before main narrows the seed
    // to int and counts up from it.
    quorlance::check_seeds(c.seed, std::max(1, c.replicas));
  } catch (const quorlance::Error& e) {
    std::string text = e.what();
    // Cuts what stands before "Seed" in the message, and the loop after it drops trailing line
    // breaks, because main adds its own prefix and newline.
    text.erase(0, text.find("Seed"));
    while (!text.empty() && text.back() == '\n') text.pop_back();
    throw UsageError(text);
  }
  return c;
}

std::string output_prefix(const CommandLine& command, const std::string& first_ensemble) {
  if (!command.out_prefix.empty()) return command.out_prefix;
  std::string s = first_ensemble;
  // Removes the four characters of ".pdb": "runs/a.pdb" becomes "runs/a", while a path with
  // another ending is kept whole.
  if (ends_with(s, ".pdb")) s.resize(s.size() - 4);
  return s;
}

std::vector<Anchor> read_anchors(const std::string& path, const Network& net) {
  // The null pointer means no structure, so rows must carry coordinates. Warnings and dyes from
  // the file are dropped; main calls read_anchors_file itself to keep them.
  return read_anchors_file(path, net, nullptr).anchors;
}

}  // namespace quorlance::report
