/*
 * One pass over the ranked clusters counts the good ones beside the first and finds the lowest
 * chi2_min, which settles r.front; contrasted_cluster relies on that result, so choose_front must
 * run before it.
 */
#include "report/analysis/alternatives.hpp"

namespace quorlance::report {

void choose_front(Report& r) {
  Alternatives& a = r.alternatives;
  a = Alternatives{};
  r.front = 0;
  if (r.clusters.empty()) return;
  const ClusterRow& first = r.clusters.front();
  int best = -1;
  for (std::size_t k = 0; k < r.clusters.size(); ++k) {
    const ClusterRow& c = r.clusters[k];
    // Written negated so that a NaN p counts as not good.
    if (!(c.p >= r.options.alpha)) continue;
    if (k > 0) {
      ++a.fitting;
      if (c.alternative) ++a.alternatives;
    }
    // The lower rank on equal chi2.
    if (best < 0 || c.chi2_min < r.clusters[static_cast<std::size_t>(best)].chi2_min) best = static_cast<int>(k);
  }
  if (best < 0) return;
  a.best_rank = r.clusters[static_cast<std::size_t>(best)].rank;
  // With dchi2 4, 30 against 35 goes in front; 31 does not.
  a.front_better = best > 0 && r.clusters[static_cast<std::size_t>(best)].chi2_min < first.chi2_min - r.options.dchi2;
  if (a.front_better) r.front = best;
}

const ClusterRow* contrasted_cluster(const Report& r) {
  if (r.alternatives.front_better) return &r.clusters[static_cast<std::size_t>(r.front)];
  for (const ClusterRow& c : r.clusters) {
    if (c.alternative) return &c;
  }
  return nullptr;
}

}  // namespace quorlance::report
