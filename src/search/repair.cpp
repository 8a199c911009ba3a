/*
 * Improves a complete model by local moves, accepting a move when the total fit_cost drops.
 * flip_labels tries other positions for single labels, repair_model re-places the misfitting
 * labels together, and rebuild_region takes a set of labels out and grows it again with a beam.
 * rebuild_misfits and sweep_rebuilds choose the sets for it. Moves are made on copies and relaxed
 * with refine_lm before the comparison, so a refused one leaves xyz as it was. polish_model
 * repeats the four steps until a round changes nothing.
 */
#include "search/repair.hpp"

#include <algorithm>
#include <cmath>

#include "search/energy.hpp"
#include "search/geometry.hpp"
#include "search/placement.hpp"

namespace quorlance::search {

namespace {

constexpr int repair_rounds = 4;
// Candidates tried per label and beam member in a rebuild.
constexpr int rebuild_candidates = 4;
// Two partial models closer than this over the rebuilt labels (Å) are one.
constexpr double distinct_rmsd = 0.5;
// A repair move must lower the label's own cost by this much to be tried.
constexpr double worth_moving = 1.0;
// A flip may start this much above the label's present cost: its
// neighbours' relaxation may more than make up for it.
constexpr double flip_slack = 4.0;
// Positions closer than this to the present one (Å) are no flip.
constexpr double flip_distance = 1.0;
// The sweep's regions: a fifth of the labels each, every label in about two.
constexpr int sweep_fraction = 5;
constexpr int sweep_cover = 2;
constexpr int max_sweep_region = 120;
constexpr int min_sweep_region = 4;
// Of a rebuild's members, relaxed with the rest fixed, the best this many
// are relaxed again with their partners free.
constexpr std::size_t rebuild_relaxed = 2;

std::size_t at(int i) { return static_cast<std::size_t>(i); }

// |z| of every measured pair.
std::vector<double> abs_z(const Network& net, const double* xyz) {
  // Entry k belongs to net.measured[k]; misfitting_labels and rebuild_misfits rely on the shared
  // index.
  std::vector<double> z(net.measured.size());
  for (std::size_t k = 0; k < net.measured.size(); ++k) {
    const Restraint& r = net.measured[k];
    z[k] = std::fabs(distance3(xyz, r.a, r.b) - r.distance) / r.sigma;
  }
  return z;
}

// Labels in a pair beyond misfit_z, the largest chi2 share first.
std::vector<int> misfitting_labels(const Network& net, const double* xyz, const std::vector<double>& z) {
  const std::vector<double> share = label_chi2(net, xyz);
  std::vector<char> bad(at(net.n), 0);
  for (std::size_t k = 0; k < net.measured.size(); ++k) {
    // A bad distance does not tell which end is misplaced, so both are marked.
    if (z[k] > misfit_z) bad[at(net.measured[k].a)] = bad[at(net.measured[k].b)] = 1;
  }
  std::vector<int> out;
  for (int l = 0; l < net.n; ++l) {
    if (bad[at(l)] != 0) out.push_back(l);
  }
  // The order matters to repair_model, which moves the labels one after another: the worst goes
  // first and the later ones are fitted to its new place.
  std::stable_sort(out.begin(), out.end(), [&](int a, int b) { return share[at(a)] > share[at(b)]; });
  return out;
}

double squared_distance(const Vec& p, const double* q) {
  const double dx = p[0] - q[0], dy = p[1] - q[1], dz = p[2] - q[2];
  return dx * dx + dy * dy + dz * dz;
}

}  // namespace

// A hard pair off by 0.1 with hard_sigma 0.05 has z = 2 and adds 4. Costs can be compared only
// when computed with the same hard_sigma.
double fit_cost(const Network& net, const double* xyz, double hard_sigma) {
  double sum = chi2(net, xyz);
  for (const Restraint& r : net.hard) {
    const double z = (distance3(xyz, r.a, r.b) - r.distance) / hard_sigma;
    sum += z * z;
  }
  return sum;
}

// A pair counts once both its ends are placed, so whatever coordinates the unplaced labels hold
// have no influence.
double placed_cost(const Network& net, const double* xyz, const std::vector<char>& placed, double hard_sigma) {
  double sum = 0.0;
  auto add = [&](const Restraint& r, double sigma) {
    if (placed[at(r.a)] == 0 || placed[at(r.b)] == 0) return;
    const double z = (distance3(xyz, r.a, r.b) - r.distance) / sigma;
    sum += z * z;
  };
  for (const Restraint& r : net.measured) add(r, r.sigma);
  for (const Restraint& r : net.hard) add(r, hard_sigma);
  return sum;
}

// Greedy: the label with the most placed partners goes next, as it is the best determined. If
// label 5 has three placed partners and label 6 has two plus label 5, then 5 goes first and 6
// follows with three. `placed` is a working copy, and the labels should be unplaced at the start.
std::vector<int> placement_order(const Network& net, std::vector<char> placed, const std::vector<int>& labels,
                                 Rng* rng) {
  std::vector<int> order;
  std::vector<int> left = labels;
  std::vector<int> count(at(net.n), 0);
  for (int l : left) count[at(l)] = placed_partners(net, placed, l);
  while (!left.empty()) {
    int most = -1;
    for (int l : left) most = std::max(most, count[at(l)]);
    std::vector<std::size_t> ties;
    for (std::size_t i = 0; i < left.size(); ++i) {
      if (count[at(left[i])] == most) ties.push_back(i);
    }
    // Without an Rng the first of the tied labels in the given order is taken, which makes the
    // result repeatable. There is always at least one tie, since `most` comes from the same list.
    const std::size_t pick = rng != nullptr ? ties[at(rng->below(static_cast<int>(ties.size())))] : ties.front();
    const int l = left[pick];
    left.erase(left.begin() + static_cast<std::ptrdiff_t>(pick));
    order.push_back(l);
    placed[at(l)] = 1;
    // Keeps the counts current without recounting. Labels that are not waiting are incremented
    // too, but their counts are not read.
    for (int j : net.partners[at(l)]) ++count[at(j)];
  }
  return order;
}

// Goes through the labels in turn and takes the first alternative position that lowers the total
// cost once the surroundings have relaxed.
bool flip_labels(const Network& net, std::vector<double>& xyz, double hard_sigma, Rng& rng, const StopFlag& stop) {
  bool changed = false;
  double total = fit_cost(net, xyz.data(), hard_sigma);
  std::vector<char> others(at(net.n), 1);
  std::vector<char> fixed(at(net.n), 1);
  for (int l = 0; l < net.n; ++l) {
    stop.check();
    // The label counts as unplaced just long enough for its reaches and candidates to be built
    // from all the others; the flag must be restored before the next label.
    others[at(l)] = 0;
    const std::vector<Reach> reaches = reaches_of(net, xyz.data(), others, l, hard_sigma);
    const double now = reach_cost(reaches, xyz.data() + 3 * l);
    const auto found = candidate_positions(net, xyz.data(), others, l, hard_sigma, rng, 8);
    others[at(l)] = 1;
    for (const Candidate& c : found) {
      // With a present cost of 2, a candidate at 5.5 is still tried and one at 6.5 is not. Nearby
      // candidates would only lead back to the present position.
      if (squared_distance(c.p, xyz.data() + 3 * l) < flip_distance * flip_distance || c.cost > now + flip_slack) {
        continue;
      }
      std::vector<double> trial = xyz;
      for (int k = 0; k < 3; ++k) trial[at(3 * l + k)] = c.p[at(k)];
      // The label, its partners and theirs relax; the rest stays.
      std::vector<int> freed{l};
      // freed records which flags were cleared, so that they alone are set back after the fit.
      // Testing the flag first keeps a label from being listed twice.
      fixed[at(l)] = 0;
      for (int j : net.partners[at(l)]) {
        if (fixed[at(j)] != 0) {
          fixed[at(j)] = 0;
          freed.push_back(j);
        }
        for (int k : net.partners[at(j)]) {
          if (fixed[at(k)] != 0) {
            fixed[at(k)] = 0;
            freed.push_back(k);
          }
        }
      }
      refine_lm(net, trial, hard_sigma, {nullptr, &fixed}, 50, stop);
      for (int f : freed) fixed[at(f)] = 1;
      const double t = fit_cost(net, trial.data(), hard_sigma);
      // The margin keeps rounding noise from passing for a gain, which would report a change and
      // keep polish_model going.
      if (t < total - 1e-6) {
        xyz = std::move(trial);
        total = t;
        changed = true;
        // The remaining candidates were derived from the old coordinates and no longer apply.
        break;
      }
    }
  }
  // The accepted flips were relaxed only locally; here the whole model settles.
  if (changed) refine_lm(net, xyz, hard_sigma, {}, 200, stop);
  return changed;
}

// Each round moves all misfitting labels that have a better place, relaxes the model once and
// accepts or refuses the moves together.
bool repair_model(const Network& net, std::vector<double>& xyz, double hard_sigma, Rng& rng, const StopFlag& stop) {
  bool changed = false;
  double cost = fit_cost(net, xyz.data(), hard_sigma);
  for (int round = 0; round < repair_rounds; ++round) {
    stop.check();
    const std::vector<int> bad = misfitting_labels(net, xyz.data(), abs_z(net, xyz.data()));
    if (bad.empty()) break;
    std::vector<double> trial = xyz;
    std::vector<char> others(at(net.n), 1);
    int moved = 0;
    // Positions are read from trial, so a label is fitted to the new places of those moved before
    // it.
    for (int l : bad) {
      others[at(l)] = 0;
      const std::vector<Reach> reaches = reaches_of(net, trial.data(), others, l, hard_sigma);
      const double now = reach_cost(reaches, trial.data() + 3 * l);
      const auto found = candidate_positions(net, trial.data(), others, l, hard_sigma, rng, 8);
      others[at(l)] = 1;
      // The front candidate is the cheapest. At a present cost of 9, one at 7.5 is taken and one
      // at 8.5 is not worth the move.
      if (found.empty() || !(found.front().cost < now - worth_moving)) continue;
      for (int k = 0; k < 3; ++k) trial[at(3 * l + k)] = found.front().p[at(k)];
      ++moved;
    }
    if (moved == 0) break;
    refine_lm(net, trial, hard_sigma, {}, 200, stop);
    const double trial_cost = fit_cost(net, trial.data(), hard_sigma);
    // A round without gain ends the repair and its trial is discarded; earlier accepted rounds
    // stay.
    if (!(trial_cost < cost - 1e-9)) break;
    xyz = std::move(trial);
    cost = trial_cost;
    changed = true;
  }
  return changed;
}

// Returns true and overwrites xyz only if the rebuilt and fully relaxed model costs less than
// before.
bool rebuild_region(const Network& net, std::vector<double>& xyz, const std::vector<int>& removed, double hard_sigma,
                    int width, Rng& rng, const StopFlag& stop) {
  stop.check();

  if (removed.empty()) return false;
  std::vector<char> placed(at(net.n), 1);
  for (int l : removed) placed[at(l)] = 0;
  const std::vector<int> order = placement_order(net, placed, removed, nullptr);

  using Member = BeamMember;
  // The beam starts from the whole present model. The removed labels keep their old coordinates in
  // it, but being flagged unplaced they attract nothing until they are rebuilt.
  std::vector<Member> members{{xyz, 0.0}};
  std::vector<int> done;
  for (int l : order) {
    // Added before the call, because extend_beam compares members over the rebuilt labels
    // including this one.
    done.push_back(l);
    std::vector<Member> next = extend_beam(net, members, placed, l, hard_sigma, rng, rebuild_candidates, width, done,
                                           distinct_rmsd, stop);
    // If no member yields a candidate, the first member carries on alone with the label at its old
    // coordinates, so the beam never runs empty.
    if (next.empty()) next.push_back(std::move(members.front()));
    members = std::move(next);
    placed[at(l)] = 1;
  }
  // The rebuilt labels relax with the rest fixed (a small fit), the best
  // two again with their partners free, the best of those then whole.
  std::vector<char> fixed(at(net.n), 1);
  for (int l : removed) fixed[at(l)] = 0;
  const double before = fit_cost(net, xyz.data(), hard_sigma);
  std::vector<std::pair<double, std::size_t>> relaxed;
  for (std::size_t k = 0; k < members.size(); ++k) {
    Member& m = members[k];
    // A member that put the labels back where they were relaxes back too.
    if (plain_rmsd(m.xyz.data(), xyz.data(), removed) < distinct_rmsd) continue;
    refine_lm(net, m.xyz, hard_sigma, {nullptr, &fixed}, 30, stop);
    relaxed.push_back({fit_cost(net, m.xyz.data(), hard_sigma), k});
  }
  std::stable_sort(relaxed.begin(), relaxed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // The mask is widened only after the cheap first relaxation has ranked the members. The next
  // loop passes the same mask, so the partners move there too.
  for (int l : removed) {
    for (int j : net.partners[at(l)]) fixed[at(j)] = 0;
  }
  // Starting from the present cost means chosen stays empty unless a member beats the unchanged
  // model.
  double best = before;
  std::vector<double> chosen;
  for (std::size_t r = 0; r < relaxed.size() && r < rebuild_relaxed; ++r) {
    Member& m = members[relaxed[r].second];
    refine_lm(net, m.xyz, hard_sigma, {nullptr, &fixed}, 100, stop);
    const double c = fit_cost(net, m.xyz.data(), hard_sigma);
    if (c < best - 1e-9) {
      best = c;
      chosen = std::move(m.xyz);
    }
  }
  if (chosen.empty()) return false;
  refine_lm(net, chosen, hard_sigma, {}, 200, stop);
  // Compared once more after the full relaxation, so that what replaces xyz is known to be
  // cheaper.
  if (!(fit_cost(net, chosen.data(), hard_sigma) < before - 1e-9)) return false;
  xyz = std::move(chosen);
  return true;
}

bool rebuild_misfits(const Network& net, std::vector<double>& xyz, double hard_sigma, int width, Rng& rng,
                     const StopFlag& stop) {
  stop.check();
  const std::vector<double> z = abs_z(net, xyz.data());
  const std::vector<int> bad = misfitting_labels(net, xyz.data(), z);
  if (bad.empty()) return false;
  std::vector<char> out(at(net.n), 0);
  for (int l : bad) out[at(l)] = 1;
  // The set grows during this single pass: a label brought in by one pair can bring in its partner
  // through a later pair, while pairs already passed are not looked at again.
  for (std::size_t k = 0; k < net.measured.size(); ++k) {
    const Restraint& r = net.measured[k];
    if (z[k] <= rebuild_partner_z) continue;
    if (out[at(r.a)] != 0 || out[at(r.b)] != 0) out[at(r.a)] = out[at(r.b)] = 1;
  }
  std::vector<int> removed;
  for (int l = 0; l < net.n; ++l) {
    if (out[at(l)] != 0) removed.push_back(l);
  }
  // A rebuild of most of the model is a new start, not a repair.
  if (static_cast<int>(removed.size()) * 2 > net.n) return false;
  // Up to half of the labels may be rebuilt: of 20, ten removed labels get here and eleven do not.
  return rebuild_region(net, xyz, removed, hard_sigma, width, rng, stop);
}

// Works through the whole model region by region, whether or not a label misfits, and so reaches
// places the other moves leave alone.
bool sweep_rebuilds(const Network& net, std::vector<double>& xyz, double hard_sigma, int width, Rng& rng,
                    const StopFlag& stop) {
  // For 100 labels a region has 20, for 1000 it is cut to 120, and for 12 it is raised to 4. Seven
  // labels would also get 4, which is more than half, so no sweep is made.
  const int k = std::clamp(net.n / sweep_fraction, min_sweep_region, max_sweep_region);
  if (k * 2 > net.n) return false;
  // Rounded up so that the regions together hold at least twice the number of labels: 100 labels
  // in regions of 20 need 10 centres.
  const int centres = std::min(net.n, (sweep_cover * net.n + k - 1) / k);
  // Centres spread by farthest points, from the label of the largest share.
  const std::vector<double> share = label_chi2(net, xyz.data());
  int first = 0;
  for (int l = 1; l < net.n; ++l) {
    if (share[at(l)] > share[at(first)]) first = l;
  }
  std::vector<int> chosen{first};
  // Holds each label's distance to its closest centre so far. The largest entry is the next
  // centre, and a minimum with the new distances brings the list up to date.
  std::vector<double> nearest(at(net.n));
  for (int l = 0; l < net.n; ++l) nearest[at(l)] = distance3(xyz.data(), l, first);
  while (static_cast<int>(chosen.size()) < centres) {
    int far = 0;
    for (int l = 1; l < net.n; ++l) {
      if (nearest[at(l)] > nearest[at(far)]) far = l;
    }
    chosen.push_back(far);
    for (int l = 0; l < net.n; ++l) nearest[at(l)] = std::min(nearest[at(l)], distance3(xyz.data(), l, far));
  }
  bool changed = false;
  for (int c : chosen) {
    std::vector<std::pair<double, int>> by;
    // The centres were fixed at the start, but distances are measured afresh, as an earlier
    // rebuild may have moved labels.
    for (int l = 0; l < net.n; ++l) by.push_back({distance3(xyz.data(), l, c), l});
    std::stable_sort(by.begin(), by.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<int> region;
    for (int i = 0; i < k; ++i) region.push_back(by[at(i)].second);
    // Back in label order, so that ties in placement_order are settled by label number rather than
    // by distance.
    std::sort(region.begin(), region.end());
    // The call has to stand before the ||: the other way round, the first success would skip all
    // later regions.
    changed = rebuild_region(net, xyz, region, hard_sigma, width, rng, stop) || changed;
  }
  return changed;
}

void polish_model(const Network& net, std::vector<double>& xyz, double hard_sigma, int width, Rng& rng,
                  const StopFlag& stop) {
  // The moves run from single labels to whole regions, each starting from what the one before
  // left. As in the sweep, each call stands before the || so that it always runs. A round without
  // any change ends the loop before polish_rounds is reached.
  for (int round = 0; round < polish_rounds; ++round) {
    bool changed = flip_labels(net, xyz, hard_sigma, rng, stop);
    changed = repair_model(net, xyz, hard_sigma, rng, stop) || changed;
    changed = rebuild_misfits(net, xyz, hard_sigma, width, rng, stop) || changed;
    changed = sweep_rebuilds(net, xyz, hard_sigma, width, rng, stop) || changed;
    if (!changed) break;
  }
}

}  // namespace quorlance::search
