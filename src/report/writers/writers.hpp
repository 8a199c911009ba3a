// The files and the summary of a report, each rendered to text. Nothing
// here computes: the figures all come from the Report.
#pragma once

#include <string>
#include <vector>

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
};

std::string models_tsv(const Report& r, const RunInfo& run);
// With suggestions, a last column: the predicted loss if the pair were dropped.
std::string pairs_tsv(const Report& r, const Suggestions* suggestions = nullptr);
std::string clusters_tsv(const Report& r);
std::string labels_tsv(const Report& r);
std::string report_json(const Report& r, const Network& net, const RunInfo& run,
                        const Suggestions* suggestions = nullptr);
// The best model of each placed cluster in its hand and the chosen frame,
// the B column holding the label's spread in its cluster.
std::string placed_pdb(const Report& r, const Network& net);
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
