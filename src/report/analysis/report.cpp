/*
 * Builds the whole report from a network and its ensembles: fit statistics per model and pair,
 * clusters, hand and frame, label and pair tables, and finally a verdict with its advice. The
 * shared inputs are gathered once in a setup that later steps only read, while their results
 * accumulate in one report object, so the steps depend on their order. The rank decomposition and
 * the pseudo-inverse can run on threads of their own beside the main sequence. The rank must be
 * known before any p-value, the p-values before clustering, and the verdict before the final
 * precision.
 */
#include "report/analysis/report.hpp"

#include <Eigen/Dense>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <future>
#include <limits>
#include <numeric>
#include <set>
#include <stdexcept>
#include <utility>

#include "report/analysis/advice.hpp"
#include "report/analysis/alternatives.hpp"
#include "report/analysis/clustering.hpp"
#include "report/analysis/geometry.hpp"
#include "report/analysis/hand_tally.hpp"
#include "report/analysis/parallel.hpp"
#include "report/analysis/precision.hpp"
#include "report/analysis/rigidity.hpp"
#include "report/analysis/spread.hpp"
#include "report/analysis/statistics.hpp"
#include "report/analysis/words.hpp"

namespace quorlance::report {

const char* name(PairKind kind) {
  switch (kind) {
    case PairKind::measured: return "measured";
    case PairKind::hard: return "hard";
    case PairKind::self: return "self";
  }
  // Reached only by a value outside the enumerators. Leaving out a default case lets the compiler
  // warn when a new kind has no name here.
  return "";
}

const char* name(PairStatus status) {
  switch (status) {
    case PairStatus::ok: return "ok";
    case PairStatus::hard: return "hard";
    case PairStatus::self: return "self";
    case PairStatus::unchecked: return "unchecked";
    case PairStatus::violated: return "violated";
    case PairStatus::known_mismatch: return "known-mismatch";
  }
  return "";
}

const char* name(Verdict verdict) {
  switch (verdict) {
    case Verdict::underdetermined: return "UNDERDETERMINED";
    case Verdict::no_fit: return "NO_FIT";
    case Verdict::not_converged: return "NOT_CONVERGED";
    case Verdict::ambiguous: return "AMBIGUOUS";
    case Verdict::determined: return "DETERMINED";
  }
  return "";
}

const char* name(Hand hand) { return hand == Hand::plain ? "plain" : "mirror"; }

const char* name(Frame frame) {
  switch (frame) {
    case Frame::file: return "file";
    case Frame::known_labels: return "known-labels";
    case Frame::anchors: return "anchors";
  }
  return "";
}

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr int max_placed = 100;
constexpr double max_bfactor = 99.99;

using Clock = std::chrono::steady_clock;
double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

double distance(const double* xyz, int a, int b) {
  const double dx = xyz[3 * a] - xyz[3 * b];
  const double dy = xyz[3 * a + 1] - xyz[3 * b + 1];
  const double dz = xyz[3 * a + 2] - xyz[3 * b + 2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

std::size_t at(int i) { return static_cast<std::size_t>(i); }

// Everything the steps share, set up once.
struct Setup {
  const Network& net;
  // Not owned: prepare takes these pointers from the ensembles, which have to outlive the setup.
  std::vector<const double*> models;
  int n_models = 0, n_labels = 0;
  std::vector<PairKind> kind;
  // Label indices in increasing order. When the network marks fewer than three labels for the fit,
  // the fit list holds all of them.
  std::vector<int> fit, known;
  std::vector<int> distinct_rows;  // first pair of every distinct label pair
  std::vector<int> rigidity_rows;  // every pair but the self pairs
  // Runs parallel to rigidity_rows: entry i belongs to the pair rigidity_rows[i], not to pair i.
  std::vector<double> rigidity_weights;
  std::vector<double> known_xyz;  // label-indexed, zero where unknown
  std::vector<double> anchor_xyz;
  // Sorted and without repeats, so its size is the number of distinct anchored labels.
  std::vector<int> anchor_points;
};

// What the pseudo-inverse gives, computed on its own thread.
struct InverseResult {
  std::vector<double> leverage;  // per pair; NaN for self pairs
  std::vector<double> sigma_lin;
  // Equal to sigma_lin when no direction is soft.
  std::vector<double> sigma_firm;  // without the soft directions
  std::vector<double> soft_sigma;
  double extent = 0.0;
  double soft_seconds = 0.0;
  std::vector<bool> flexible;
};

// Evaluates the factored inverse at the best model. The order matters because G is changed in
// place: leverages and the linearized precision are read from the full G, then the soft directions
// are removed and the firm precision is taken from what remains. The caller's factor is left in
// that reduced state.
InverseResult pseudo_inverse(const Setup& s, const double* best, int rank, int free_motions,
                             RigidityInverse& inverse) {
  // Must come first, since everything below reads G, and the factorization was made without
  // knowing the rank.
  inverse.truncate(rank);
  InverseResult out;
  out.leverage.assign(s.net.pairs.size(), nan);
  for (std::size_t i = 0; i < s.rigidity_rows.size(); ++i) {
    const int p = s.rigidity_rows[i];
    const Pair& pair = s.net.pairs[at(p)];
    const double d[3] = {best[3 * pair.a] - best[3 * pair.b], best[3 * pair.a + 1] - best[3 * pair.b + 1],
                         best[3 * pair.a + 2] - best[3 * pair.b + 2]};
    const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (!(len > 0.0)) {
      // Two labels at the same spot have no direction between them; zero avoids dividing by a zero
      // length. The negated test also catches a NaN length.
      out.leverage[at(p)] = 0.0;
      continue;
    }
    const Vec3 u{d[0] / len, d[1] / len, d[2] / len};
    out.leverage[at(p)] = leverage(inverse.g(), pair.a, pair.b, u, s.rigidity_weights[i]);
  }
  out.sigma_lin = frame_fixed_precision(inverse.g(), best, s.n_labels, s.fit);
  const auto t = Clock::now();
  out.extent = network_extent(best, s.n_labels);
  // The limit is the size of the best model itself: an uncertainty larger than the whole network
  // counts as soft.
  const SoftDirections soft = soft_directions(inverse.g(), out.extent);
  out.soft_sigma = soft.sigma;
  if (soft.sigma.empty()) {
    out.sigma_firm = out.sigma_lin;
  } else {
    remove_directions(inverse.g_to_change(), soft);
    out.sigma_firm = frame_fixed_precision(inverse.g(), best, s.n_labels, s.fit);
  }
  out.soft_seconds = seconds_since(t);
  if (free_motions > 0) {
    out.flexible = flexible_labels(inverse.null_space(), best, s.n_labels);
  } else {
    out.flexible.assign(at(s.n_labels), false);
  }
  return out;
}

Spread spread_of(const Setup& s, const std::vector<int>& members, int reference, int threads, bool with_axes) {
  // The qualified name reaches the function outside this unnamed namespace; an unqualified call
  // would find this wrapper first, whose arguments differ.
  return quorlance::report::spread_of(s.models, s.n_labels, s.fit, members, reference, threads, with_axes);
}

void count_passes(Report& r, const Spread& spread) {
  r.spread_passes = std::max(r.spread_passes, spread.passes);
  // One spread that did not converge keeps the flag false for the whole report, while the pass
  // count keeps the largest value seen.
  r.spreads_converged = r.spreads_converged && spread.converged;
}

// Needs at least one member. The comparison is strict, so among equal chi-square values the member
// listed first wins.
int lowest_chi2(const std::vector<ModelRow>& models, const std::vector<int>& members) {
  int best = members.front();
  for (int m : members) {
    if (models[at(m)].chi2 < models[at(best)].chi2) best = m;
  }
  return best;
}

using words::english_list;
using words::fixed;

std::string list_labels(const Network& net, const std::vector<int>& labels, std::size_t limit) {
  std::vector<std::string> names;
  for (int l : labels) names.push_back(std::to_string(net.labels[at(l)].number));
  return english_list(names, limit);
}

// Checks the ensembles against the network, numbers the models across files, sorts the pairs into
// kinds and collects the label lists. It also fills the model rows and the network facts of the
// report, except those that depend on the rank.
Setup prepare(const Network& net, const std::vector<Ensemble>& ensembles, const Options& options, Report& r) {
  if (ensembles.empty()) throw std::invalid_argument("no ensemble to report on");
  // The initializers follow the field order of Setup, and the reference to the network has to be
  // bound here; a field inserted in the middle of the struct shifts the ones after it.
  Setup s{net, {}, 0, 0, {}, {}, {}, {}, {}, {}, {}, {}, {}};
  s.n_labels = static_cast<int>(net.labels.size());
  for (std::size_t f = 0; f < ensembles.size(); ++f) {
    const Ensemble& e = ensembles[f];
    if (e.n_labels != s.n_labels || e.n_models <= 0 ||
        e.xyz.size() != static_cast<std::size_t>(e.n_models) * e.n_labels * 3) {
      throw std::invalid_argument("ensemble " + e.path + " does not match the network");
    }
    for (int m = 0; m < e.n_models; ++m) {
      s.models.push_back(e.model(m));
      ModelRow row;
      // Numbers run on across the files: with 10 models in the first ensemble, the third model of
      // the second gets number 13, file 1 and file_model 3. The row for number 13 sits at index
      // 12.
      row.model = static_cast<int>(s.models.size());
      row.file = static_cast<int>(f);
      row.file_model = m + 1;
      r.models.push_back(row);
    }
  }
  s.n_models = static_cast<int>(s.models.size());

  NetworkFacts& f = r.network;
  f.labels = s.n_labels;
  f.fluctuation = net.fluctuation;
  s.known_xyz.assign(at(3 * s.n_labels), 0.0);
  for (int l = 0; l < s.n_labels; ++l) {
    const Label& label = net.labels[at(l)];
    if (label.fit) s.fit.push_back(l);
    if (label.known) {
      s.known.push_back(l);
      s.known_xyz[at(3 * l)] = label.x;
      s.known_xyz[at(3 * l + 1)] = label.y;
      s.known_xyz[at(3 * l + 2)] = label.z;
    }
  }
  // Fewer than three fit labels fix no superposition; the readers refuse
  // such a network, other callers get all labels.
  if (s.fit.size() < 3) {
    // Both the old entries and the new ones are overwritten by the count from 0, so no label
    // appears twice.
    s.fit.resize(at(s.n_labels));
    std::iota(s.fit.begin(), s.fit.end(), 0);
  }
  f.known = static_cast<int>(s.known.size());
  f.fit = static_cast<int>(s.fit.size());
  f.pairs = static_cast<int>(net.pairs.size());

  std::set<std::pair<int, int>> seen, seen_hard;
  for (std::size_t p = 0; p < net.pairs.size(); ++p) {
    const Pair& pair = net.pairs[p];
    // A pair counts as measured only with a positive sigma, which is why later steps may divide by
    // sigma once they have checked the kind.
    const PairKind k = pair.a == pair.b ? PairKind::self : pair.sigma > 0.0 ? PairKind::measured : PairKind::hard;
    s.kind.push_back(k);
    if (pair.appended) ++f.appended;
    if (k == PairKind::self) {
      ++f.self;
      // The distance from a label to itself is zero in any model, so such a pair enters neither
      // the distinct counts nor the rigidity rows.
      continue;
    }
    (k == PairKind::measured ? f.measured : f.hard) += 1;
    // Ordering the two ends makes 5-2 and 2-5 the same key. A repeated pair still counts as
    // measured or hard, but adds one entry to the distinct rows, which the rank is computed from.
    const auto key = std::minmax(pair.a, pair.b);
    if (seen.insert(key).second) s.distinct_rows.push_back(static_cast<int>(p));
    if (k == PairKind::hard) seen_hard.insert(key);
    s.rigidity_rows.push_back(static_cast<int>(p));
  }
  s.rigidity_weights = rigidity_weights(net, s.rigidity_rows, hard_sigma);
  f.distinct = static_cast<int>(seen.size());
  f.distinct_hard = static_cast<int>(seen_hard.size());

  s.anchor_xyz.assign(at(3 * s.n_labels), 0.0);
  for (const Anchor& a : options.anchors) {
    // Tested before the index is used to write into the coordinate array.
    if (a.label < 0 || a.label >= s.n_labels) throw std::invalid_argument("an anchor names no label of the network");
    s.anchor_points.push_back(a.label);
    s.anchor_xyz[at(3 * a.label)] = a.x;
    s.anchor_xyz[at(3 * a.label + 1)] = a.y;
    s.anchor_xyz[at(3 * a.label + 2)] = a.z;
  }
  std::sort(s.anchor_points.begin(), s.anchor_points.end());
  // A label anchored twice counts once towards the three points a superposition needs, with the
  // coordinates given last.
  s.anchor_points.erase(std::unique(s.anchor_points.begin(), s.anchor_points.end()), s.anchor_points.end());
  return s;
}

// Sums the squared deviations of the measured pairs for each model. Every thread writes only the
// row of its own model, and the best model is picked afterwards in a plain loop, so the choice
// does not depend on thread timing.
void model_statistics(const Setup& s, Report& r, int threads) {
  const bool any_hard = r.network.hard > 0;
  parallel_for(s.n_models, threads, [&](int m) {
    const double* xyz = s.models[at(m)];
    ModelRow& row = r.models[at(m)];
    // Starting the worst at -1 lets the first measured pair be recorded even when its deviation is
    // exactly zero. The hard deviation stays NaN in a network without hard pairs, to tell that
    // apart from a perfect 0.
    double chi2 = 0.0, dev2 = 0.0, worst = -1.0, hard = any_hard ? 0.0 : nan;
    int n = 0;
    for (std::size_t p = 0; p < s.net.pairs.size(); ++p) {
      const Pair& pair = s.net.pairs[p];
      if (s.kind[p] == PairKind::self) continue;
      const double dev = distance(xyz, pair.a, pair.b) - pair.distance;
      if (s.kind[p] == PairKind::hard) {
        hard = std::max(hard, std::fabs(dev));
        // Hard pairs have no positive sigma to divide by, so they report their largest deviation
        // and stay out of chi-square.
        continue;
      }
      // A distance of 50 with sigma 2 that is 53 in the model gives z = 1.5 and adds 2.25 to
      // chi-square.
      const double z = dev / pair.sigma;
      chi2 += z * z;
      dev2 += dev * dev;
      ++n;
      if (std::fabs(z) > worst) {
        worst = std::fabs(z);
        row.worst_pair = static_cast<int>(p);
        row.worst_z = z;
      }
    }
    row.chi2 = chi2;
    row.n = n;
    row.rms_dev = n > 0 ? std::sqrt(dev2 / n) : 0.0;
    row.max_hard_dev = hard;
  }, 8);
  int best = 0;
  for (int m = 1; m < s.n_models; ++m) {
    // On a tie the model with the lower number stays best.
    if (r.models[at(m)].chi2 < r.models[at(best)].chi2) best = m;
  }
  r.best_model = best;
}

void p_values(Report& r) {
  const int dof = r.network.dof;
  r.chi2_limit = chi2_limit(r.options.alpha, dof);
  r.good_models = 0;
  for (ModelRow& m : r.models) {
    m.p = chi2_p_value(m.chi2, dof);
    // Without degrees of freedom no model can be good, whatever its p-value. The flag set here
    // steers the clustering, the good-only averages, the hand votes and the verdict.
    m.good = dof > 0 && m.p >= r.options.alpha;
    if (m.good) ++r.good_models;
  }
}

// Fills one row per pair, in the order of the network's pairs. It reads the good flags, so the
// p-values must be set before it runs.
void pair_statistics(const Setup& s, Report& r, int threads) {
  const double* best = s.models[at(r.best_model)];
  r.pairs.resize(s.net.pairs.size());
  parallel_for(static_cast<int>(s.net.pairs.size()), threads, [&](int p) {
    const Pair& pair = s.net.pairs[at(p)];
    PairRow& row = r.pairs[at(p)];
    row.number_a = pair.number_a;
    row.number_b = pair.number_b;
    row.a = pair.a;
    row.b = pair.b;
    row.distance = pair.distance;
    row.sigma = pair.sigma;
    row.kind = s.kind[at(p)];
    row.appended = pair.appended;
    const bool measured = row.kind == PairKind::measured;
    const Label& la = s.net.labels[at(pair.a)];
    const Label& lb = s.net.labels[at(pair.b)];
    // NaN unless both ends have known coordinates; the comparison in pair_status is then false and
    // reports no mismatch.
    row.known_distance = la.known && lb.known ? distance(s.known_xyz.data(), pair.a, pair.b) : nan;
    row.known_dev_sigma = measured && la.known && lb.known ? (row.known_distance - pair.distance) / pair.sigma : nan;
    row.d_best = distance(best, pair.a, pair.b);
    row.z_best = measured ? (row.d_best - pair.distance) / pair.sigma : nan;

    // The distances of this pair in all models are computed once and reused for the means, the
    // deviations and the median.
    std::vector<double> d(at(s.n_models));
    for (int m = 0; m < s.n_models; ++m) d[at(m)] = distance(s.models[at(m)], pair.a, pair.b);
    auto mean_sd = [&](bool good_only, double& mean, double& sd) {
      double sum = 0.0;
      int count = 0;
      for (int m = 0; m < s.n_models; ++m) {
        if (good_only && !r.models[at(m)].good) continue;
        sum += d[at(m)];
        ++count;
      }
      if (count == 0) {
        // No model passes the filter when none is good; NaN marks that instead of dividing by
        // zero.
        mean = sd = nan;
        return;
      }
      mean = sum / count;
      double sq = 0.0;
      for (int m = 0; m < s.n_models; ++m) {
        if (good_only && !r.models[at(m)].good) continue;
        sq += (d[at(m)] - mean) * (d[at(m)] - mean);
      }
      // Divides by the count, not by one less, so a single model gives 0 rather than NaN.
      sd = std::sqrt(sq / count);
    };
    mean_sd(false, row.mean, row.sd);
    mean_sd(true, row.mean_good, row.sd_good);
    row.max_dev = 0.0;
    // Has to run before the loop below overwrites the distances with |z|.
    for (double v : d) row.max_dev = std::max(row.max_dev, std::fabs(v - pair.distance));
    if (!measured) {
      row.within_1s = row.within_2s = row.median_abs_z = nan;
      return;
    }
    int w1 = 0, w2 = 0;
    for (double& v : d) {
      const double dev = std::fabs(v - pair.distance);
      if (dev <= pair.sigma) ++w1;
      if (dev <= 2.0 * pair.sigma) ++w2;
      // With distance 50 and sigma 2, a model at 53 is outside one sigma, inside two, and leaves
      // 1.5 here.
      v = dev / pair.sigma;  // from here on d holds |z|
    }
    row.within_1s = static_cast<double>(w1) / s.n_models;
    row.within_2s = static_cast<double>(w2) / s.n_models;
    const std::size_t half = d.size() / 2;
    // Puts the upper middle value in place with nothing larger before it, without a full sort. For
    // 0.2, 0.5, 1.0 and 3.0 it places 1.0, the largest value before it is 0.5, and the median
    // becomes 0.75.
    std::nth_element(d.begin(), d.begin() + static_cast<std::ptrdiff_t>(half), d.end());
    double median = d[half];
    if (d.size() % 2 == 0) median = 0.5 * (median + *std::max_element(d.begin(), d.begin() + static_cast<std::ptrdiff_t>(half)));
    row.median_abs_z = median;
  }, 4);
}

// Copies the distances of the chosen models into a full square matrix. Rows and columns are
// positions in `set`, not model indices, and callers must map them back. Each thread fills whole
// rows of its own.
DistanceSquare distances_of(const RmsdTriangle& tri, const std::vector<int>& set, int threads) {
  DistanceSquare d;
  d.n = static_cast<int>(set.size());
  d.d.assign(at(d.n) * at(d.n), 0.0f);
  parallel_for(d.n, threads, [&](int i) {
    for (int j = 0; j < d.n; ++j) d.d[at(i) * at(d.n) + at(j)] = tri(set[at(i)], set[at(j)]);
  }, 16);
  return d;
}

// 0 for the first half, 1 for the second: odd and even model numbers (index
// 0 is model 1), or odd and even ensembles when several are pooled.
int half_of(const Report& r, int m) {
  return r.halves_by_ensemble ? r.models[at(m)].file % 2 : m % 2;
}

void cluster_models(const Setup& s, Report& r, const RmsdTriangle& tri, int threads) {
  std::vector<int> set;
  r.clustered_good = r.good_models >= 2;
  for (int m = 0; m < s.n_models; ++m) {
    // With fewer than two good models there is nothing to cluster among them, so every model takes
    // part.
    if (!r.clustered_good || r.models[at(m)].good) set.push_back(m);
  }
  const DistanceSquare d = distances_of(tri, set, threads);

  // The convergence profile: the same clustering at fixed cutoffs, with the
  // models split in two halves: by the parity of their number in one
  // ensemble, by the parity of their ensemble when several are pooled
  // (independent replicas are the stronger test).
  for (double cutoff : profile_cutoffs) {
    ProfileRow row;
    row.cutoff = cutoff;
    const auto found = greedy_clusters(d, cutoff);
    row.clusters = static_cast<int>(found.size());
    std::vector<std::array<int, 2>> table;
    for (const auto& c : found) {
      // A cluster of one says nothing about whether the halves agree, so it enters neither the
      // table nor the population.
      if (c.size() < 2) continue;
      std::array<int, 2> halves{0, 0};
      // Cluster entries are positions in `set`; the half depends on the model index behind them.
      for (int k : c) ++halves[at(half_of(r, set[at(k)]))];
      table.push_back(halves);
      row.clustered_models += static_cast<int>(c.size());
    }
    row.population = set.empty() ? 0.0 : static_cast<double>(row.clustered_models) / static_cast<double>(set.size());
    const Independence test = pearson_two_columns(table);
    row.chi2 = test.chi2;
    row.dof = test.dof;
    row.p = test.p;
    row.cramers_v = test.cramers_v;
    // More than 80% of the models must share a cluster, and the halves must be spread alike:
    // either the test finds no significant difference or the association is weak. With 85 of 100
    // models clustered and p = 0.01, a Cramér's V of 0.05 still passes.
    row.pass = row.population > 0.8 && (row.p > 0.05 || row.cramers_v < 0.1);
    // One passing cutoff is enough, but a pass above the agreement limit does not count: at a
    // loose cutoff different halves merge easily.
    if (row.pass && cutoff <= profile_agreement_limit) r.halves_agree = true;
    r.profile.push_back(row);
  }

  for (const auto& c : greedy_clusters(d, r.options.cutoff)) {
    ClusterRow row;
    for (int k : c) row.members.push_back(set[at(k)]);
    row.best = lowest_chi2(r.models, row.members);
    row.chi2_min = r.models[at(row.best)].chi2;
    row.p = r.models[at(row.best)].p;
    double least = inf;
    for (std::size_t i = 0; i < c.size(); ++i) {
      // The medoid is the member with the least summed distance to the others. For distances AB 1,
      // AC 2 and BC 3 the sums are 3, 4 and 5, so A is chosen and the precision is 3 / 2 = 1.5.
      double sum = 0.0;
      for (int k : c) sum += d(c[i], k);
      if (sum < least) {
        least = sum;
        row.medoid = row.members[i];
      }
    }
    if (c.size() > 1) {
      double sum = 0.0;
      for (int m : row.members) sum += tri(m, row.medoid);
      // The sum includes the medoid's zero distance to itself, so the mean is over the other
      // members. A single model skips this branch.
      row.precision = sum / static_cast<double>(c.size() - 1);
    }
    // Half 0 goes to the odd count because index 0 is model number 1.
    for (int m : row.members) ++(half_of(r, m) == 0 ? row.odd : row.even);
    r.clusters.push_back(std::move(row));
  }
  std::stable_sort(r.clusters.begin(), r.clusters.end(), [&r](const ClusterRow& a, const ClusterRow& b) {
    // When the ensembles come from a search, its own ordering decides; otherwise larger clusters
    // come first, and equal sizes are ordered by their best chi-square.
    if (r.searched.searched) return searched_before(r.searched, a, b);
    if (a.members.size() != b.members.size()) return a.members.size() > b.members.size();
    return a.chi2_min < b.chi2_min;
  });
  const ClusterRow& first = r.clusters.front();
  for (std::size_t k = 0; k < r.clusters.size(); ++k) {
    ClusterRow& c = r.clusters[k];
    // Ranks follow the sorted order, and later code finds a cluster at index rank - 1, so the list
    // must not be reordered after this.
    c.rank = static_cast<int>(k) + 1;
    for (int m : c.members) r.models[at(m)].cluster = c.rank;
    if (k == 0) continue;
    // A rival must fit acceptably by itself and come close to the first cluster. If that one's
    // best chi-square is 40 and the allowed difference is 4, then 43 qualifies and 45 does not.
    c.alternative = c.p >= r.options.alpha && c.chi2_min <= first.chi2_min + r.options.dchi2;
    // By the distances to all other labels, not by a superposition: one
    // label turned over would else smear over the labels that fix the fit.
    const double* x = s.models[at(c.medoid)];
    const double* y = s.models[at(first.medoid)];
    std::vector<std::pair<double, int>> moved;
    for (int l = 0; l < s.n_labels; ++l) {
      double sq = 0.0;
      for (int k = 0; k < s.n_labels; ++k) {
        const double d = distance(x, l, k) - distance(y, l, k);
        sq += d * d;
      }
      // Root mean square over the other labels; the guard avoids dividing by zero for a single
      // label. The value is stored negated so that an ascending stable sort lists the largest
      // change first and keeps label order on ties.
      moved.push_back({-std::sqrt(sq / std::max(1, s.n_labels - 1)), l});
    }
    std::stable_sort(moved.begin(), moved.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < 3 && i < moved.size(); ++i) {
      c.differing_labels.push_back(moved[i].second);
      // Undoes the sign used for sorting.
      c.differing_by.push_back(-moved[i].first);
    }
  }
  for (int m = 0; m < s.n_models; ++m) r.models[at(m)].rmsd_best = tri(r.best_model, m);
  count_cluster_starts(r);
}

// Averages the members' plain and mirrored rmsd to the same points and compares the two means. The
// members must not be empty, and their rmsd values have to be filled in first.
HandCheck check_hand(const std::vector<Vec3>& points, const std::vector<int>& members,
                     const std::vector<ModelRow>& models, bool anchors) {
  HandCheck h;
  h.points = static_cast<int>(points.size());
  // Too few points for a superposition: the rmsd columns are NaN then, and the default result says
  // nothing is decided.
  if (h.points < 3) return h;
  h.planarity = planarity(points);
  // Three points always lie in one plane, and the mirror through it keeps them.
  h.decidable = h.points >= 4 && h.planarity >= planarity_limit;
  for (int m : members) {
    h.plain_rmsd += anchors ? models[at(m)].anchor_rmsd : models[at(m)].known_rmsd;
    h.mirror_rmsd += anchors ? models[at(m)].anchor_rmsd_mirror : models[at(m)].known_rmsd_mirror;
  }
  h.plain_rmsd /= static_cast<double>(members.size());
  h.mirror_rmsd /= static_cast<double>(members.size());
  h.margin = std::fabs(h.plain_rmsd - h.mirror_rmsd);
  // Both conditions are needed: a margin between the means counts only if the points lie far
  // enough out of one plane to tell the hands apart.
  h.decided = h.decidable && h.margin > hand_margin_limit;
  h.hand = h.decided && h.mirror_rmsd < h.plain_rmsd ? Hand::mirror : Hand::plain;
  return h;
}

// Fits the models to the known labels and the anchors, lets them vote on the hand, then places the
// best model of each shown cluster. The clusters and the front index must exist already, and the
// label table later relies on the first placed model.
void hand_and_frame(const Setup& s, Report& r, int threads) {
  const bool known3 = s.known.size() >= 3;
  const bool anchors3 = s.anchor_points.size() >= 3;
  r.anchors_given = !s.anchor_points.empty();
  parallel_for(s.n_models, threads, [&](int m) {
    ModelRow& row = r.models[at(m)];
    const double* xyz = s.models[at(m)];
    // Proper and mirrored fits are kept separately, as their difference is what the vote is taken
    // from.
    row.known_rmsd = known3 ? fit_rmsd(xyz, s.known_xyz.data(), s.known, Fit::proper) : nan;
    row.known_rmsd_mirror = known3 ? fit_rmsd(xyz, s.known_xyz.data(), s.known, Fit::mirrored) : nan;
    row.anchor_rmsd = anchors3 ? fit_rmsd(xyz, s.anchor_xyz.data(), s.anchor_points, Fit::proper) : nan;
    row.anchor_rmsd_mirror = anchors3 ? fit_rmsd(xyz, s.anchor_xyz.data(), s.anchor_points, Fit::mirrored) : nan;
  }, 16);

  auto points_of = [](const std::vector<int>& labels, const std::vector<double>& xyz) {
    std::vector<Vec3> p;
    for (int l : labels) p.push_back({xyz[at(3 * l)], xyz[at(3 * l + 1)], xyz[at(3 * l + 2)]});
    return p;
  };
  const std::vector<Vec3> known_points = points_of(s.known, s.known_xyz);
  const std::vector<Vec3> anchor_points = points_of(s.anchor_points, s.anchor_xyz);
  const std::vector<int>& first = r.clusters.front().members;
  r.known_hand = check_hand(known_points, first, r.models, false);
  r.anchor_hand = check_hand(anchor_points, first, r.models, true);
  // Known labels take precedence over anchors for the frame. The hand is settled separately: known
  // labels lying in one plane can fix the frame while the anchors decide the hand.
  r.frame = known3 ? Frame::known_labels : anchors3 ? Frame::anchors : Frame::file;
  // The points that may decide a hand: the known labels when they can, else
  // the anchors. The report's hand is the models' vote (hand_tally.hpp).
  const bool by_known = r.known_hand.decidable;
  const bool by_anchors = !by_known && r.anchor_hand.decidable;
  if (by_known || by_anchors) {
    std::vector<int> votes(at(s.n_models));
    std::vector<bool> counted(at(s.n_models));
    for (int m = 0; m < s.n_models; ++m) {
      ModelRow& row = r.models[at(m)];
      row.hand_vote = by_known ? hand_vote(row.known_rmsd, row.known_rmsd_mirror, hand_margin_limit)
                               : hand_vote(row.anchor_rmsd, row.anchor_rmsd_mirror, hand_margin_limit);
      votes[at(m)] = row.hand_vote;
      // Without good models all of them are counted, but the tally is then not allowed to decide.
      counted[at(m)] = r.good_models == 0 || row.good;
    }
    r.hand_tally = tally_hands(votes, counted, r.good_models > 0);
    r.hand_tally.by_anchors = by_anchors;
    r.hand_decided = r.hand_tally.decided;
    // Plain is also the value when nothing is decided, so it has to be read together with
    // hand_decided.
    r.hand = r.hand_tally.decided && r.hand_tally.mirror_wins ? Hand::mirror : Hand::plain;
  }

  // A cluster its own members decide takes that hand, any other the report's.
  for (ClusterRow& c : r.clusters) {
    c.hand = r.hand;
    c.hand_decided = r.hand_decided;
    if ((by_known || by_anchors) && r.good_models > 0) {
      const HandCheck h = check_hand(by_known ? known_points : anchor_points, c.members, r.models, by_anchors);
      // A cluster's own result may differ from the report's hand; if it is undecided, the report's
      // hand and its status stand.
      if (h.decided) c.hand = h.hand;
      c.hand_decided = h.decided || r.hand_decided;
      c.hand_margin = h.margin;
    }
  }

  // The cluster in front first, then the first cluster and every other one
  // of at least two models, by rank.
  std::vector<int> order{r.front};
  for (int k = 0; k < static_cast<int>(r.clusters.size()); ++k) {
    if (k != r.front) order.push_back(k);
  }
  for (int k : order) {
    ClusterRow& c = r.clusters[at(k)];
    // A searched model counts the starts it stands for.
    const std::size_t weight = r.searched.searched ? static_cast<std::size_t>(r.searched.clusters[at(k)].starts)
                                                   : c.members.size();
    // The front cluster and the cluster of rank 1 are placed whatever their size. Any other needs
    // a weight of at least 2 and room below the cap, and one left out has no label spread either.
    if (k != r.front && c.rank > 1 && (weight < 2 || static_cast<int>(r.placed.size()) >= max_placed)) continue;
    const Spread spread = spread_of(s, c.members, c.best, threads, false);
    count_passes(r, spread);
    c.label_spread = spread.spread;
    PlacedModel placed;
    placed.cluster = c.rank;
    placed.model = c.best;
    placed.hand = c.hand;
    const double* xyz = s.models[at(c.best)];
    const Fit fit = c.hand == Hand::mirror ? Fit::mirrored : Fit::proper;
    // In the file frame neither line below replaces this default, so the model keeps its own
    // coordinates.
    Transform t;
    if (r.frame == Frame::known_labels) t = best_transform(xyz, s.known_xyz.data(), s.known, fit);
    if (r.frame == Frame::anchors) t = best_transform(xyz, s.anchor_xyz.data(), s.anchor_points, fit);
    for (int l = 0; l < s.n_labels; ++l) {
      const Vec3 y = t.apply(xyz + 3 * l);
      placed.xyz.insert(placed.xyz.end(), y.begin(), y.end());
      // Provisional: assign_precision overwrites this column once the verdict is known.
      placed.bfactor.push_back(std::min(spread.spread[at(l)], max_bfactor));
    }
    r.placed.push_back(std::move(placed));
  }
}

// Builds one row per label from the spreads, the inverse and the first placed model. Rows are in
// label order here; assign_precision sorts them at the end, so row position equals label index
// only until then.
void label_table(const Setup& s, Report& r, const InverseResult& inv, int threads) {
  std::vector<std::vector<int>> partners(at(s.n_labels));
  for (std::size_t p = 0; p < s.net.pairs.size(); ++p) {
    if (s.kind[p] == PairKind::self) continue;
    // Entered at both ends, so every label ends up with its complete partner list.
    partners[at(s.net.pairs[p].a)].push_back(s.net.pairs[p].b);
    partners[at(s.net.pairs[p].b)].push_back(s.net.pairs[p].a);
  }
  std::vector<int> all(at(s.n_models));
  std::iota(all.begin(), all.end(), 0);
  const Spread over_all = spread_of(s, all, r.best_model, threads, false);
  const ClusterRow& first = r.clusters.front();
  // Axes are requested here but not for the spread over all models, since the rows show only those
  // of the first cluster.
  const Spread in_first = spread_of(s, first.members, first.best, threads, true);
  count_passes(r, over_all);
  count_passes(r, in_first);
  r.soft_sigma = inv.soft_sigma;
  r.extent = inv.extent;
  r.timings.soft_directions = inv.soft_seconds;
  const PlacedModel& placed = r.placed.front();
  std::vector<double> anchor_distance(at(s.n_labels), nan);
  // Anchor coordinates can be compared with the placed model only when known labels or anchors
  // fixed its frame; otherwise the distances stay NaN.
  if (r.frame != Frame::file) {
    for (int l : s.anchor_points) {
      const double* a = s.anchor_xyz.data() + 3 * l;
      const double* x = placed.xyz.data() + 3 * l;
      anchor_distance[at(l)] =
          std::sqrt((x[0] - a[0]) * (x[0] - a[0]) + (x[1] - a[1]) * (x[1] - a[1]) + (x[2] - a[2]) * (x[2] - a[2]));
    }
  }
  for (int l = 0; l < s.n_labels; ++l) {
    LabelRow row;
    const Label& label = s.net.labels[at(l)];
    row.index = l;
    row.number = label.number;
    row.known = label.known;
    row.fit = label.fit;
    auto& mates = partners[at(l)];
    std::sort(mates.begin(), mates.end());
    // Distinct partners are counted, so 3-7 measured twice is one. The sort must come first
    // because only neighbouring repeats are dropped.
    row.partners = static_cast<int>(std::unique(mates.begin(), mates.end()) - mates.begin());
    row.spread_all = over_all.spread[at(l)];
    row.spread_cluster = in_first.spread[at(l)];
    row.axes = in_first.axes[at(l)];
    row.flexible = inv.flexible[at(l)];
    // A label that moves freely has no finite precision, so the figure from the inverse is
    // replaced by infinity.
    row.sigma_lin = row.flexible ? inf : inv.sigma_lin[at(l)];
    row.sigma_firm = row.flexible ? inf : inv.sigma_firm[at(l)];
    row.anchor_distance = anchor_distance[at(l)];
    // False when the distance is NaN, so a label without an anchor is not reported as beyond
    // reach.
    row.beyond_reach = row.anchor_distance > r.options.reach;
    if (row.flexible) r.flexible_labels.push_back(l);
    r.labels.push_back(row);
  }
}

// Judges each measured pair by its residual at the best model, scaled by how much the other pairs
// check it.
void pair_status(const Setup& s, Report& r, const InverseResult& inv) {
  for (std::size_t p = 0; p < r.pairs.size(); ++p) {
    PairRow& row = r.pairs[p];
    row.leverage = inv.leverage[p];
    if (row.kind != PairKind::measured) {
      row.mde = row.studentized = nan;
      row.status = row.kind == PairKind::hard ? PairStatus::hard : PairStatus::self;
      continue;
    }
    if (row.leverage >= unchecked_leverage) {
      // Its residual is zero whatever the error: nothing to detect it with.
      row.mde = inf;
      // Leaving here also keeps a leverage near 1 out of the division by its square root below.
      row.studentized = nan;
      row.status = PairStatus::unchecked;
      r.unchecked_pairs.push_back(static_cast<int>(p));
      continue;
    }
    // The share of an error that shows up in the residual. With sigma 2 and leverage 0.75 it is
    // 0.5: the smallest detectable error is 3 * 2 / 0.5 = 12, and a residual of 2 studentizes to
    // 2.
    const double room = std::sqrt(1.0 - row.leverage);
    row.mde = 3.0 * row.sigma / room;
    row.studentized = (row.distance - row.d_best) / (row.sigma * room);
    // Within 2 sigma among the good models, or all of them when none is good.
    int within = 0, count = 0;
    for (int m = 0; m < s.n_models; ++m) {
      if (r.good_models > 0 && !r.models[at(m)].good) continue;
      ++count;
      if (std::fabs(distance(s.models[at(m)], row.a, row.b) - row.distance) <= 2.0 * row.sigma) ++within;
    }
    // A large residual in the best model is not enough; fewer than half of the counted models may
    // come within two sigma. With 10 models, 4 within is a violation and 5 is not. This test comes
    // before the comparison with the known coordinates and wins when both hold.
    if (std::fabs(row.studentized) > 3.0 && 2 * within < count) {
      row.status = PairStatus::violated;
    } else if (!row.appended && std::fabs(row.known_dev_sigma) > 2.0) {
      row.status = PairStatus::known_mismatch;
    } else {
      row.status = PairStatus::ok;
    }
  }
}

// Collects the missed and the deciding pairs, then picks the first verdict whose condition holds.
// The chain runs from the most basic obstacle to the least: free motions, no redundancy, no good
// model, no convergence, a rival cluster. Each later branch relies on the earlier conditions being
// false.
void decide(const Setup& s, Report& r) {
  const NetworkFacts& f = r.network;
  for (std::size_t p = 0; p < r.pairs.size(); ++p) {
    const PairRow& row = r.pairs[p];
    // Listed when at least nine in ten of all models, good or not, lie more than two sigma off.
    if (row.kind == PairKind::measured && 1.0 - row.within_2s >= 0.9) r.missed_pairs.push_back(static_cast<int>(p));
  }
  std::stable_sort(r.missed_pairs.begin(), r.missed_pairs.end(),
                   [&](int a, int b) { return r.pairs[at(a)].median_abs_z > r.pairs[at(b)].median_abs_z; });
  const ClusterRow& first = r.clusters.front();
  const ClusterRow* alternative = contrasted_cluster(r);
  if (alternative != nullptr) {
    std::vector<std::pair<double, int>> split;
    const double* x1 = s.models[at(first.best)];
    const double* x2 = s.models[at(alternative->best)];
    for (std::size_t p = 0; p < r.pairs.size(); ++p) {
      const PairRow& row = r.pairs[p];
      if (row.kind != PairKind::measured) continue;
      // The difference between the two best models in units of sigma, negated to sort the largest
      // first. Distances 40 and 46 with sigma 2 give -3.
      split.push_back({-std::fabs(distance(x1, row.a, row.b) - distance(x2, row.a, row.b)) / row.sigma,
                       static_cast<int>(p)});
    }
    std::stable_sort(split.begin(), split.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Only a pair that differs by a sigma or more can tell them apart.
    for (std::size_t i = 0; i < 3 && i < split.size() && split[i].first <= -1.0; ++i) {
      // At most three pairs are taken, and the sorted order lets the loop stop at the first one
      // below one sigma.
      r.deciding_pairs.push_back(split[i].second);
    }
  }

  if (f.free_motions > 0) {
    r.verdict = Verdict::underdetermined;
    r.advice = "The distances leave " + std::to_string(f.free_motions) + " free internal motion" +
               (f.free_motions == 1 ? "" : "s") + " (" + (r.flexible_labels.size() == 1 ? "label " : "labels ") +
               list_labels(s.net, r.flexible_labels, 12) + (r.flexible_labels.size() == 1 ? " moves" : " move") +
               " freely): measure more pairs from " + (r.flexible_labels.size() == 1 ? "it" : "these labels") +
               " to labels of the rigid part before trusting any model.";
  } else if (f.dof <= 0) {
    r.verdict = Verdict::underdetermined;
    r.advice = "No distance is redundant (" + std::to_string(f.dof) +
               " degrees of freedom): every consistent model fits and nothing checks the data; measure more pairs, "
               "at least one more than the network needs to be rigid.";
  } else if (r.good_models == 0) {
    r.verdict = Verdict::no_fit;
    // Filled before the advice is composed, as the advice is made from the report itself.
    r.fit_evidence = fit_evidence(s.models, r);
    r.next_command = next_command(r, s.net);
    r.advice = no_fit_advice(r);
  } else if (r.searched.searched && !searched_converged(r)) {
    r.verdict = Verdict::not_converged;
  } else if (!r.searched.searched && (static_cast<int>(first.members.size()) < min_first_cluster || !r.halves_agree)) {
    // Without a search, convergence needs both a first cluster of sufficient size and halves that
    // agreed at some allowed cutoff.
    r.verdict = Verdict::not_converged;
    r.next_command = next_command(r, s.net);
    r.advice = not_converged_advice(r);
  } else if (alternative != nullptr) {
    r.verdict = Verdict::ambiguous;
    r.advice = ambiguous_advice(r, s.net);
  } else {
    r.verdict = Verdict::determined;
    r.advice = "The labels are determined: the placed models hold the answer and the label table its precision";
    // The labels can be determined while the hand is not, because distances are the same in both
    // mirror images.
    r.advice += r.hand_decided ? "." : "; the mirror image is equally likely.";
  }
}

}  // namespace

// Runs the steps in their required order and shares the threads among them. The statistics and the
// rmsd triangle need no rank and proceed while it is computed; from the p-values on, the main
// sequence depends on it.
Report make_report(const Network& net, const std::vector<Ensemble>& ensembles, const Options& options) {
  const auto start = Clock::now();
  const int threads = thread_count(options.threads);
  Report r;
  r.options = options;
  // Several pooled ensembles are split into halves by file, a single one by model number.
  r.halves_by_ensemble = ensembles.size() > 1;
  const Setup s = prepare(net, ensembles, options, r);
  r.searched = read_searched(ensembles);

  // The rank takes a singular value decomposition of its own: it runs beside
  // everything up to the p-values, which need it.
  const auto policy = threads >= 2 ? std::launch::async : std::launch::deferred;
  // Shared because both this function and the pseudo-inverse task read the rank. With one thread
  // the task is deferred and runs at the first get. It refers to locals declared above it; an
  // asynchronous task is waited for when its last future is destroyed, so they outlive it even if
  // a later step throws.
  std::shared_future<RankResult> rank = start_task(policy, [&] {
    const auto t = Clock::now();
    RankResult result = rigidity_rank(net, s.distinct_rows, rank_tolerance);
    r.timings.rank = seconds_since(t);
    return result;
  }).share();
  // Leaves one thread to the rank task when it runs beside this one.
  int workers = std::max(1, threads - (threads >= 2 ? 1 : 0));

  auto t = Clock::now();
  model_statistics(s, r, workers);
  const double* best = s.models[at(r.best_model)];
  r.best_xyz.assign(best, best + 3 * s.n_labels);
  r.rigidity_rows = s.rigidity_rows;
  r.timings.statistics = seconds_since(t);

  t = Clock::now();
  const RmsdTriangle tri = all_pair_rmsd(s.models, s.fit, workers);
  r.timings.rmsd = seconds_since(t);

  // The pseudo-inverse at the best model: its factorization needs no rank,
  // only its truncation does.
  std::future<InverseResult> inverse = start_task(threads >= 3 ? std::launch::async : std::launch::deferred, [&, rank] {
    const auto t0 = Clock::now();
    RigidityInverse factor(rigidity_matrix(net, s.rigidity_rows, best, s.rigidity_weights));
    // Waits here if the rank is not ready; the factorization above has used that time. The future
    // was captured by copy, so the task holds its own handle.
    const RankResult& found = rank.get();
    // Three coordinates per label less six for moving and turning the whole: 10 labels with rank
    // 23 leave 30 - 6 - 23 = 1 free motion.
    const int free_motions = 3 * s.n_labels - 6 - found.rank;
    InverseResult result = pseudo_inverse(s, best, found.rank, free_motions, factor);
    r.timings.pseudo_inverse = seconds_since(t0);
    return result;
  });
  if (threads >= 3) workers = std::max(1, threads - 2);

  const RankResult& found = rank.get();
  NetworkFacts& f = r.network;
  f.rank = found.rank;
  f.free_motions = std::max(0, 3 * s.n_labels - 6 - f.rank);
  // Hard pairs add constraints and the rank is what fitting uses up: 30 measured and 2 distinct
  // hard pairs at rank 24 leave 8. In a fluctuation network the measured count is taken as it is.
  f.dof = f.fluctuation ? f.measured : f.measured + f.distinct_hard - f.rank;
  p_values(r);

  t = Clock::now();
  pair_statistics(s, r, workers);
  cluster_models(s, r, tri, workers);
  // Needs the finished clusters, and has to precede hand_and_frame, which places the chosen
  // cluster first.
  choose_front(r);
  const int shown_first = r.clusters[at(r.front)].best;
  for (int m = 0; m < s.n_models; ++m) r.models[at(m)].rmsd_front = tri(shown_first, m);
  r.timings.clusters = seconds_since(t);

  t = Clock::now();
  hand_and_frame(s, r, workers);
  // With fewer than three threads the deferred task runs here, on this thread. An exception thrown
  // inside it also surfaces at this point.
  const InverseResult inv = inverse.get();
  // Both background tasks are finished, so the full thread count is available again.
  label_table(s, r, inv, threads);
  pair_status(s, r, inv);
  r.timings.labels = seconds_since(t);
  decide(s, r);
  // Has to be last among the steps: it depends on the verdict, and its sort ends the match between
  // row position and label index.
  assign_precision(s.models, s.fit, r, threads);
  r.timings.total = seconds_since(start);
  return r;
}

}  // namespace quorlance::report
