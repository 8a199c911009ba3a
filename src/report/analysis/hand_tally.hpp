// Which mirror image the known labels (or the anchors) choose, decided by
// the models themselves: every model that the points can decide votes for
// the hand it fits better by more than the margin, and the report's hand is
// the one that at least hand_majority of the voting good models chose. One
// cluster, however placed, does not decide it alone; without a good model
// (NO_FIT) nothing does, and the tally is only shown.
#pragma once

#include <vector>

namespace quorlance::report {

// Share of the voting models the winning hand needs.
inline constexpr double hand_majority = 0.8;

struct HandTally {
  bool counted = false;     // the points can decide a hand at all (4 or more, not in one plane)
  bool by_anchors = false;  // the anchors vote, the known labels cannot
  bool over_good = false;   // counted over the good models (else over all: none is good)
  int plain = 0, mirror = 0, undecided = 0;
  bool decided = false;
  bool mirror_wins = false;  // when decided
};

// The vote of one model: -1 none, 0 plain, 1 mirror, from its fits to the
// points, plain and mirrored (Å), when the points can decide at all.
int hand_vote(double plain_rmsd, double mirror_rmsd, double margin_limit);

// The tally of `votes` (per model) over the models where `counted[m]`;
// decided only when `may_decide` (there are good models).
HandTally tally_hands(const std::vector<int>& votes, const std::vector<bool>& counted, bool may_decide);

}  // namespace quorlance::report
