// The command line of quorlance-report and the anchors file it may name.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "report/readers/network_input.hpp"
#include "report/analysis/report.hpp"
#include "report/analysis/suggest.hpp"

namespace quorlance::report {

struct CommandLine {
  std::string control;
  std::vector<std::string> ensembles;  // empty: the PDB path of the control file
  std::string out_prefix;              // empty: the first ensemble's path without ".pdb"
  std::string anchors_path;
  bool view = false;           // also write PREFIX_view.html
  bool view_av = false;        // with the dye anchors' accessible volumes on that page
  bool placed_good = false;    // also write PREFIX_placed_good.pdb
  bool timings = false;        // the JSON carries the timings
  // PDB or mmCIF file: drawn on the page and checked against the labels,
  // anchors by residue, the deposition file's entities
  std::string structure_path;
  std::string ihm_path;        // also write this IHM mmCIF file
  std::string fret_meta_path;  // the FRET experiment's metadata, for the file's FLR part
  bool ihm_all = false;        // every model in the IHM file, not only the clustered ones
  Options options;
  SuggestOptions suggest;  // count 0: no suggestions
  int replicas = 0;        // > 0: the ensembles of the seeds seed .. seed + replicas - 1
  long long seed = 1566;   // first seed of --replicas
  bool help = false;
  bool version = false;
};

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The grammar quorlance shares (options/command_options.hpp); the values are
// checked as check_report_options says, and an option that would have no
// effect (--seed beside ensembles, --reach without --anchors) is refused.
CommandLine parse_command_line(int argc, const char* const* argv);

std::string usage_text();

// The prefix of the files a report writes.
std::string output_prefix(const CommandLine& command, const std::string& first_ensemble);

// Reads an anchors file of coordinates: one label a line, label number, x,
// y, z (Å), separated by tabs or blanks; '#' lines and a header line whose
// first field is not a number are skipped. Throws InputError naming the line
// at fault. Rows by residue need a structure: readers/anchors_file.hpp.
std::vector<Anchor> read_anchors(const std::string& path, const Network& net);

}  // namespace quorlance::report
