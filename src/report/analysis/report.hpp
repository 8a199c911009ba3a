// The report on an ensemble: how well each model fits its distances, whether
// the network can fix the labels at all, which distances nothing else checks,
// how the models cluster, how precise each label is, which mirror image the
// known labels choose, and a verdict with what to do next.
//
// make_report() is a pure function of the network, the ensembles and the
// options: no file is touched, and the result is the same whatever the
// number of threads. Every table is public here so that other front ends
// (writers, viewers, bindings) can take what they need.
//
// Conventions: model numbers are 1-based over the pooled ensembles, in the
// order given; label and pair indices are 0-based positions in the network's
// tables. A value that does not exist (a p-value without degrees of freedom,
// a known-coordinate distance between unknown labels) is NaN.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "report/analysis/hand_tally.hpp"
#include "report/analysis/searched.hpp"
#include "report/readers/ensemble_file.hpp"
#include "report/readers/network_input.hpp"

namespace quorlance::report {

// A hard distance enters the rigidity matrix as this uncertainty (Å): a stiff
// constraint rather than an infinite weight.
inline constexpr double hard_sigma = 0.01;
// Relative size below which a singular value of the rigidity matrix is zero.
inline constexpr double rank_tolerance = 1e-9;
// A measured pair with leverage at least this is checked by no other distance.
inline constexpr double unchecked_leverage = 1.0 - 1e-6;
// A hand counts as decided when the better one fits the known points by this much (Å).
inline constexpr double hand_margin_limit = 0.5;
// Points are in one plane when their smallest singular value (centred) is
// below this fraction of the largest.
inline constexpr double planarity_limit = 0.05;
// Cutoffs (Å) of the convergence profile; the halves agree when one up to
// profile_agreement_limit passes.
inline constexpr std::array<double, 7> profile_cutoffs = {2.0, 3.0, 5.0, 7.5, 10.0, 15.0, 20.0};
inline constexpr double profile_agreement_limit = 10.0;
// A first cluster smaller than this is not converged.
inline constexpr int min_first_cluster = 10;

// An attachment atom of the user's structure for one label.
struct Anchor {
  int label;  // label index
  double x, y, z;
};

struct Options {
  double cutoff = 5.0;  // clustering cutoff on the RMSD over the fit labels (Å)
  double alpha = 0.05;  // a model is good when its p-value is at least alpha
  double dchi2 = 4.0;   // an alternative cluster is within this of the first one's chi2
  double reach = 20.0;  // a label farther than this from its anchor is flagged (Å)
  std::vector<Anchor> anchors;
  int threads = 0;  // 0: one per hardware thread
  // How the ensembles were made, for the next command the advice names.
  std::string control = "CONTROL";  // the control file as the user gave it
  int replicas = 0;                 // > 0: the ensembles are the replicas of the seeds seed ..
  long long seed = 1566;
};

enum class PairKind { measured, hard, self };
enum class PairStatus { ok, hard, self, unchecked, violated, known_mismatch };
enum class Verdict { underdetermined, no_fit, not_converged, ambiguous, determined };
enum class Hand { plain, mirror };
// What fixes the frame of the placed models.
enum class Frame { file, known_labels, anchors };

const char* name(PairKind kind);
const char* name(PairStatus status);
const char* name(Verdict verdict);
const char* name(Hand hand);
const char* name(Frame frame);

struct NetworkFacts {
  int labels = 0, known = 0, fit = 0;
  int pairs = 0, measured = 0, hard = 0, self = 0, appended = 0;
  int distinct = 0;       // distinct label pairs, self pairs left out
  int distinct_hard = 0;  // distinct label pairs among the hard ones
  int rank = 0;           // rank of the rigidity matrix at a pseudo-random configuration
  int free_motions = 0;   // 3 N - 6 - rank
  int dof = 0;            // degrees of freedom of chi2 (may be zero or negative)
  bool fluctuation = false;
};

struct ModelRow {
  int model = 0;       // 1-based over the pooled ensembles
  int file = 0;        // index of its ensemble
  int file_model = 0;  // 1-based within its ensemble
  double chi2 = 0.0;   // sum of z^2 over the measured pairs
  int n = 0;           // measured pairs
  double p = 0.0;      // Q(dof/2, chi2/2); NaN without degrees of freedom
  bool good = false;   // p >= alpha
  double rms_dev = 0.0;  // rms of d - d0 over the measured pairs (Å)
  int worst_pair = -1;   // pair index of the largest |z| (first on ties); -1 without measured pairs
  double worst_z = 0.0;
  double max_hard_dev = 0.0;  // largest |d - d0| of a hard pair (Å); NaN without hard pairs
  int cluster = 0;            // rank of its cluster (1 = first), 0 when not clustered
  double rmsd_best = 0.0;     // RMSD over the fit labels to the best model, reflection allowed (Å)
  // Proper superposition on the known labels / anchors, plain and mirrored (Å); NaN below 3 points.
  double known_rmsd = 0.0, known_rmsd_mirror = 0.0;
  double anchor_rmsd = 0.0, anchor_rmsd_mirror = 0.0;
  double rmsd_front = 0.0;  // RMSD over the fit labels to the best model of the cluster shown first (Å)
  int hand_vote = -1;       // the hand its fit to the deciding points chooses: -1 none, 0 plain, 1 mirror
};

struct PairRow {
  int number_a = 0, number_b = 0, a = 0, b = 0;
  double distance = 0.0, sigma = 0.0;  // as listed (Å)
  PairKind kind = PairKind::measured;
  bool appended = false;
  double known_distance = 0.0;   // from the given coordinates when both labels are known, else NaN
  double known_dev_sigma = 0.0;  // (known_distance - distance) / sigma for a measured pair, else NaN
  double d_best = 0.0;           // in the best model (Å)
  double z_best = 0.0;           // (d_best - distance) / sigma; NaN unless measured
  double leverage = 0.0;         // diagonal of R K+ R^T at the best model; NaN for self pairs
  double mde = 0.0;              // minimal detectable error 3 sigma / sqrt(1 - h) (Å); NaN unless measured
  double studentized = 0.0;      // (distance - d_best) / (sigma sqrt(1 - h)); NaN unless measured
  double mean = 0.0, sd = 0.0;            // over all models (sd divides by the count)
  double mean_good = 0.0, sd_good = 0.0;  // over the good models; NaN without any
  double within_1s = 0.0, within_2s = 0.0;  // fraction of all models with |d - d0| <= k sigma; NaN unless measured
  double median_abs_z = 0.0;                // over all models; NaN unless measured
  double max_dev = 0.0;                     // largest |d - d0| over all models (Å)
  PairStatus status = PairStatus::ok;
};

struct ClusterRow {
  int rank = 0;              // 1 = the first (most populated) cluster
  std::vector<int> members;  // model indices (0-based), ascending
  int best = 0;              // model index of the lowest chi2 (lower index on ties)
  double chi2_min = 0.0, p = 0.0;
  int medoid = 0;             // model index of the least sum of RMSDs to the members
  double precision = 0.0;     // mean RMSD of the other members to the medoid (Å); 0 for one model
  bool alternative = false;   // p >= alpha and chi2_min <= first cluster's + dchi2
  // The three labels that differ most from the first cluster: label indices
  // by the rms change of their distances to all other labels, medoid
  // against medoid, and that change (Å).
  std::vector<int> differing_labels;
  std::vector<double> differing_by;
  int odd = 0, even = 0;              // members in the first / second half (odd / even models or ensembles)
  Hand hand = Hand::plain;            // the hand its placed model is written in
  bool hand_decided = false;
  double hand_margin = 0.0;          // mean |plain - mirror| fit of the members on the deciding points (Å)
  // Per label index, the rms distance to the members' mean after
  // superposition on the fit labels (Å); for placed clusters only.
  std::vector<double> label_spread;
};

struct ProfileRow {
  double cutoff = 0.0;
  int clusters = 0;          // all clusters, singletons included
  int clustered_models = 0;  // models in clusters of at least two
  double population = 0.0;   // clustered_models / models clustered
  double chi2 = 0.0;         // Pearson chi2 of clusters (>= 2 models) x halves
  int dof = 0;
  double p = 0.0;            // NaN when a half has no clustered model
  double cramers_v = 0.0;    // NaN when a half has no clustered model
  bool pass = false;         // population > 80 % and (p > 0.05 or V < 0.1)
};

struct LabelRow {
  int index = 0, number = 0;
  bool known = false, fit = false;
  int partners = 0;             // distinct partner labels (self pairs left out)
  double spread_all = 0.0;      // over all models (Å)
  double spread_cluster = 0.0;  // within the first cluster (Å)
  std::array<double, 3> axes{};  // principal half-axes (sd) within the first cluster, largest first (Å)
  double sigma_lin = 0.0;       // linearized precision, frame fixed on the fit labels (Å); inf when flexible
  double sigma_firm = 0.0;      // the same without the soft directions (precision.hpp); inf when flexible
  double spread_good = 0.0;     // rms distance of the good models to the placed model (Å); NaN without good models
  double precision = 0.0;       // the label's precision by the verdict (precision.hpp); NaN where there is none
  bool flexible = false;        // moves in a free internal motion of the network
  double anchor_distance = 0.0;  // placed first-cluster model to its anchor (Å); NaN without one
  bool beyond_reach = false;
};

// The mirror-image question against one set of points of the user's frame.
struct HandCheck {
  int points = 0;            // labels with coordinates in the set
  double planarity = 0.0;    // smallest / largest singular value of the centred points
  bool decidable = false;    // at least 4 points not in one plane
  double plain_rmsd = 0.0;   // mean over the first cluster (Å)
  double mirror_rmsd = 0.0;
  double margin = 0.0;       // |plain - mirror|
  bool decided = false;      // decidable and margin above hand_margin_limit
  Hand hand = Hand::plain;   // the better one when decided
};

struct PlacedModel {
  int cluster = 0;  // rank
  int model = 0;    // model index
  Hand hand = Hand::plain;
  std::vector<double> xyz;     // per label, in the chosen frame
  std::vector<double> bfactor;  // the label's precision, capped at 99.99; 0 where there is none
};

// A measured pair that the best models miss, for the NO_FIT advice.
struct SuspectPair {
  int pair = 0;        // pair index
  double share = 0.0;  // its part of the best models' chi2
  double z = 0.0;      // rms z over the best models
  double drop = 0.0;   // what leaving it out lowers their mean chi2 by: mean z^2 / (1 - leverage at the best model)
};

// Why no model fits: the pairs whose removal lowers the best models' chi2
// most, named while they stand out (|z| > 3) and until the chi2 left is
// within its limit; when it is not even then, the search is at fault.
struct FitEvidence {
  int models = 0;             // the best models counted (lowest chi2)
  double chi2 = 0.0;          // their mean chi2
  std::vector<SuspectPair> named;
  double chi2_left = 0.0;     // their mean chi2 without the named pairs
  int dof_left = 0;
  double limit_left = 0.0;    // the chi2 limit for dof_left
  bool search_at_fault = false;
};

// The other clusters against the first one.
struct Alternatives {
  int fitting = 0;       // other clusters whose best model is good
  int alternatives = 0;  // of them, within dchi2 of the first cluster's chi2 (or below)
  int best_rank = 0;     // rank of the cluster with the lowest chi2_min among the good ones (0: none)
  bool front_better = false;  // that cluster fits clearly better (by more than dchi2) and is shown first
};

struct Timings {
  double statistics = 0.0, rmsd = 0.0, rank = 0.0, pseudo_inverse = 0.0, clusters = 0.0, labels = 0.0, total = 0.0;
  double soft_directions = 0.0;  // within pseudo_inverse
};

struct Report {
  NetworkFacts network;
  Options options;
  double chi2_limit = 0.0;  // chi2 at which p = alpha; NaN without degrees of freedom

  std::vector<ModelRow> models;
  int best_model = 0;  // model index of the lowest chi2 (lower index on ties)
  int good_models = 0;

  std::vector<PairRow> pairs;  // table order

  bool clustered_good = false;  // the clusters hold the good models (else all models)
  std::vector<ClusterRow> clusters;
  std::vector<ProfileRow> profile;
  bool halves_agree = false;
  // The halves are the odd and even ensembles (more than one pooled), else
  // the odd and even model numbers.
  bool halves_by_ensemble = false;

  // Best determined first (by precision, then sigma_lin, then the spread in
  // the first cluster); in file order where there is no precision.
  std::vector<LabelRow> labels;

  HandCheck known_hand;
  HandCheck anchor_hand;
  bool anchors_given = false;
  Frame frame = Frame::file;
  Hand hand = Hand::plain;  // the report's hand: by the tally of the models' votes
  bool hand_decided = false;
  HandTally hand_tally;
  // The best model of the first cluster and of every other cluster of at
  // least two models (at most 100 in all), in rank order.
  std::vector<PlacedModel> placed;
  // The cluster shown first (index into clusters): the first one, unless
  // another good cluster fits clearly better (its chi2_min lower by more
  // than dchi2). Its best model leads `placed`, the page and the summary.
  int front = 0;
  Alternatives alternatives;
  // Superposition passes of the label spreads (the most any took), and
  // whether every one of them converged.
  int spread_passes = 0;
  bool spreads_converged = true;
  // The soft directions at the best model (precision.hpp): their linear
  // sigma, largest first, against the network's extent.
  std::vector<double> soft_sigma;
  double extent = 0.0;

  Verdict verdict = Verdict::determined;
  std::string advice;                  // one sentence: what to do
  std::vector<int> missed_pairs;       // NO_FIT: pairs most models miss, largest median |z| first
  FitEvidence fit_evidence;            // NO_FIT: the pairs whose removal helps most
  std::string next_command;            // NOT_CONVERGED: the commands that make more models
  std::vector<int> deciding_pairs;     // AMBIGUOUS: measured pairs that tell the first cluster from the alternative
  std::vector<int> unchecked_pairs;
  std::vector<int> flexible_labels;

  // Enough to rebuild the weighted rigidity matrix of the leverages
  // (rigidity.hpp): rigidity_matrix(net, rigidity_rows, best_xyz.data(),
  // rigidity_weights(net, rigidity_rows, hard_sigma)), and from it K+.
  std::vector<double> best_xyz;    // the best model, label by label
  std::vector<int> rigidity_rows;  // pair indices of its rows: every pair but the self pairs

  // What the models of a searched ensemble stand for (searched.hpp).
  Searched searched;

  Timings timings;
};

// The whole report. Throws std::invalid_argument when an ensemble does not
// match the network (the readers check this already) or there is none.
Report make_report(const Network& net, const std::vector<Ensemble>& ensembles, const Options& options);

}  // namespace quorlance::report
