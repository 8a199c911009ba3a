/*
 * Lets each label of each configuration take a short Metropolis random walk under its distance
 * restraints and stores where the walk ends. The neighbour lists are built once from the label and
 * distance tables and then shared by the configurations. For each configuration the starting
 * positions are copied to a reference that stays unchanged, so a label's walk does not feel the
 * moves of labels handled before it. The ensemble is overwritten in place.
 */
#include "quorlance/fluct/fluctuation.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "quorlance/core/progress.hpp"

namespace quorlance {

namespace {

// A label's neighbour list is, for every neighbour index j in ascending
// order, the pairs that join its label number with j's, in pair order. Labels
// that share numbers share those pair groups, so the list is kept as runs
// (neighbour, group) over one table of group entries: the list stays small
// even when repeated numbers and pairs make it long.
struct Restraint {
  double distance;
  // One over the squared uncertainty. It is infinite for an uncertainty of 0, but such a restraint
  // makes its labels fixed, so no energy sum uses it.
  double weight;
};

// One neighbour label with its half-open range of restraints; several runs may point at the same
// range.
struct Run {
  int neighbour;
  int begin;  // into restraints
  int end;
};

// What the walk of one label needs: its half-open range in runs, the spread of its proposals and
// whether it moves at all.
struct Walker {
  int first_run;
  int last_run;
  double step_width;
  bool fixed;  // an uncertainty of 0: the label keeps its position
};

struct NeighbourLists {
  std::vector<Restraint> restraints;
  std::vector<Run> runs;
  std::vector<Walker> walkers;
};

// Works in three steps: group the pairs by their label numbers, find which numbers are partners,
// then give each label its runs. Label numbers may repeat in the table, so a number stands for a
// list of label indices.
NeighbourLists build_neighbour_lists(const LabelTable& labels, const DistanceTable& distances) {
  const auto& label_id = labels.label_id;
  const int n_labels = labels.n_labels;
  const auto& pair_label_a = distances.pair_label_a;
  const auto& pair_label_b = distances.pair_label_b;
  const auto& pair_distance = distances.pair_distance;
  const auto& pair_error = distances.pair_error;
  const int n_pairs = distances.n_pairs;
  NeighbourLists lists;
  // Pair groups by unordered pair of label numbers, each in pair order.
  std::unordered_map<std::uint64_t, std::vector<int>> pairs_of;
  for (int t = 0; t < n_pairs; ++t) pairs_of[label_pair_key(pair_label_a[t], pair_label_b[t])].push_back(t);

  struct Group {
    int begin;
    int end;
    double smallest_error;  // strictly smaller errors replace, from 9999.0
    bool has_zero_error;
  };
  std::unordered_map<std::uint64_t, Group> groups;
  groups.reserve(pairs_of.size());
  // The map's order decides only where a group lies in restraints. The energy is summed along the
  // sorted runs, so its rounding does not depend on that order.
  for (const auto& [key, members] : pairs_of) {
    Group g{static_cast<int>(lists.restraints.size()), 0, 9999.0, false};
    for (const int t : members) {
      const double error = static_cast<double>(pair_error[t]);
      lists.restraints.push_back({static_cast<double>(pair_distance[t]), 1.0 / (error * error)});
      if (error < g.smallest_error) g.smallest_error = error;
      if (error == 0.0) g.has_zero_error = true;
    }
    g.end = static_cast<int>(lists.restraints.size());
    groups.emplace(key, g);
  }

  // Neighbour numbers of each label number, to visit only the labels that can match.
  std::unordered_map<int, std::vector<int>> partners;
  // Each unordered pair of numbers occurs once as a key, so a partner is entered once however many
  // pairs join the two numbers. A number paired with itself must not be entered twice, or its
  // restraints would count double.
  for (const auto& [key, members] : pairs_of) {
    const int a = pair_label_a[members.front()];
    const int b = pair_label_b[members.front()];
    partners[a].push_back(b);
    if (a != b) partners[b].push_back(a);
  }
  std::unordered_map<int, std::vector<int>> labels_numbered;
  for (int j = 0; j < n_labels; ++j) labels_numbered[label_id[j]].push_back(j);

  lists.walkers.resize(static_cast<std::size_t>(n_labels));
  std::vector<int> neighbours;
  for (int i = 0; i < n_labels; ++i) {
    neighbours.clear();
    const auto found = partners.find(label_id[i]);
    if (found != partners.end()) {
      for (const int number : found->second) {
        const auto with_number = labels_numbered.find(number);
        if (with_number == labels_numbered.end()) continue;
        neighbours.insert(neighbours.end(), with_number->second.begin(), with_number->second.end());
      }
    }
    // Ascending order fixes the order of the energy sum.
    std::sort(neighbours.begin(), neighbours.end());

    Walker w{static_cast<int>(lists.runs.size()), 0, 9999.0, false};
    double smallest = 9999.0;
    for (const int j : neighbours) {
      const Group& g = groups.at(label_pair_key(label_id[i], label_id[j]));
      lists.runs.push_back({j, g.begin, g.end});
      if (g.smallest_error < smallest) smallest = g.smallest_error;
      // The group is found from either end, so a zero uncertainty fixes the labels on both sides
      // of the pair.
      if (g.has_zero_error) w.fixed = true;
    }
    w.last_run = static_cast<int>(lists.runs.size());
    // The tightest restraint sets the step: uncertainties of 0.4 and 2.0 give a width of 0.2,
    // small enough for the tighter one to accept moves.
    w.step_width = smallest / 2.0;
    lists.walkers[i] = w;
  }
  return lists;
}

}  // namespace

// Proposals between two looks at the caller's cancel check.
constexpr int poll_interval = 4096;

// Expects the ensemble to hold n_configs finished configurations, indexed by label first and
// configuration second. On return, config holds the positions of the last one processed.
void fluctuation_analysis(int n_configs, const LabelTable& labels, const DistanceTable& distances,
                          RandomSource& random, WorkingConfiguration& config, Ensemble& ensemble,
                          const Console& console) {
  console.write("  Run Fluctuation Analysis   ............... ");
  const int n_labels = labels.n_labels;
  auto& cur_x = config.cur_x;
  auto& cur_y = config.cur_y;
  auto& cur_z = config.cur_z;
  auto& ens_x = ensemble.ens_x;
  auto& ens_y = ensemble.ens_y;
  auto& ens_z = ensemble.ens_z;
  const NeighbourLists lists = build_neighbour_lists(labels, distances);
  // Counts on across labels and configurations, so that many short walks also reach the cancel
  // check.
  int until_poll = poll_interval;
  std::vector<double> ref_x(static_cast<std::size_t>(n_labels));
  std::vector<double> ref_y(static_cast<std::size_t>(n_labels));
  std::vector<double> ref_z(static_cast<std::size_t>(n_labels));
  int stalled = 0;

  for (int r = 0; r < n_configs; ++r) {
    console.poll();
    show_progress(console, r, n_configs);
    for (int l = 0; l < n_labels; ++l) {
      cur_x[l] = ref_x[l] = ens_x[l][r];
      cur_y[l] = ref_y[l] = ens_y[l][r];
      cur_z[l] = ref_z[l] = ens_z[l][r];
    }
    for (int i = 0; i < n_labels; ++i) {
      const Walker& w = lists.walkers[i];
      if (!w.fixed) {
        // A high starting energy lets the first proposal through unless its own energy is higher
        // still.
        double energy = 99999.0;
        int accepted = 0;
        int proposals = 0;
        while (accepted < accepted_moves) {
          // Reaching the limit keeps the last accepted position, or the starting one if nothing
          // was accepted.
          if (proposals == max_proposals) {
            ++stalled;
            break;
          }
          ++proposals;
          if (--until_poll == 0) {
            console.poll();
            until_poll = poll_interval;
          }
          // Separate statements fix the order of the random draws; changing it would change the
          // results for a given seed.
          const double tx = random.gauss_dev() * w.step_width + cur_x[i];
          const double ty = random.gauss_dev() * w.step_width + cur_y[i];
          const double tz = random.gauss_dev() * w.step_width + cur_z[i];
          double trial = 0.0;
          for (int k = w.first_run; k < w.last_run; ++k) {
            const Run& run = lists.runs[k];
            const double dx = tx - ref_x[run.neighbour];
            const double dy = ty - ref_y[run.neighbour];
            const double dz = tz - ref_z[run.neighbour];
            const double d = std::sqrt((dx * dx + dy * dy) + dz * dz);
            for (int e = run.begin; e < run.end; ++e) {
              const Restraint& rs = lists.restraints[e];
              // Half the squared deviation in units of the uncertainty: distance 5, uncertainty
              // 0.5 and d = 6 give 0.5 * 4 * 1 = 2.
              trial = trial + ((0.5 * rs.weight) * (d - rs.distance)) * (d - rs.distance);
            }
          }
          bool accept = !(trial > energy);
          // A rise in energy from 2 to 3 is accepted with probability exp(-1), about 0.37. The
          // uniform number is drawn only for a rise, so the use of the random stream depends on
          // the path of the walk.
          if (!accept) accept = std::exp(energy - trial) > random.uniform_dev();
          if (accept) {
            cur_x[i] = tx;
            cur_y[i] = ty;
            cur_z[i] = tz;
            energy = trial;
            ++accepted;
          }
        }
      }
      ens_x[i][r] = cur_x[i];
      ens_y[i][r] = cur_y[i];
      ens_z[i][r] = cur_z[i];
    }
  }
  show_done(console);
  if (stalled > 0) {
    console.say("\n\nWARNING:  %i label walks ended after %i proposals with fewer than %i accepted moves.\n\n",
                stalled, max_proposals, accepted_moves);
  }
}

}  // namespace quorlance
