/*
 * Turns the distances from one label to already placed labels into starting points, refines each
 * with place_point and keeps the distinct results, cheapest first. candidate_positions chooses the
 * construction by how many measured partners are placed, and extend_beam runs it for each member
 * of a beam and prunes the joint pool. Measured pairs alone shape the starting points, while hard
 * pairs join in the cost. Random directions come from the caller's Rng, so the order of members
 * and seeds is part of the result.
 */
#include "search/placement.hpp"

#include <algorithm>
#include <cmath>

namespace quorlance::search {

namespace {

// Two distinct candidates closer than this (Å) are one.
constexpr double same_point = 0.05;
// cos and sin of k * 45 degrees, exact up to the square root.
const double half_root = std::sqrt(0.5);
// half_root has to stay defined above this table: both may be initialised at run time, and within
// a file that happens in order of definition.
const double circle[8][2] = {{1, 0}, {half_root, half_root}, {0, 1}, {-half_root, half_root},
                             {-1, 0}, {-half_root, -half_root}, {0, -1}, {half_root, -half_root}};

// The first arrival wins: a later point within the limit is dropped even if its cost is lower.
// Points exactly same_point apart are both kept.
void add_distinct(std::vector<Candidate>& out, const Candidate& c) {
  for (const Candidate& o : out) {
    const double dx = o.p[0] - c.p[0], dy = o.p[1] - c.p[1], dz = o.p[2] - c.p[2];
    if (dx * dx + dy * dy + dz * dz < same_point * same_point) return;
  }
  out.push_back(c);
}

// Coordinates lie flat, three per label: label 2 is read from entries 6, 7 and 8.
Vec point_of(const double* xyz, int l) { return {xyz[3 * l], xyz[3 * l + 1], xyz[3 * l + 2]}; }

}  // namespace

// A pair measured twice gives two reaches, so both distances pull on the label. Hard pairs are
// found by scanning the whole list and follow the measured ones.
std::vector<Reach> reaches_of(const Network& net, const double* xyz, const std::vector<char>& placed, int label,
                              double hard_sigma) {
  std::vector<Reach> out;
  auto add = [&](const Restraint& r, double sigma) {
    const int other = r.a == label ? r.b : r.a;
    if (placed[static_cast<std::size_t>(other)] == 0) return;
    out.push_back({xyz[3 * other], xyz[3 * other + 1], xyz[3 * other + 2], r.distance, sigma});
  };
  for (int k : net.incident[static_cast<std::size_t>(label)]) add(net.measured[static_cast<std::size_t>(k)], net.measured[static_cast<std::size_t>(k)].sigma);
  for (const Restraint& r : net.hard) {
    if (r.a == label || r.b == label) add(r, hard_sigma);
  }
  return out;
}

int placed_partners(const Network& net, const std::vector<char>& placed, int label) {
  int count = 0;
  for (int j : net.partners[static_cast<std::size_t>(label)]) count += placed[static_cast<std::size_t>(j)] != 0;
  return count;
}

std::vector<Candidate> candidate_positions(const Network& net, const double* xyz, const std::vector<char>& placed,
                                           int label, double hard_sigma, Rng& rng, int limit) {
  // Hard pairs are in here but not among the mates below. A label with hard pairs alone is
  // therefore seeded near the centroid and still drawn to its hard distances.
  const std::vector<Reach> reaches = reaches_of(net, xyz, placed, label, hard_sigma);
  // Partners by index with their distance; the best-measured first.
  struct Mate {
    int label;
    double d, sigma;
  };
  std::vector<Mate> mates;
  for (int k : net.incident[static_cast<std::size_t>(label)]) {
    const Restraint& r = net.measured[static_cast<std::size_t>(k)];
    const int other = r.a == label ? r.b : r.a;
    if (placed[static_cast<std::size_t>(other)] == 0) continue;
    // A partner may occur in several measured pairs. The first one met supplies the mate's
    // distance and sigma, since a triple with the same centre twice would fix nothing; the others
    // still count through reaches.
    bool seen = false;
    for (const Mate& m : mates) seen = seen || m.label == other;
    if (!seen) mates.push_back({other, r.distance, r.sigma});
  }
  std::stable_sort(mates.begin(), mates.end(), [](const Mate& a, const Mate& b) { return a.sigma < b.sigma; });

  std::vector<Candidate> out;
  std::vector<Vec> seeds;
  if (mates.size() >= 3) {
    // A few triples: the three best-measured, then others that bring in
    // the remaining partners, so that one bad distance cannot hide the
    // right position.
    std::vector<std::array<int, 3>> triples{{0, 1, 2}};
    // With six mates the loop adds {0, 2, 3}, {0, 1, 4} and {0, 2, 5}, then stops at four triples.
    // Mates further down the list seed nothing but still weigh in the cost.
    const int m = static_cast<int>(mates.size());
    for (int k = 3; k < m && triples.size() < 4; ++k) triples.push_back({0, 1 + (k % 2), k});
    // This triple leaves out mate 0, which all the others share, in case the best-measured
    // distance is the bad one.
    if (m >= 4) triples.push_back({1, 2, 3});
    for (const auto& t : triples) {
      const auto found = trilaterate(point_of(xyz, mates[static_cast<std::size_t>(t[0])].label),
                                     point_of(xyz, mates[static_cast<std::size_t>(t[1])].label),
                                     point_of(xyz, mates[static_cast<std::size_t>(t[2])].label),
                                     mates[static_cast<std::size_t>(t[0])].d, mates[static_cast<std::size_t>(t[1])].d,
                                     mates[static_cast<std::size_t>(t[2])].d);
      seeds.insert(seeds.end(), found.begin(), found.end());
    }
    if (seeds.empty()) {
      // Partners on one line: any point of their circle.
      const Vec c = point_of(xyz, mates[0].label);
      const Vec u = random_direction(rng);
      seeds.push_back({c[0] + mates[0].d * u[0], c[1] + mates[0].d * u[1], c[2] + mates[0].d * u[2]});
    }
  } else if (mates.size() == 2) {
    const Vec a = point_of(xyz, mates[0].label), b = point_of(xyz, mates[1].label);
    const Vec ab{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double d = norm(ab);
    // Coincident centres have no axis between them; a random one avoids dividing by zero.
    Vec n = d > 1e-9 ? Vec{ab[0] / d, ab[1] / d, ab[2] / d} : random_direction(rng);
    // Along the axis where the two spheres meet, or the nearest point.
    const double along = d > 1e-9 ? std::clamp((mates[0].d * mates[0].d - mates[1].d * mates[1].d + d * d) / (2.0 * d),
                                               -mates[0].d, mates[0].d)
                                  : 0.0;
    // With distances 5 and 5 and centres 6 apart, along is 3 and the radius 4. With distances 1
    // and 1 and centres 4 apart, along would be 2 but is clamped to 1, so the radius is 0 and the
    // eight seeds fall on one point.
    const double radius = std::sqrt(std::max(0.0, mates[0].d * mates[0].d - along * along));
    // A random direction nearly parallel to the axis leaves a tiny cross product that cannot be
    // normalised well, so it is drawn again. n, u and v end up as perpendicular unit vectors.
    Vec u = cross(n, random_direction(rng));
    while (norm(u) < 1e-3) u = cross(n, random_direction(rng));
    const double lu = norm(u);
    u = {u[0] / lu, u[1] / lu, u[2] / lu};
    const Vec v = cross(n, u);
    for (const auto& cs : circle) {
      seeds.push_back({a[0] + along * n[0] + radius * (cs[0] * u[0] + cs[1] * v[0]),
                       a[1] + along * n[1] + radius * (cs[0] * u[1] + cs[1] * v[1]),
                       a[2] + along * n[2] + radius * (cs[0] * u[2] + cs[1] * v[2])});
    }
  } else if (mates.size() == 1) {
    const Vec c = point_of(xyz, mates[0].label);
    for (int k = 0; k < 8; ++k) {
      const Vec u = random_direction(rng);
      seeds.push_back({c[0] + mates[0].d * u[0], c[1] + mates[0].d * u[1], c[2] + mates[0].d * u[2]});
    }
  } else {
    // With no label placed the sum stays at zero and the origin serves as centre.
    Vec c{0, 0, 0};
    int count = 0;
    for (int l = 0; l < net.n; ++l) {
      if (placed[static_cast<std::size_t>(l)] == 0) continue;
      for (int k = 0; k < 3; ++k) c[static_cast<std::size_t>(k)] += xyz[3 * l + k];
      ++count;
    }
    if (count > 0) c = {c[0] / count, c[1] / count, c[2] / count};
    const Vec u = random_direction(rng);
    const double r = 0.5 * net.typical_distance;
    seeds.push_back({c[0] + r * u[0], c[1] + r * u[1], c[2] + r * u[2]});
  }
  for (const Vec& s : seeds) {
    Candidate c;
    c.p = s;
    // Without reaches there is nothing to fit, so the seed stays where it is at cost 0. Duplicates
    // are looked for only after refinement, because different seeds can end in the same minimum.
    c.cost = reaches.empty() ? 0.0 : place_point(reaches, c.p.data());
    add_distinct(out, c);
  }
  std::stable_sort(out.begin(), out.end(), [](const Candidate& a, const Candidate& b) { return a.cost < b.cost; });
  if (static_cast<int>(out.size()) > limit) out.resize(static_cast<std::size_t>(limit));
  return out;
}

// `done` must already hold the label: otherwise two candidates of one member would look identical
// over it, and the second would be dropped.
std::vector<BeamMember> extend_beam(const Network& net, const std::vector<BeamMember>& members,
                                    const std::vector<char>& placed, int label, double hard_sigma, Rng& rng, int limit,
                                    int width, const std::vector<int>& done, double distinct_rmsd, const StopFlag& stop) {
  struct Option {
    double score;
    std::size_t member;
    Vec p;
  };
  std::vector<Option> pool;
  for (std::size_t m = 0; m < members.size(); ++m) {
    for (const Candidate& c : candidate_positions(net, members[m].xyz.data(), placed, label, hard_sigma, rng, limit)) {
      // The candidate's cost covers the pairs between this label and placed ones, so a pair
      // between two rebuilt labels is added once, when the later one is placed.
      pool.push_back({members[m].score + c.cost, m, c.p});
    }
  }
  stop.check();
  std::stable_sort(pool.begin(), pool.end(), [](const Option& a, const Option& b) { return a.score < b.score; });
  std::vector<BeamMember> next;
  // Options hold a member index and a point; the full coordinates are copied only for those
  // examined before the beam is full.
  for (const Option& o : pool) {
    if (static_cast<int>(next.size()) >= width) break;
    BeamMember m{members[o.member].xyz, o.score};
    for (int k = 0; k < 3; ++k) m.xyz[static_cast<std::size_t>(3 * label + k)] = o.p[static_cast<std::size_t>(k)];
    bool distinct = true;
    // With four labels done, two members that differ by 0.8 Å in one of them are 0.4 Å apart in
    // RMSD, so a limit of 0.5 drops the costlier.
    for (const BeamMember& kept : next) {
      distinct = distinct && plain_rmsd(kept.xyz.data(), m.xyz.data(), done) >= distinct_rmsd;
    }
    if (distinct) next.push_back(std::move(m));
  }
  return next;
}

}  // namespace quorlance::search
