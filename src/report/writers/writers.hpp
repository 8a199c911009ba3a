// The files and the summary of a report, each rendered to text. Nothing
// here computes: the figures all come from the Report.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "report/readers/ensemble_file.hpp"
#include "report/readers/network_input.hpp"
#include "report/analysis/report.hpp"
#include "report/analysis/suggest.hpp"

namespace quorlance::report {

// Where the figures came from, for the JSON file and the summary.
struct RunInfo {
  std::string version;
  std::string control;
  std::vector<std::string> ensembles;
  std::vector<int> ensemble_models;
  std::string anchors;  // empty: none
  std::string prefix;   // of the files written
  double read_seconds = 0.0;
  bool timings = false;  // the JSON carries timings_s (then two reports of the same inputs differ)
  bool view = false;     // the page is written too (for the Files line)
  bool placed_good = false;
  // The structure given with --structure, checked against the known labels
  // and anchors (structure_check.hpp); empty path: none given.
  std::string structure;
  bool structure_matches = false;
  std::string structure_verdict;  // one sentence: what was measured, or why it does not match
};

std::string models_tsv(const Report& r, const RunInfo& run);
// With suggestions, a last column: the predicted loss if the pair were dropped.
std::string pairs_tsv(const Report& r, const Suggestions* suggestions = nullptr);
std::string clusters_tsv(const Report& r);
std::string labels_tsv(const Report& r);
std::string report_json(const Report& r, const Network& net, const RunInfo& run,
                        const Suggestions* suggestions = nullptr);
// The best model of each placed cluster in its hand and the chosen frame,
// the one in front first, the B column holding the label's precision. With
// a chain letter the labels are HETATM pseudo-atoms on that chain.
std::string placed_pdb(const Report& r, const Network& net, char chain = 0);
// Every good model in the frame and hand of the placed models, the label
// order and numbering of the run's files, handed to `write` a model at a
// time: the file need not fit in memory.
void placed_good_pdb(const Report& r, const Network& net, const std::vector<Ensemble>& ensembles, char chain,
                     const std::function<void(const std::string&)>& write);
// chi2 (log scale) against the RMSD to the best model, coloured by cluster.
std::string funnel_svg(const Report& r);
// Per-label precision bars, best determined first.
std::string labels_svg(const Report& r);
// The plain-text summary, verdict first, at most 80 columns wide.
std::string summary_text(const Report& r, const Network& net, const RunInfo& run,
                         const Suggestions* suggestions = nullptr);

// Throws std::invalid_argument when a name (of an ensemble) holds a tab or a
// line break: no cell of a TSV file can hold one, so such names are refused
// rather than escaped.
void check_tsv_names(const std::vector<std::string>& names);

// The file names of a report with prefix S, in the order they are written.
std::vector<std::string> report_file_names(const std::string& prefix);

}  // namespace quorlance::report
