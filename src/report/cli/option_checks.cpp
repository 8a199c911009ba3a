/*
 * Checks the numeric options of the report and of its suggestions, and collects anchors one at a
 * time against the labels of a network. The option checks change nothing: they return or throw
 * UsageError at the first broken rule, worded for the command or for Python. An AnchorList is
 * built from the network first, then add_anchor fills it and throws InputError for a row it
 * refuses.
 */
#include "report/cli/option_checks.hpp"

#include <cmath>
#include <cstdint>

namespace quorlance::report {

namespace {

// "range" becomes "--range" for the command and "suggest_range" for Python, while "cutoff" stays
// "cutoff" there.
std::string name_of(const char* option, OptionNames names) {
  if (names == OptionNames::command) return std::string("--") + option;
  if (std::string(option) == "range" || std::string(option) == "sigma") return std::string("suggest_") + option;
  return option;
}

// Values the command cannot even give (it refuses them as it reads them).
void need_finite(double v, const char* option, OptionNames names) {
  // Infinity would pass a test such as "above 0", so it needs this one.
  if (!std::isfinite(v)) throw UsageError(name_of(option, names) + " needs a finite number, not " + std::to_string(v));
}

}  // namespace

void check_report_options(const Options& o, OptionNames names) {
  need_finite(o.cutoff, "cutoff", names);
  if (!(o.cutoff > 0.0)) throw UsageError(name_of("cutoff", names) + " must be above 0 A");
  // Written as a negated condition so that NaN, which fails every comparison, is refused. The two
  // bounds also exclude infinity, so need_finite is not called.
  if (!(o.alpha > 0.0 && o.alpha < 1.0)) throw UsageError(name_of("alpha", names) + " must lie between 0 and 1");
  need_finite(o.dchi2, "dchi2", names);
  if (!(o.dchi2 >= 0.0)) throw UsageError(name_of("dchi2", names) + " must not be negative");
  need_finite(o.reach, "reach", names);
  if (!(o.reach > 0.0)) throw UsageError(name_of("reach", names) + " must be above 0 A");
  if (o.threads != 0 && (o.threads < 1 || o.threads > 1024)) {
    throw UsageError(name_of("threads", names) + " needs a count from 1 to 1024");
  }
}

void check_suggest_options(const SuggestOptions& s, OptionNames names) {
  if (s.count == 0) {
    // When both were given without a count, the message names the range.
    if (s.range_given || s.sigma_given) {
      throw UsageError(name_of(s.range_given ? "range" : "sigma", names) + " needs " + name_of("suggest", names));
    }
    return;
  }
  if (s.count < 1 || s.count > 100000) throw UsageError(name_of("suggest", names) + " needs a count from 1 to 100000");
  if (s.sigma_given) {
    need_finite(s.sigma, "sigma", names);
    if (!(s.sigma > 0.0)) throw UsageError(name_of("sigma", names) + " must be above 0 A");
  }
  if (s.range_given) {
    need_finite(s.range_lo, "range", names);
    need_finite(s.range_hi, "range", names);
    // Equal bounds are refused too: 20 to 20 leaves no width.
    if (!(s.range_lo >= 0.0 && s.range_hi > s.range_lo)) {
      throw UsageError(name_of("range", names) + " needs 0 <= LO < HI (A)");
    }
  }
}

AnchorList::AnchorList(const Network& net) {
  for (std::size_t i = 0; i < net.labels.size(); ++i) index_of[net.labels[i].number] = static_cast<int>(i);
}

void add_anchor(AnchorList& list, long long number, double x, double y, double z, const std::string& where) {
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) {
    throw InputError(where + ": the coordinates are not numbers");
  }
  // The range test comes before the cast. Otherwise 4294967297 could wrap to 1 and give its anchor
  // to label 1.
  const auto found = number >= INT32_MIN && number <= INT32_MAX ? list.index_of.find(static_cast<int>(number))
                                                                 : list.index_of.end();
  if (found == list.index_of.end()) {
    throw InputError(where + ": label " + std::to_string(number) + " is not in the positions file");
  }
  // operator[] adds a missing index as false, so a label not seen before passes.
  if (list.taken[found->second]) throw InputError(where + ": label " + std::to_string(number) + " has an anchor already");
  list.taken[found->second] = true;
  // Stores the label's index in the network, not the number written in the file.
  list.anchors.push_back({found->second, x, y, z});
}

}  // namespace quorlance::report
