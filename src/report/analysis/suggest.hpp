// Which distances to measure next. Every candidate is a label pair the
// network does not hold yet whose distance in the best model lies in a
// measurable range. The picks follow the state of the ensemble:
//   - while the network has free internal motions, the pairs that remove
//     one (their row is not in the row space of R), the one leaving the
//     smallest sum of sigma_lin^2 first;
//   - AMBIGUOUS or NOT_CONVERGED: the pairs the good models disagree on most,
//     each pick conditioning the covariance of the other distances over those
//     models (a Gaussian update), as many picks as clusters beyond the first;
//   - then, and for DETERMINED or no redundant distance: the pair that most
//     lowers the sum of sigma_lin^2, from a rank-1 update of K+ (a local
//     prediction at the best model).
// NO_FIT gets no suggestion: a misfit has to be resolved first.
//
// suggest_pairs() is a pure function of its arguments; every sum runs in a
// fixed order and every parallel loop stores by index, so the picks are the
// same whatever the number of threads. Ties go to the earlier labels in the
// label table.
#pragma once

#include <Eigen/Core>
#include <string>
#include <vector>

#include "report/readers/ensemble_file.hpp"
#include "report/readers/network_input.hpp"
#include "report/analysis/report.hpp"

namespace quorlance::report {

// At most this many of the best good models judge the disagreement...
inline constexpr int disagreement_models = 200;
// ...and at least this many of the best models when fewer are good.
inline constexpr int disagreement_min_models = 10;
// A candidate row (unit weight, norm sqrt 2) with a part this large outside
// the row space removes a free motion.
inline constexpr double raises_rank_limit = 1e-6;
// Relative margin a later candidate must beat the best one by: closer gains
// are ties, and ties go to the earlier labels.
inline constexpr double tie_margin = 1e-12;
// Labels shown as improved most by a pick.
inline constexpr int improved_shown = 3;

struct SuggestOptions {
  int count = 0;           // pairs to suggest (at least 1)
  double range_lo = 0.0;   // measurable range (Å); used when range_given
  double range_hi = 0.0;
  bool range_given = false;  // else: the range of the measured distances
  double sigma = 0.0;        // assumed uncertainty (Å); used when sigma_given
  bool sigma_given = false;  // else: the median sigma of the measured pairs
  int threads = 0;           // 0: one per hardware thread
};

enum class SuggestRule { free_motion, disagreement, linearized };
const char* name(SuggestRule rule);

struct Suggestion {
  int a = 0, b = 0;                // label indices, a < b
  int number_a = 0, number_b = 0;  // label numbers
  SuggestRule rule = SuggestRule::linearized;
  double d_best = 0.0;    // in the best model (Å)
  double expected = 0.0;  // mean over the good models (the best few when none is good) (Å)
  double spread = 0.0;    // their sd (Å)
  double sigma = 0.0;     // the uncertainty assumed for it (Å)
  // The criterion of its rule: free_motion: free motions removed (1);
  // disagreement: sd of the distance over the judging models after the
  // earlier picks (Å); linearized: drop in the sum of sigma_lin^2 (Å^2).
  double gain = 0.0;
  double sum_sigma_lin2_before = 0.0;  // predicted, before and after the pick (Å^2)
  double sum_sigma_lin2_after = 0.0;
  int free_motions_after = 0;
  // The labels whose sigma_lin it lowers most (label indices), before and
  // after (Å); for a pick that removes a free motion, the labels it fixes
  // come first.
  std::vector<int> improved;
  std::vector<double> improved_before, improved_after;
  std::vector<int> fixed_labels;  // flexible before the pick, rigid after
};

struct Suggestions {
  bool made = false;         // false under NO_FIT
  int requested = 0;
  double sigma = 0.0;        // assumed uncertainty (Å)
  bool sigma_given = false;
  double range_lo = 0.0, range_hi = 0.0;  // measurable range (Å)
  bool range_given = false;
  int candidates = 0;        // label pairs not yet in the network
  int in_range = 0;          // of these, in the measurable range
  int judging_models = 0;    // models the disagreement rule looks at
  int disagreement_picks = 0;  // planned: clusters beyond the first, at least one
  double sum_sigma_lin2 = 0.0;  // predicted now (Å^2)
  std::vector<Suggestion> picks;
  // Free motions no suggested pair removed, and the labels they move, each
  // with the least number of further pairs that can fix it (3 - partners,
  // at least 1).
  int free_motions_left = 0;
  std::vector<int> still_flexible;
  std::vector<int> pairs_needed;
  bool range_blocks_free_motion = false;  // no candidate in range removes the free motions left
  std::vector<int> missed_pairs;          // NO_FIT: the report's pairs most models miss
  // Per pair of the network: the predicted rise in the sum of sigma_lin^2
  // if that measurement were dropped (Å^2); inf when nothing else holds it
  // (dropping it frees a motion), NaN unless measured.
  std::vector<double> loss_if_dropped;
  std::string rule_text;  // why the picks follow the rules they do, for the summary
  double seconds = 0.0;
};

Suggestions suggest_pairs(const Network& net, const std::vector<Ensemble>& ensembles, const Report& report,
                          const SuggestOptions& options);

// The predicted K+ of the network with a pair added, kept as the blocks the
// picks need. Public so that it can be checked against a fresh factorization.
class DesignState {
 public:
  // K+ (n x n), the null space of K (orthonormal columns), the
  // configuration and the fit labels that fix the frame.
  DesignState(Eigen::MatrixXd kp, Eigen::MatrixXd null_space, const std::vector<double>& xyz,
              const std::vector<int>& fit, int threads);

  // Adds the row w (u at a, -u at b); u the unit vector from b to a.
  void add(int a, int b, const Eigen::Vector3d& u, double w);

  // The part of the unit-weight row outside the row space (norm).
  double outside_row_space(int a, int b, const Eigen::Vector3d& u) const;
  // Predicted sum of sigma_lin^2 after adding the row, without adding it.
  double sum_after(int a, int b, const Eigen::Vector3d& u, double w) const;
  // The rise in the sum of sigma_lin^2 when an existing row (leverage h < 1) is removed.
  double loss_if_removed(int a, int b, const Eigen::Vector3d& u, double w) const;

  double sum_sigma_lin2() const { return sum_; }
  const std::vector<double>& sigma_lin2() const { return per_label_; }  // per label (Å^2)
  int null_dimension() const { return static_cast<int>(null_.cols()); }
  const Eigen::MatrixXd& pseudo_inverse() const { return kp_; }
  const Eigen::MatrixXd& null_space() const { return null_; }

 private:
  double quad(const Eigen::MatrixXd& m, int a, int b, const Eigen::Vector3d& u) const;
  Eigen::VectorXd column_combination(const Eigen::MatrixXd& m, int a, int b, const Eigen::Vector3d& u) const;
  Eigen::VectorXd frame_fixed(const Eigen::VectorXd& x) const;  // P x
  void null_space_changed();
  void low_rank_update(const Eigen::MatrixXd& uk, const Eigen::MatrixXd& vk);

  int threads_;
  Eigen::MatrixXd kp_;  // K+
  Eigen::MatrixXd c_;   // P K+, P: the frame fixed on the fit labels
  Eigen::MatrixXd s_;   // C^T C
  Eigen::MatrixXd null_;
  Eigen::MatrixXd pn_;  // P N
  Eigen::MatrixXd e_;   // C^T P N
  Eigen::MatrixXd f_;   // (P N)^T P N
  Eigen::MatrixXd motions_;      // n x 6: the rigid motions of every label
  Eigen::MatrixXd frame_solve_;  // 6 x n: w(x) = frame_solve x, the motion that best fits the fit labels
  std::vector<double> per_label_;
  double sum_ = 0.0;
};

// The design state of the rows `rows` (pair indices, weights per row) at
// the configuration xyz, K+ kept to `rank` directions. A rigid network
// (rank 3 N - 6) takes K = R^T R with its six rigid motions added; anything
// else, or a K too close to singular, takes the pivoted QR of R.
DesignState design_at(const Network& net, const std::vector<int>& rows, const std::vector<double>& weights,
                      const std::vector<double>& xyz, int rank, const std::vector<int>& fit, int threads);


}  // namespace quorlance::report
