#include "av/cli/command_line.hpp"

#include <CLI/CLI.hpp>

#include <cstdio>

#include "av/site.hpp"

namespace quorlance::av {

namespace {

constexpr const char* description =
    "Accessible volumes of dye labels on a structure: where each dye's centre can\n"
    "be, its mean position R_mp, and the distances between two dyes (R_mp, <R_DA>,\n"
    "<R_DA>_E). With --job, a job rewritten for them: every label with a site\n"
    "known at its R_mp, every measured distance converted to an R_mp distance.\n"
    "\n"
    "SITES.tsv: label chain residue[ins] [atom] [dye=NAME | L=..,w=..,R=..[/../..]]\n"
    "a line (see docs/av.md).\n";

constexpr const char* footer =
    "\nWrites PREFIX_av.tsv; with --r0 PREFIX_pairs.tsv; with --clouds\n"
    "PREFIX_clouds.pdb or .xyz; with --job PREFIX.inp, PREFIX_positions.dat,\n"
    "PREFIX_distances.dat and PREFIX_conversion.tsv (run it from this folder:\n"
    "quorlance PREFIX.inp).\n";

}  // namespace

CommandLine parse_command_line(int argc, const char* const* argv) {
  CommandLine c;
  c.dye = default_dye();
  CLI::App app(description, "quorlance-av");
  app.set_help_flag();
  app.footer(footer);
  app.get_formatter()->column_width(26);
  bool help = false;
  std::string dye_text_option, measured_text, stencil_text;
  double spacing = c.grid.spacing, r0 = 0.0;
  app.add_flag("-h,--help", help, "this text");
  app.add_flag("--version", c.version, "the version");
  app.add_flag("--list-dyes", c.list_dyes, "the dye table");
  app.add_option("STRUCTURE", c.structure, "PDB or mmCIF file (gzipped too); its first model")->type_name("");
  app.add_option("SITES", c.sites, "the labelled sites (TSV)")->type_name("");
  app.add_option("--out", c.out, "prefix of the files written")->type_name("PREFIX");
  auto* spacing_opt = app.add_option("--spacing", spacing, "grid spacing (A), 0.2 to 3 (0.7)")->type_name("H");
  auto* r0_opt = app.add_option("--r0", r0, "Forster radius (A): also PREFIX_pairs.tsv")->type_name("R0");
  auto* threads_opt = app.add_option("--threads", c.threads, "threads (one per hardware thread); the output does not depend on it")
      ->type_name("N");
  app.add_option("--clouds", c.clouds, "also write the clouds, PREFIX_clouds.pdb or .xyz")->type_name("pdb|xyz");
  app.add_option("--dye", dye_text_option, "the dye of rows without one: NAME or L=..,w=..,R=.. (Alexa488)")
      ->type_name("DYE");
  app.add_option("--stencil", stencil_text, "path stencil: 5 (the rule) or 7, 3 (5)")->type_name("S");
  app.add_option("--job", c.job, "a job's control file: write it converted")->type_name("CONTROL");
  app.add_option("--measured", measured_text, "what the job's distances are: E (<R_DA>_E), mean (<R_DA>), mp (R_mp)")
      ->type_name("E|mean|mp");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    throw UsageError(e.what());
  }
  if (help) {
    c.help = true;
    c.help_text = app.help();
    return c;
  }
  if (c.version || c.list_dyes) return c;
  if (c.structure.empty() || c.sites.empty()) throw UsageError("give a STRUCTURE and a SITES file");
  if (c.out.empty()) throw UsageError("--out PREFIX is needed");
  if (threads_opt->count() > 0 && !(c.threads >= 1 && c.threads <= 1024)) {
    throw UsageError("--threads must be a whole number from 1 to 1024");
  }
  if (!c.clouds.empty() && c.clouds != "pdb" && c.clouds != "xyz") throw UsageError("--clouds must be pdb or xyz");
  if (spacing_opt->count() > 0) {
    if (!(spacing >= min_spacing && spacing <= max_spacing)) throw UsageError("--spacing must lie between 0.2 and 3 A");
    c.grid.spacing = spacing;
  }
  if (r0_opt->count() > 0) {
    if (!(r0 > 0.0 && r0 < 1000.0)) throw UsageError("--r0 must lie above 0 and below 1000 A");
    c.r0 = r0;
  }
  if (!stencil_text.empty()) {
    if (stencil_text != "3" && stencil_text != "5" && stencil_text != "7") throw UsageError("--stencil must be 3, 5 or 7");
    c.grid.stencil = stencil_text[0] - '0';
  }
  if (!dye_text_option.empty()) {
    try {
      const bool named = dye_text_option.find('=') == std::string::npos;
      c.dye = parse_dye(named ? "dye=" + dye_text_option : dye_text_option, "--dye");
    } catch (const AvError& e) {
      throw UsageError(e.what());
    }
  }
  if (!measured_text.empty()) {
    if (c.job.empty()) throw UsageError("--measured needs --job");
    try {
      c.measured = parse_distance_type(measured_text);
    } catch (const AvError& e) {
      throw UsageError(std::string("--measured: ") + e.what());
    }
  }
  if (!c.job.empty()) {
    if (!c.measured) throw UsageError("--job needs --measured E|mean|mp: what the distances are is never guessed");
    if (*c.measured == DistanceType::efficiency && !c.r0) throw UsageError("--measured E needs --r0");
  }
  return c;
}

}  // namespace quorlance::av
