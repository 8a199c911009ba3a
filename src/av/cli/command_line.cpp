/*
 * Turns the arguments of quorlance-av into a CommandLine or throws a UsageError that says what is
 * wrong. The shared option parser first splits options from operands; a loop then stores the
 * values and checks numeric ranges as it meets them. Rules that link several options, and values
 * that need a parser of their own, wait until the loop is done, so the order of the options does
 * not matter to them. A request for help, the version or the dye table returns before the files
 * are asked for.
 */
#include "av/cli/command_line.hpp"

#include "av/site.hpp"
#include "options/command_options.hpp"

namespace quorlance::av {

namespace {

// The limits and defaults quoted here are plain text; a change to the checks in parse_command_line
// has to be repeated by hand.
constexpr const char* usage =
    "Usage: quorlance-av [options] STRUCTURE SITES.tsv --out PREFIX\n"
    "       quorlance-av [options] STRUCTURE SITES.tsv --job CONTROL --measured E|mean|mp --out PREFIX\n"
    "\n"
    "Accessible volumes of dye labels on a structure: where each dye's centre can\n"
    "be, its mean position R_mp, and the distances between two dyes (R_mp, <R_DA>,\n"
    "<R_DA>_E). With --job, a job rewritten for them: every label with a site\n"
    "known at its R_mp, every measured distance converted to an R_mp distance.\n"
    "STRUCTURE: PDB or mmCIF (gzipped too), its first model. SITES.tsv: a site a\n"
    "line, label chain residue[ins] [atom] [dye=NAME | L=..,w=..,R=..[/../..]]\n"
    "(docs/av.md). Options may stand anywhere, as --name value or --name=value.\n"
    "\n"
    "Options:\n"
    "  --out PREFIX      prefix of the files written\n"
    "  --spacing H       grid spacing, 0.2 to 3 A (0.7)\n"
    "  --r0 R0           Forster radius (A): also PREFIX_pairs.tsv\n"
    "  --threads N       threads, 1 to 1024 (one per hardware thread); the files do\n"
    "                    not depend on it\n"
    "  --clouds pdb|xyz  also write every cloud, PREFIX_clouds.pdb or .xyz\n"
    "  --dye DYE         the dye of rows without one: a name of the dye table or\n"
    "                    L=..,w=..,R=.. (Alexa488)\n"
    "  --stencil S       the linker's path stencil: 5 (the rule), 7 (finer) or 3\n"
    "  --job CONTROL     also write the job CONTROL converted: PREFIX.inp,\n"
    "                    PREFIX_positions.dat, PREFIX_distances.dat and\n"
    "                    PREFIX_conversion.tsv (run it from this folder)\n"
    "  --measured TYPE   what the job's distances are: E (<R_DA>_E, needs --r0),\n"
    "                    mean (<R_DA>) or mp (R_mp); required with --job\n"
    "  --list-dyes       the dye table\n"
    "  --help            this text (also -h)\n"
    "  --version         the version\n"
    "\n"
    "Writes PREFIX_av.tsv (a row per site: R_mp, points, volume, RMS radius); the\n"
    "summary goes to standard output, warnings and errors to standard error.\n";

}  // namespace

CommandLine parse_command_line(int argc, const char* const* argv) {
  namespace opt = quorlance::options;
  // The number is how many values an option takes. --help and --version are not listed because the
  // shared parser reports them in fields of their own.
  static constexpr opt::OptionSpec specs[] = {
      {"--out", 1},  {"--spacing", 1}, {"--r0", 1},  {"--threads", 1},  {"--clouds", 1},   {"--dye", 1},
      {"--stencil", 1}, {"--job", 1},  {"--measured", 1}, {"--list-dyes", 0}};
  CommandLine c;
  // Set first, so it stands unless --dye replaces it below.
  c.dye = default_dye();
  c.help_text = usage;
  opt::CommandLine given;
  // Kept as text until all options are known, since E also needs --r0, which may come later on the
  // line.
  std::string measured;
  try {
    given = opt::parse_command_line(argc, argv, specs);
    c.help = given.help;
    c.version = given.version;
    for (const opt::GivenOption& g : given.options) {
      const std::string& arg = g.name;
      const std::string value = g.values.empty() ? std::string() : g.values.front();
      if (arg == "--list-dyes") {
        c.list_dyes = true;
      } else if (arg == "--out" || arg == "--job" || arg == "--clouds" || arg == "--dye" || arg == "--measured") {
        // Refuses --out= and the like. The checks below read an empty string as "not given", so an
        // empty value would otherwise pass unnoticed.
        if (value.empty()) throw UsageError("Option " + arg + " needs a value.");
        (arg == "--out" ? c.out : arg == "--job" ? c.job : arg == "--clouds" ? c.clouds : arg == "--dye" ? c.dye_text : measured) = value;
      } else if (arg == "--spacing") {
        c.grid.spacing = opt::number_value(arg, value);
        // Written as a negated range so that NaN, for which both comparisons are false, is refused
        // as well.
        if (!(c.grid.spacing >= min_spacing && c.grid.spacing <= max_spacing)) {
          throw UsageError("Option --spacing needs a grid spacing from 0.2 to 3 A.");
        }
      } else if (arg == "--r0") {
        c.r0 = opt::number_value(arg, value);
        // The same form catches NaN. Both ends are excluded, so 0 and 1000 are refused.
        if (!(*c.r0 > 0.0 && *c.r0 < 1000.0)) throw UsageError("Option --r0 needs a Forster radius above 0 and below 1000 A.");
      } else if (arg == "--threads") {
        c.threads = static_cast<int>(opt::count_value(arg, value, 1, 1024));
      } else if (arg == "--stencil") {
        c.grid.stencil = static_cast<int>(opt::count_value(arg, value, 3, 7));
        // The count check lets 3 to 7 through; dropping the even 4 and 6 leaves 3, 5 and 7.
        if (c.grid.stencil % 2 == 0) throw UsageError("Option --stencil needs 3, 5 or 7.");
      }
    }
    // Returns before the operands are counted, so --help works with no files. A bad value found in
    // the loop is still reported first.
    if (c.help || c.version || c.list_dyes) return c;
    if (measured.empty() && !c.job.empty()) {
      throw UsageError("--job needs --measured E|mean|mp: what the distances are is never guessed.");
    }
    if (!measured.empty() && c.job.empty()) opt::no_effect("--measured", "without --job");
  } catch (const opt::OptionError& e) {
    // Hands the shared parser's message on as a UsageError, as for the checks made here.
    throw UsageError(e.what());
  }
  if (given.operands.size() != 2) {
    throw UsageError(given.operands.size() < 2 ? "Give a STRUCTURE and a SITES file."
                                               : "Too many files: give a STRUCTURE and a SITES file.");
  }
  c.structure = given.operands[0];
  c.sites = given.operands[1];
  if (c.out.empty()) throw UsageError("--out PREFIX is needed.");
  if (!c.clouds.empty() && c.clouds != "pdb" && c.clouds != "xyz") throw UsageError("Option --clouds needs pdb or xyz.");
  if (!c.dye_text.empty()) {
    try {
      std::string field = c.dye_text;
      // A bare name gets the key that parse_dye reads: Alexa488 becomes dye=Alexa488. Text that
      // already holds an equals sign, such as L=..,w=..,R=.., is passed as it is.
      if (field.find('=') == std::string::npos) field.insert(0, "dye=");
      c.dye = parse_dye(field, "--dye");
    } catch (const AvError& e) {
      throw UsageError(e.what());
    }
  }
  if (!measured.empty()) {
    try {
      c.measured = parse_distance_type(measured);
    } catch (const AvError& e) {
      throw UsageError(std::string("--measured: ") + e.what());
    }
    // The efficiency-averaged distance is defined through the Forster radius, so it cannot be
    // converted without one.
    if (*c.measured == DistanceType::efficiency && !c.r0) throw UsageError("--measured E needs --r0.");
  }
  return c;
}

}  // namespace quorlance::av
