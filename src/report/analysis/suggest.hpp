// Which distances to measure next. Every candidate is a label pair the
// network does not hold yet, not between two known labels, whose distance
// over the judging models is measurable: its median and its central 80 %
// lie in the measurable range. The picks follow the state of the ensemble:
//   - while the network has free internal motions, the pairs that remove
//     one (their row is not in the row space of R), the one the judging
//     models disagree on most first (conditioned on the picks before it), so
//     that the pick does not hang on which model happens to fit best;
//   - AMBIGUOUS or NOT_CONVERGED: the pairs the judging models disagree on
//     most, each pick conditioning the covariance of the other distances over
//     those models (a Gaussian update), at most one per cluster beyond the
//     first and only while the largest conditioned spread left is at least
//     switch_spread_sigmas times the assumed sigma: below that the models
//     already agree;
//   - then, and for DETERMINED or no redundant distance: the pair that most
//     lowers the sum of sigma_lin^2 over the determined labels, from a
//     rank-1 update of K+ (a local prediction at the best model); at a
//     nearly singular best model, where such a prediction says nothing, the
//     pair the judging models disagree on most instead.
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

// At most this many of the good models judge the range and the disagreement
// (evenly spaced in chi2 order when there are more)...
inline constexpr int disagreement_models = 200;
// ...and at least this many of the best models when fewer are good.
inline constexpr int disagreement_min_models = 10;
// A candidate row (unit weight, norm sqrt 2) with a part this large outside
// the row space removes a free motion.
inline constexpr double raises_rank_limit = 1e-6;
// Relative margin a later candidate must beat the best one by: closer gains
// are ties, and ties go to the earlier labels.
inline constexpr double tie_margin = 1e-12;
// Labels shown as improved most by a pick (besides the labels it fixes).
inline constexpr int improved_shown = 3;
// A label counts as improved when its sigma_lin falls by at least this (Å).
inline constexpr double improved_min_drop = 1e-4;
// Disagreement picks go on while the largest conditioned spread left is at
// least this many assumed sigmas.
inline constexpr double switch_spread_sigmas = 2.0;
// The measurable range holds the median and the central 80 % of a pair's
// distance over the judging models: the quantiles at 0.1 and 0.9.
inline constexpr double range_quantile = 0.1;
// Condition number of K = R^T R at the best model (largest over smallest
// non-zero eigenvalue) beyond which the best model counts as nearly
// degenerate: a first-order prediction at it says nothing, so it gives no
// vote in the linearized picks and its linear figures are withheld.
inline constexpr double near_singular_condition = 1e10;
// The linearized rule takes the median of a candidate's predicted drop over
// up to this many models (the best first, then good models of its cluster
// evenly spaced in chi2): at one model alone the prediction hangs on that
// model's own near-degeneracies...
inline constexpr int linearized_models = 10;
// ...as many as this budget of (3 N)^3 allows, N labels: ten up to about a
// hundred labels, the best model alone from two hundred on.
inline constexpr double linearized_budget = 3e8;
// NOT_CONVERGED with fewer good models than this: the search, not the
// distances, is what holds the result back.
inline constexpr int few_good_models = 5;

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

// Why the disagreement picks ended.
enum class SwitchReason {
  none,        // no disagreement pick was planned, or the picks ran out first
  spread,      // the largest conditioned spread left fell below switch_spread_sigmas sigma
  planned,     // one per cluster beyond the first, all taken
  candidates,  // no candidate left
};

struct Suggestion {
  int a = 0, b = 0;                // label indices, a < b
  int number_a = 0, number_b = 0;  // label numbers
  SuggestRule rule = SuggestRule::linearized;
  double d_best = 0.0;    // in the best model (Å)
  // Over the judging models: the median and the quantiles at 0.1 and 0.9 (Å).
  double d_median = 0.0, d_p10 = 0.0, d_p90 = 0.0;
  double expected = 0.0;  // mean over the good models (the best few when none is good) (Å)
  double spread = 0.0;    // their sd (Å)
  double sigma = 0.0;     // the uncertainty assumed for it (Å)
  // The criterion of its rule: free_motion: free motions removed (1);
  // disagreement: sd of the distance over the judging models after the
  // earlier picks (Å); linearized: the median drop in the sum of sigma_lin^2
  // over the voting models (Å^2).
  double gain = 0.0;
  // Predicted, before and after the pick, over the labels determined before
  // it (Å^2).
  double sum_sigma_lin2_before = 0.0;
  double sum_sigma_lin2_after = 0.0;
  int free_motions_after = 0;
  // The labels it fixes (sigma_lin before: inf), then the at most
  // improved_shown labels determined before whose sigma_lin it lowers most
  // (by improved_min_drop at least): label indices, before and after (Å).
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
  int judging_models = 0;    // models the range, the disagreement and the free-motion picks look at
  std::string judging_text;  // which they are, for the summary
  bool judging_fit = false;  // no degree of freedom: the judging models are those that fit (chi2 <= the limit of one)
  double judging_chi2 = 0.0;  // that limit
  bool best_arbitrary = false;  // chi2 has no degree of freedom: every consistent model fits exactly
  int disagreement_picks = 0;  // planned at most: clusters beyond the first, at least one
  int disagreement_done = 0;
  int singular_picks = 0;  // picks by disagreement because every voting model is nearly singular
  // Models whose predictions the linearized picks take the median of (the
  // best first, unless nearly singular), and those left out as nearly singular.
  int linearized_voters = 0;
  int linearized_singular = 0;
  SwitchReason switch_reason = SwitchReason::none;
  double switch_spread = 0.0;  // the largest conditioned spread left when the disagreement picks ended (Å)
  // Predicted now and after every pick, over the labels determined now (Å^2).
  double sum_sigma_lin2 = 0.0;
  double sum_sigma_lin2_final = 0.0;
  int determined_labels = 0;  // labels counted in those sums
  int left_out_labels = 0;    // labels moving in a free motion now, left out of them
  // K at the best model: largest over smallest non-zero eigenvalue, and
  // whether that is beyond near_singular_condition.
  double condition_number = 0.0;
  bool near_singular = false;
  int good_models = 0;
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

  // Counts only the labels marked (per label) in the sum, in S and in every
  // prediction from here on; sigma_lin2() still holds every label. Labels
  // that move in a free motion have no precision, and the pseudo-inverse's
  // figure for them means nothing.
  void count_only(const std::vector<char>& counted);
  bool counted(int label) const { return counted_.empty() || counted_[static_cast<std::size_t>(label)] != 0; }

  // The largest eigenvalue of K+ (1 / the smallest non-zero one of K), by
  // power iteration from a fixed start.
  double largest_pseudo_inverse_eigenvalue() const;

  double sum_sigma_lin2() const { return sum_; }  // over the counted labels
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
  Eigen::MatrixXd uncounted_zeroed(const Eigen::MatrixXd& m) const;  // rows of labels not counted set to 0

  int threads_;
  Eigen::MatrixXd kp_;  // K+
  Eigen::MatrixXd c_;   // P K+, P: the frame fixed on the fit labels
  Eigen::MatrixXd s_;   // C^T M C, M: the counted labels' rows
  Eigen::MatrixXd null_;
  Eigen::MatrixXd pn_;  // P N
  Eigen::MatrixXd e_;   // C^T M P N
  Eigen::MatrixXd f_;   // (P N)^T M P N
  Eigen::MatrixXd motions_;      // n x 6: the rigid motions of every label
  Eigen::MatrixXd frame_solve_;  // 6 x n: w(x) = frame_solve x, the motion that best fits the fit labels
  std::vector<double> per_label_;
  std::vector<char> counted_;  // empty: every label
  double sum_ = 0.0;
};

// The design state of the rows `rows` (pair indices, weights per row) at
// the configuration xyz, K+ kept to `rank` directions. A rigid network
// (rank 3 N - 6) takes K = R^T R with its six rigid motions added; anything
// else, or a K too close to singular, takes the pivoted QR of R.
DesignState design_at(const Network& net, const std::vector<int>& rows, const std::vector<double>& weights,
                      const std::vector<double>& xyz, int rank, const std::vector<int>& fit, int threads);


}  // namespace quorlance::report
