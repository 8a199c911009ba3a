/*
 * Turns each model's fit to the labelled points into a vote for one hand, and counts the votes of
 * chosen models into a majority.
 */
#include "report/analysis/hand_tally.hpp"

#include <cmath>

namespace quorlance::report {

int hand_vote(double plain_rmsd, double mirror_rmsd, double margin_limit) {
  if (!std::isfinite(plain_rmsd) || !std::isfinite(mirror_rmsd)) return -1;
  // A difference equal to the limit still gives no vote.
  if (!(std::fabs(plain_rmsd - mirror_rmsd) > margin_limit)) return -1;
  return mirror_rmsd < plain_rmsd ? 1 : 0;
}

HandTally tally_hands(const std::vector<int>& votes, const std::vector<bool>& counted, bool may_decide) {
  HandTally t;
  t.counted = true;
  t.over_good = may_decide;
  for (std::size_t m = 0; m < votes.size(); ++m) {
    if (!counted[m]) continue;
    (votes[m] == 0 ? t.plain : votes[m] == 1 ? t.mirror : t.undecided) += 1;
  }
  const int voting = t.plain + t.mirror;
  if (may_decide && voting > 0) {
    const int most = t.plain >= t.mirror ? t.plain : t.mirror;
    // With four votes against one, 4 >= 0.8 * 5 decides; three against one does not, since 3 <
    // 3.2.
    t.decided = static_cast<double>(most) >= hand_majority * static_cast<double>(voting);
    t.mirror_wins = t.mirror > t.plain;
  }
  return t;
}

}  // namespace quorlance::report
