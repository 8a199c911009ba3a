/*
 * Turns the figures of a report into sentences that tell the user what to do next. fit_evidence
 * finds the measured pairs that weigh most on the best models and estimates the fit without them;
 * no_fit_advice words that result from r.fit_evidence. The cluster texts read r.alternatives and
 * r.front, so choose_front has to run before them. The texts that ask for more models take the
 * command from r.next_command, which must be set by then.
 */
#include "report/analysis/advice.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "quorlance/core/capacity.hpp"
#include "report/analysis/alternatives.hpp"
#include "report/analysis/statistics.hpp"
#include "report/analysis/words.hpp"

namespace quorlance::report {

namespace {

using words::count;
using words::english_list;
using words::fixed;

std::size_t at(int i) { return static_cast<std::size_t>(i); }

double distance(const double* xyz, int a, int b) {
  const double dx = xyz[3 * a] - xyz[3 * b], dy = xyz[3 * a + 1] - xyz[3 * b + 1], dz = xyz[3 * a + 2] - xyz[3 * b + 2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

std::string pair_name(const PairRow& p) { return std::to_string(p.number_a) + "-" + std::to_string(p.number_b); }

std::string list_pairs(const Report& r, const std::vector<int>& pairs, std::size_t limit) {
  std::vector<std::string> names;
  for (int p : pairs) names.push_back(pair_name(r.pairs[at(p)]));
  return english_list(names, limit);
}

// The ints are indices into net.labels; the text shows the number stored there, not the index.
std::string list_labels(const Network& net, const std::vector<int>& labels, std::size_t limit) {
  std::vector<std::string> names;
  for (int l : labels) names.push_back(std::to_string(net.labels[at(l)].number));
  return english_list(names, limit);
}

// "35-118 (41% of the chi2, |z| 12.3)" for each named pair.
std::string evidence_list(const Report& r, const std::vector<SuspectPair>& named) {
  // share is a fraction and is printed as a percentage: 0.41 with z 12.3 gives "35-118 (share
  // 41.0%, |z| 12.3)".
  std::vector<std::string> items;
  for (const SuspectPair& s : named) {
    items.push_back(pair_name(r.pairs[at(s.pair)]) + " (share " + fixed(100.0 * s.share, 1) + "%, |z| " +
                    fixed(s.z, 1) + ")");
  }
  return english_list(items, items.size());
}

}  // namespace

// Averages over the best few models, ranks the measured pairs by how much chi2 each would free,
// then takes pairs out one by one until the rest fits. models and r.models must share their index,
// since the order sorted from one is used on both.
FitEvidence fit_evidence(const std::vector<const double*>& models, const Report& r) {
  FitEvidence e;
  std::vector<int> order(r.models.size());
  std::iota(order.begin(), order.end(), 0);
  // Stable, so models with equal chi2 keep their index order and the choice at the cut is
  // repeatable.
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return r.models[at(a)].chi2 < r.models[at(b)].chi2; });
  order.resize(std::min<std::size_t>(order.size(), evidence_models));
  e.models = static_cast<int>(order.size());
  if (e.models == 0) return e;
  double total = 0.0;
  for (int m : order) total += r.models[at(m)].chi2;
  e.chi2 = total / e.models;

  // Leaving a pair out takes its z^2 from every model's chi2.
  std::vector<SuspectPair> all;
  for (std::size_t p = 0; p < r.pairs.size(); ++p) {
    const PairRow& row = r.pairs[p];
    if (row.kind != PairKind::measured) continue;
    double sum = 0.0;
    for (int m : order) {
      // Deviation in units of sigma, which must not be zero: 25 in the model against 20 measured
      // with sigma 2 gives z = 2.5 and adds 6.25 to the sum.
      const double z = (distance(models[at(m)], row.a, row.b) - row.distance) / row.sigma;
      sum += z * z;
    }
    SuspectPair s;
    s.pair = static_cast<int>(p);
    // Sum and total run over the same models, so this is the pair's part of their joint chi2; a
    // total of zero gives 0 instead of dividing by it.
    s.share = total > 0.0 ? sum / total : 0.0;
    s.z = std::sqrt(sum / e.models);
    // A run without the pair refits the rest: the leave-one-out estimate
    // z^2 / (1 - h), with the leverage at the best model. Nothing checks an
    // unchecked pair, and no estimate goes below a chi2 of zero.
    const double room = row.leverage < unchecked_leverage ? 1.0 - row.leverage : 1.0;
    // With a mean z^2 of 16 and a leverage of 0.2 the drop is 16 / 0.8 = 20, or e.chi2 if that is
    // smaller.
    s.drop = std::min(sum / e.models / room, e.chi2);
    all.push_back(s);
  }
  std::stable_sort(all.begin(), all.end(), [](const SuspectPair& a, const SuspectPair& b) { return a.drop > b.drop; });

  e.chi2_left = e.chi2;
  e.dof_left = r.network.dof;
  e.limit_left = chi2_limit(r.options.alpha, e.dof_left);
  // Largest drop first. The drops are simply subtracted one after another, as if the pairs did not
  // affect each other, so chi2_left is an estimate. Each pair taken out also costs a degree of
  // freedom, which is why the limit is worked out again every time.
  for (const SuspectPair& s : all) {
    if (static_cast<int>(e.named.size()) >= evidence_pairs) break;
    // Skip, not stop: the order is by drop, not by z. A pair with z 2.8 and leverage 0.5 (if that
    // counts as checked) has a drop of 15.7 and comes before one with z 3.5 and leverage 0, whose
    // drop is 12.25.
    if (!(s.z > evidence_z)) continue;
    // An infinite limit would pass any chi2, so only a finite one can end the search for pairs.
    if (std::isfinite(e.limit_left) && e.chi2_left <= e.limit_left) break;
    // Taking out another pair must leave at least one degree of freedom.
    if (e.dof_left - 1 <= 0) break;
    e.named.push_back(s);
    e.chi2_left = std::max(e.chi2_left - s.drop, 0.0);
    e.dof_left -= 1;
    e.limit_left = chi2_limit(r.options.alpha, e.dof_left);
  }
  // At fault when more than twice the limit remains: with a limit of 40, 90 is and 70 is not. The
  // negated test also makes a NaN count as at fault.
  e.search_at_fault = !(e.chi2_left <= 2.0 * e.limit_left);
  return e;
}

std::string next_command(const Report& r, const Network& net) {
  const Options& o = r.options;
  const int total = static_cast<int>(r.models.size());
  const int configs = std::max(1, net.n_configs);
  const int first = r.clusters.empty() ? 0 : static_cast<int>(r.clusters.front().members.size());
  // Enough replicas for a first cluster twice the size the verdict needs, at
  // the rate this one was found; more than were run already.
  int k = 8;
  if (first < min_first_cluster) {
    // If 10 were needed and 40 models gave a first cluster of 4, this asks for 2 * 10 * 40 / 4 =
    // 200 models, which is 10 replicas at 20 configurations each. An empty first cluster counts as
    // one model to avoid dividing by zero.
    const double wanted = 2.0 * min_first_cluster * total / std::max(1, first);
    k = static_cast<int>(std::ceil(wanted / configs));
  }
  // At least twice the earlier replicas, or 4 after a run without any. The cap of 100 comes last,
  // so 60 earlier replicas give 100, not 120.
  k = std::clamp(std::max(k, o.replicas > 0 ? 2 * o.replicas : 4), 2, 100);
  const std::string seed = o.seed != 1566 ? " --seed " + std::to_string(o.seed) : "";
  std::string s = "quorlance --replicas " + std::to_string(k) + seed + " " + o.control + ", then quorlance-report --replicas " +
                  std::to_string(k) + seed + " " + o.control;
  // Raising the configurations is offered only below the maximum; a count of zero or less adds no
  // hint.
  if (net.n_configs >= quorlance::max_configs) {
    s += " (this run already made the maximum of " + std::to_string(quorlance::max_configs) +
         " configurations a run allows: more models come from replicas)";
  } else if (net.n_configs > 0) {
    s += " (or raise the configurations in " + o.control + " from " + std::to_string(net.n_configs) + " to at most " +
         std::to_string(quorlance::max_configs) + ")";
  }
  return s;
}

// r.best_model must be a valid index into r.models, and r.fit_evidence must be filled.
std::string no_fit_advice(const Report& r) {
  const FitEvidence& e = r.fit_evidence;
  const ModelRow& best = r.models[at(r.best_model)];
  std::string s = "No model fits the data (best chi2 " + fixed(best.chi2, 1) + " for " +
                  std::to_string(r.network.dof) + " degrees of freedom, limit " + fixed(r.chi2_limit, 1) + "). ";
  const std::string their = e.models == 1 ? std::string("the best model's chi2")
                                          : "the mean chi2 of the " + std::to_string(e.models) + " best models";
  if (e.named.empty()) {
    s += "No measured pair stands out in " + std::string(e.models == 1 ? "the best model" : "the best models") +
         " (none is off by more than " + fixed(evidence_z, 0) +
         " sigma on average): the search did not reach the data's minimum, rather than the data being wrong. Run "
         "more models: ";
    s += r.next_command;
    s += ".";
    return s;
  }
  const std::string pairs = evidence_list(r, e.named);
  const bool one = e.named.size() == 1;
  const std::string change = their + " from " + fixed(e.chi2, 1) + " to about " + fixed(e.chi2_left, 1) + " for " +
                             std::to_string(e.dof_left) + " degrees of freedom (limit " + fixed(e.limit_left, 1) + ")";
  // What is left after leaving the pairs out picks the text. With a limit of 40, 35 blames the
  // measurements, 60 leaves both causes open, and 90 blames the search. This test has to come
  // first, because search_at_fault is false for 35 as well as for 60.
  if (e.chi2_left <= e.limit_left) {
    s += "Leaving out " + pairs + " would bring " + change + ": " + (one ? "that measurement" : "those measurements") +
         " may be wrong; check " + (one ? "it" : "them") + ", or run without " + (one ? "it" : "them") +
         " and report again.";
    return s;
  }
  if (!e.search_at_fault) {
    s += "Leaving out " + pairs + " would bring " + change +
         ", still above the limit: more pairs may be wrong, or the search did not reach the data's minimum. Check " +
         (one ? "that pair" : "those pairs") + " first, then run more models: ";
  } else {
    s += "Even leaving out the " + (one ? std::string("pair") : std::to_string(e.named.size()) + " pairs") +
         " that stand out most, " + pairs + ", would only bring " + change +
         ": the search did not reach the data's minimum, rather than the data being wrong. Run more models: ";
  }
  s += r.next_command;
  s += ".";
  return s;
}

// Needs at least one cluster, as the first is read without a check. The size of that cluster is
// tested before the halves, so a cluster that is too small is the reason given even if the halves
// disagree too.
std::string not_converged_advice(const Report& r) {
  const ClusterRow& first = r.clusters.front();
  const Alternatives& a = r.alternatives;
  std::string s;
  if (static_cast<int>(first.members.size()) < min_first_cluster) {
    s = "The first cluster holds only " + count(static_cast<long>(first.members.size()), "model", "models") + " of " +
        std::to_string(r.clustered_good ? r.good_models : static_cast<int>(r.models.size())) +
        (r.clustered_good ? " good" : "") + " (" + std::to_string(min_first_cluster) + " needed).";
  } else {
    s = std::string(r.halves_by_ensemble ? "The odd and even ensembles" : "The odd and even models") +
        " do not cluster alike at any cutoff up to 10 A.";
  }
  // fitting leaves out the first cluster, so zero means there is nothing to compare and the
  // passage is dropped. Above zero, choose_front has found a best cluster and best_rank is set.
  if (a.fitting > 0) {
    s += ' ';
    s += count(a.fitting, "other cluster fits", "other clusters fit");
    s += a.fitting == 1 ? " (its best model is good)" : " (their best models are good)";
    if (a.alternatives > 0) {
      s += ", " + std::to_string(a.alternatives) + (a.fitting == 1 ? " as well as the first or better" : " of them as well as the first or better") +
           " (chi2 at most " + fixed(r.options.dchi2, 1) + " above its), as under AMBIGUOUS";
    }
    s += ".";
    // Ranks count from 1 and must follow the order of r.clusters for this lookup to hit the right
    // one.
    const ClusterRow& best = r.clusters[at(a.best_rank - 1)];
    if (a.front_better) {
      s += " Cluster " + std::to_string(best.rank) + " fits clearly better (chi2 " + fixed(best.chi2_min, 1) +
           " against " + fixed(first.chi2_min, 1) + ") and is shown first.";
    } else if (a.best_rank > 1) {
      s += " Cluster " + std::to_string(best.rank) + " fits best (chi2 " + fixed(best.chi2_min, 1) + " against " +
           fixed(first.chi2_min, 1) + "), not clearly better.";
    } else {
      s += " Cluster 1 fits best (chi2 " + fixed(first.chi2_min, 1) + ").";
    }
  }
  s += " Make more models: ";
  s += r.next_command;
  s += ".";
  return s;
}

std::string ambiguous_advice(const Report& r, const Network& net) {
  const ClusterRow& first = r.clusters.front();
  const ClusterRow* other = contrasted_cluster(r);
  // Without a cluster to contrast there is no advice, and the caller gets an empty string.
  if (other == nullptr) return "";
  std::string s = "Cluster " + std::to_string(other->rank) +
                  (r.alternatives.front_better ? " fits clearly better than cluster 1 (chi2 "
                                               : " fits about as well as cluster 1 (chi2 ") +
                  fixed(other->chi2_min, 1) + " against " + fixed(first.chi2_min, 1) + ")";
  if (r.alternatives.front_better) s += " and is shown first";
  // The cluster named above must not be counted again, but it may be in front without being
  // flagged as an alternative. With 3 alternatives, 2 others remain if it is flagged and 3 if it
  // is not.
  const int others = r.alternatives.alternatives - (other->alternative ? 1 : 0);
  if (others > 0) {
    s += "; " + count(others, "other cluster fits", "other clusters fit") + " as well as cluster 1 or better (chi2 at most " +
         fixed(r.options.dchi2, 1) + " above its) too";
  }
  s += ": ";
  s += r.deciding_pairs.empty() ? std::string("no measured pair tells them apart; measure")
                                : "check the pairs " + list_pairs(r, r.deciding_pairs, 3) +
                                      ", which tell them apart most, or measure";
  s += " pairs to labels " + list_labels(net, other->differing_labels, 3) + ", which differ most between them.";
  return s;
}

}  // namespace quorlance::report
