/*
 * Builds 3-D label models from a seed by adding one label at a time to a bounded set of partial
 * models. plan_beam chooses the seed and walks the placement order without coordinates, counting
 * weakly held labels to decide whether a beam is possible. beam_models takes that plan, gives the
 * seed its coordinates and does the placements. It does not look at plan.possible, so the caller
 * must pass a plan with a filled seed.
 */
#include "search/beam.hpp"

#include <algorithm>
#include <cmath>

#include "search/energy.hpp"
#include "search/geometry.hpp"
#include "search/placement.hpp"
#include "search/repair.hpp"

namespace quorlance::search {

namespace {

std::size_t at(int i) { return static_cast<std::size_t>(i); }

constexpr double distinct_rmsd = 0.5;
constexpr int candidates_rigid = 4;
constexpr int candidates_weak = 8;

// Needs each partner list in ascending order, as binary_search does.
bool measured_pair(const Network& net, int a, int b) {
  const auto& p = net.partners[at(a)];
  return std::binary_search(p.begin(), p.end(), b);
}

double measured_distance(const Network& net, int a, int b) {
  for (int k : net.incident[at(a)]) {
    const Restraint& r = net.measured[at(k)];
    if ((r.a == a && r.b == b) || (r.a == b && r.b == a)) return r.distance;
  }
  return 0.0;
}

}  // namespace

BeamPlan plan_beam(const Network& net) {
  BeamPlan plan;
  if (net.known_list.size() >= 3) {
    plan.seed = net.known_list;
    plan.seed_known = true;
  } else {
    // The triangle of measured pairs whose labels have the most partners.
    int best = -1;
    // a < b < c visits each triangle once, and c is already a partner of b, so a-c is the one pair
    // left to test. The strict score comparison keeps the first triangle on a tie.
    for (int a = 0; a < net.n; ++a) {
      for (int b : net.partners[at(a)]) {
        if (b <= a) continue;
        for (int c : net.partners[at(b)]) {
          if (c <= b || !measured_pair(net, a, c)) continue;
          const int score = static_cast<int>(net.partners[at(a)].size() + net.partners[at(b)].size() +
                                             net.partners[at(c)].size());
          if (score > best) {
            best = score;
            plan.seed = {a, b, c};
          }
        }
      }
    }
    if (plan.seed.empty()) {
      plan.note = "no three labels are measured against each other and fewer than three are known";
      return plan;
    }
  }
  std::vector<char> placed(at(net.n), 0);
  for (int l : plan.seed) placed[at(l)] = 1;
  std::vector<int> rest;
  for (int l = 0; l < net.n; ++l) {
    if (placed[at(l)] == 0) rest.push_back(l);
  }
  // A dry run of the build-up: each label is marked as placed before the next is judged, so
  // earlier placements count as partners for later ones.
  for (int l : placement_order(net, placed, rest, nullptr)) {
    if (placed_partners(net, placed, l) < 3) ++plan.weak_placements;
    placed[at(l)] = 1;
  }
  plan.possible = plan.weak_placements <= max_weak_placements;
  if (!plan.possible) {
    plan.note = std::to_string(plan.weak_placements) + " labels would be placed from fewer than three placed partners";
  }
  return plan;
}

std::vector<std::vector<double>> beam_models(const Network& net, const BeamPlan& plan, int width, double hard_sigma,
                                             Rng& rng, const StopFlag& stop) {
  std::vector<char> placed(at(net.n), 0);
  std::vector<double> seed_xyz(at(3 * net.n), 0.0);
  if (plan.seed_known) {
    for (int l : plan.seed) {
      for (int k = 0; k < 3; ++k) seed_xyz[at(3 * l + k)] = net.known_xyz[at(3 * l + k)];
    }
  } else {
    // a goes to the origin, b on the x axis and c in the xy plane by the law of cosines: ab 5, ac
    // 3, bc 4 give x = 18 / 10 = 1.8 and y = sqrt(9 - 3.24) = 2.4. Sides that cannot close a
    // triangle would make the root's argument negative; it is cut to 0 and c falls on the axis.
    const int a = plan.seed[0], b = plan.seed[1], c = plan.seed[2];
    const double ab = measured_distance(net, a, b), ac = measured_distance(net, a, c), bc = measured_distance(net, b, c);
    const double x = (ac * ac - bc * bc + ab * ab) / (2.0 * ab);
    seed_xyz[at(3 * b)] = ab;
    seed_xyz[at(3 * c)] = x;
    seed_xyz[at(3 * c + 1)] = std::sqrt(std::max(0.0, ac * ac - x * x));
  }
  for (int l : plan.seed) placed[at(l)] = 1;
  const std::vector<char> fixed = placed;
  std::vector<int> rest;
  for (int l = 0; l < net.n; ++l) {
    if (placed[at(l)] == 0) rest.push_back(l);
  }
  const std::vector<int> order = placement_order(net, placed, rest, &rng);

  using Member = BeamMember;
  std::vector<Member> members{{seed_xyz, placed_cost(net, seed_xyz.data(), placed, hard_sigma)}};
  std::vector<int> done = plan.seed;
  int added = 0;
  for (int l : order) {
    const int limit = placed_partners(net, placed, l) >= 3 ? candidates_rigid : candidates_weak;
    // done already holds l when extend_beam runs, while placed gains it only afterwards.
    done.push_back(l);
    std::vector<Member> next =
        extend_beam(net, members, placed, l, hard_sigma, rng, limit, width, done, distinct_rmsd, stop);
    members = std::move(next);
    placed[at(l)] = 1;
    // Refinement moves the coordinates, so scores are recomputed and the order restored. With 7
    // additions it runs after the 3rd and 6th; the last label waits for the final fit.
    if (++added % beam_refine_every == 0) {
      for (Member& m : members) {
        refine_lm(net, m.xyz, hard_sigma, {&placed, &fixed}, 30, stop);
        m.score = placed_cost(net, m.xyz.data(), placed, hard_sigma);
      }
      std::stable_sort(members.begin(), members.end(), [](const Member& a, const Member& b) { return a.score < b.score; });
    }
  }
  std::vector<std::vector<double>> out;
  for (Member& m : members) {
    refine_lm(net, m.xyz, hard_sigma, {}, 200, stop);
    out.push_back(std::move(m.xyz));
  }
  // The final refinement can change the ranking, so the models are sorted again by their full
  // cost.
  std::stable_sort(out.begin(), out.end(), [&](const auto& a, const auto& b) {
    return fit_cost(net, a.data(), hard_sigma) < fit_cost(net, b.data(), hard_sigma);
  });
  return out;
}

}  // namespace quorlance::search
