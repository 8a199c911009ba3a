// The suggestions rendered for the files and the summary of a report.
#pragma once

#include <string>

#include "report/readers/network_input.hpp"
#include "report/analysis/report.hpp"
#include "report/analysis/suggest.hpp"

namespace quorlance::report {

// S_suggest.tsv: a header line, then one row per suggestion in order.
std::string suggest_tsv(const Suggestions& s, const Network& net);
// The summary's section, at most 80 columns wide.
std::string suggest_summary(const Suggestions& s, const Report& r, const Network& net, const std::string& tsv_name);
// The JSON value of the "suggestions" key; its time ("seconds") only with `timings`.
std::string suggest_json(const Suggestions& s, const Report& r, const Network& net, bool timings = false);

}  // namespace quorlance::report
