// What the verdict tells the user to do, from the evidence the report holds:
// which pairs the best models miss (NO_FIT), what else fits and the commands
// that make more models (NOT_CONVERGED), what tells the clusters apart
// (AMBIGUOUS).
#pragma once

#include <string>
#include <vector>

#include "report/analysis/report.hpp"

namespace quorlance::report {

// Best models counted for the NO_FIT evidence, and at most how many pairs it names.
inline constexpr int evidence_models = 10;
inline constexpr int evidence_pairs = 5;
// A pair stands out above this rms |z|.
inline constexpr double evidence_z = 3.0;

// models[m]: label-indexed xyz of model m; r holds the models' chi2, the
// pairs and the degrees of freedom.
FitEvidence fit_evidence(const std::vector<const double*>& models, const Report& r);

// The commands that make and report more models, with their numbers.
std::string next_command(const Report& r, const Network& net);

std::string no_fit_advice(const Report& r);
std::string not_converged_advice(const Report& r);
std::string ambiguous_advice(const Report& r, const Network& net);

}  // namespace quorlance::report
