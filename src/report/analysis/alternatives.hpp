// The clusters beside the first one: how many also fit, which fits best,
// and whether that one is shown first.
#pragma once

#include "report/analysis/report.hpp"

namespace quorlance::report {

// Fills r.alternatives and r.front from r.clusters (ranked, alternatives
// flagged): the best-fitting good cluster goes in front when its chi2_min
// lies below the first cluster's by more than options.dchi2.
void choose_front(Report& r);

// The cluster the first one is told apart from: the one in front when it
// fits clearly better, else the first alternative; null when there is none.
const ClusterRow* contrasted_cluster(const Report& r);

}  // namespace quorlance::report
