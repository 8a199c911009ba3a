// The rules of the report's values, for the command's options and the Python
// module's arguments alike: one function each, the same refusals, messages
// naming the option as the caller knows it.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "report/analysis/report.hpp"
#include "report/analysis/suggest.hpp"
#include "report/cli/command_line.hpp"
#include "report/readers/network_input.hpp"

namespace quorlance::report {

// How the messages name a value: "--cutoff" for the command, "cutoff" (and
// "suggest_range", "suggest_sigma") for the Python module.
enum class OptionNames { command, python };

// cutoff and reach finite and above 0, alpha between 0 and 1, dchi2 finite
// and not negative, threads 0 (one per hardware thread) or 1 to 1024.
// Throws UsageError.
void check_report_options(const Options& options, OptionNames names);

// With a count (1 to 100000): sigma finite and above 0, range 0 <= LO < HI,
// when given; without one, neither given. Throws UsageError.
void check_suggest_options(const SuggestOptions& suggest, OptionNames names);

// The anchors read so far, and the label indices that have one.
struct AnchorList {
  std::vector<Anchor> anchors;
  std::unordered_map<int, int> index_of;  // label number -> label index
  std::unordered_map<int, bool> taken;    // label index -> has an anchor
  explicit AnchorList(const Network& net);
};

// Adds the anchor of label `number`: a label of the network that has none
// yet, with finite coordinates. Throws InputError(where + ": ...").
void add_anchor(AnchorList& list, long long number, double x, double y, double z, const std::string& where);

}  // namespace quorlance::report
