/*
 * Scores the models of the finished starts, ranks them by chi2, merges copies and adds mirrored
 * variants of the best. The ranking has to come before the merging, because each model is folded
 * into the first kept one it resembles and that one must be the cheapest. Variants from twins_of
 * are appended to the same kept list, and a final sort mixes them in. Until then twin_of is an
 * index into that list; afterwards it is a rank counted from 1.
 */
#include "search/pool.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include "search/energy.hpp"
#include "search/geometry.hpp"
#include "search/repair.hpp"

namespace quorlance::search {

namespace {

std::size_t at(int i) { return static_cast<std::size_t>(i); }

// A label's three distances count as met exactly below this cost.
constexpr double exact_fit = 1e-8;

// Rounding first, rather than comparing with a tolerance, keeps the order consistent for sorting:
// 1.0000001 and 1.0000002 both become 1000000 and fall back on the order of creation.
struct Entry {
  SearchModel model;
  long long rounded_chi2 = 0;  // chi2 in millionths: the order ignores rounding noise
  int order = 0;               // of creation, for ties
};

// The three figures depend on the coordinates, so this has to run again whenever xyz is changed,
// as for a twin copied from its model.
void finish(const Network& net, SearchModel& m) {
  m.chi2 = chi2(net, m.xyz.data());
  m.label_chi2 = label_chi2(net, m.xyz.data());
  m.max_hard_deviation = max_hard_deviation(net, m.xyz.data());
}

long long rounded(double chi2) { return std::llround(chi2 * 1e6); }

// The cost in twins_of sums measured pairs alone, so it would not notice a hard distance broken by
// the reflection; such labels are excluded beforehand.
bool has_hard_pair(const Network& net, int label) {
  for (const Restraint& r : net.hard) {
    if (r.a == label || r.b == label) return true;
  }
  return false;
}

}  // namespace

// Reflecting a label through the plane of its three partners keeps all three distances, so both
// positions fit equally.
std::vector<Twin> twins_of(const Network& net, const double* xyz) {
  std::vector<Twin> out;
  for (int l = 0; l < net.n; ++l) {
    const auto& mates = net.partners[at(l)];
    // The count must be exactly three: a fourth partner off the plane would see its distance
    // change, and two partners leave a whole circle rather than a second point.
    if (net.known[at(l)] || mates.size() != 3 || has_hard_pair(net, l)) continue;
    double cost = 0.0;
    for (int k : net.incident[at(l)]) {
      const Restraint& r = net.measured[at(k)];
      const double z = (distance3(xyz, r.a, r.b) - r.distance) / r.sigma;
      cost += z * z;
    }
    // The limit amounts to a combined |z| below 0.0001. Written as a negation, the test also skips
    // a cost that is not a number.
    if (!(cost < exact_fit)) continue;
    const Vec a{xyz[3 * mates[0]], xyz[3 * mates[0] + 1], xyz[3 * mates[0] + 2]};
    const Vec b{xyz[3 * mates[1]], xyz[3 * mates[1] + 1], xyz[3 * mates[1] + 2]};
    const Vec c{xyz[3 * mates[2]], xyz[3 * mates[2] + 1], xyz[3 * mates[2] + 2]};
    // The cross product of two edges is normal to the partners' plane. Near zero length means they
    // lie on one line and define no plane.
    Vec n = cross({b[0] - a[0], b[1] - a[1], b[2] - a[2]}, {c[0] - a[0], c[1] - a[1], c[2] - a[2]});
    const double len = norm(n);
    if (!(len > 1e-9)) continue;
    n = {n[0] / len, n[1] / len, n[2] / len};
    // h is the signed height above the plane. With the partners at z = 0 and the label at z = 1.5,
    // the twin is at z = -1.5 and the shift is 3. Turning n round changes nothing, as h changes
    // sign with it.
    const double h = (xyz[3 * l] - a[0]) * n[0] + (xyz[3 * l + 1] - a[1]) * n[1] + (xyz[3 * l + 2] - a[2]) * n[2];
    Twin t;
    t.label = l;
    for (int k = 0; k < 3; ++k) t.p[k] = xyz[3 * l + k] - 2.0 * h * n[at(k)];
    t.shift = 2.0 * std::fabs(h);
    out.push_back(t);
  }
  return out;
}

// `found` is taken by value so that its coordinates can be moved out instead of copied.
std::vector<SearchModel> pool_models(const Network& net, std::vector<Found> found, double duplicate_rmsd, int limit,
                                     int& left_out) {
  std::vector<Entry> candidates;
  int order = 0;
  for (Found& f : found) {
    Entry e;
    e.model.xyz = std::move(f.xyz);
    e.model.method = f.method;
    e.model.start = f.start;
    e.model.starts = {f.start};
    finish(net, e.model);
    e.rounded_chi2 = rounded(e.model.chi2);
    e.order = order++;
    candidates.push_back(std::move(e));
  }
  auto by_chi2 = [](const Entry& a, const Entry& b) {
    if (a.rounded_chi2 != b.rounded_chi2) return a.rounded_chi2 < b.rounded_chi2;
    return a.order < b.order;
  };
  std::stable_sort(candidates.begin(), candidates.end(), by_chi2);

  // One copy of each: the first (lowest chi2) of every group is kept.
  std::vector<Entry> kept;
  for (Entry& e : candidates) {
    bool merged = false;
    // Likeness is measured to the kept model, not to those merged into it. With a limit of 0.5, B
    // at 0.4 from A is merged, while C at 0.4 from B but 0.8 from A is kept.
    for (Entry& k : kept) {
      if (superposed_rmsd(k.model.xyz.data(), e.model.xyz.data(), net.fit_list, true) < duplicate_rmsd) {
        // The set sorts the start numbers and drops repeats, as when one start left two copies of
        // a model.
        std::set<int> all(k.model.starts.begin(), k.model.starts.end());
        all.insert(e.model.start);
        k.model.starts.assign(all.begin(), all.end());
        merged = true;
        break;
      }
    }
    if (!merged) kept.push_back(std::move(e));
  }

  // The twins of the best: their second positions fit as exactly, so the
  // data cannot tell them apart; every combination is written, at most
  // 2^max_twin_labels per model (the largest shifts), for the best
  // max_twinned_models models within twin_window of the best chi2.
  if (!kept.empty()) {
    const double best = kept.front().model.chi2;
    // The loop appends to kept, so the count is taken beforehand to keep twins from getting twins
    // of their own. Entries are reached by index because growth may move them.
    const std::size_t originals = kept.size();
    for (std::size_t i = 0; i < originals && i < max_twinned_models; ++i) {
      if (kept[i].model.chi2 > best + twin_window) break;
      std::vector<Twin> twins = twins_of(net, kept[i].model.xyz.data());
      std::stable_sort(twins.begin(), twins.end(), [](const Twin& a, const Twin& b) { return a.shift > b.shift; });
      if (static_cast<int>(twins.size()) > max_twin_labels) twins.resize(at(max_twin_labels));
      // Each bit stands for one twin label: two of them give masks 1, 2 and 3, for the first, the
      // second and both. Mask 0 is the model itself, and without twins the loop does not run.
      for (unsigned mask = 1; mask < (1u << twins.size()); ++mask) {
        Entry e;
        e.model = kept[i].model;
        e.model.method = Method::twin;
        e.model.twin_labels.clear();
        for (std::size_t t = 0; t < twins.size(); ++t) {
          if ((mask >> t & 1u) == 0) continue;
          for (int k = 0; k < 3; ++k) e.model.xyz[at(3 * twins[t].label + k)] = twins[t].p[k];
          e.model.twin_labels.push_back(twins[t].label);
        }
        std::sort(e.model.twin_labels.begin(), e.model.twin_labels.end());
        // Two flipped labels may be partners of each other, and their mutual distance can then
        // change, so chi2 is computed anew rather than taken from the model.
        finish(net, e.model);
        e.rounded_chi2 = rounded(e.model.chi2);
        e.order = order++;
        e.model.twin_of = static_cast<int>(i);  // an index for now
        bool duplicate = false;
        // Mirror images count as equal here. In a model of four labels, flipping one through the
        // plane of the other three only mirrors the whole, so that twin is dropped.
        for (const Entry& k : kept) {
          duplicate = duplicate ||
                      superposed_rmsd(k.model.xyz.data(), e.model.xyz.data(), net.fit_list, true) < duplicate_rmsd;
          if (duplicate) break;
        }
        if (!duplicate) kept.push_back(std::move(e));
      }
    }
  }

  // Lowest chi2 first; a twin after its model.
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (kept[i].model.method != Method::twin) kept[i].model.twin_of = -1;
  }
  // An index is sorted instead of the entries themselves, so that twin_of still points at the
  // right place in kept.
  std::vector<std::size_t> index(kept.size());
  for (std::size_t i = 0; i < index.size(); ++i) index[i] = i;
  std::stable_sort(index.begin(), index.end(), [&](std::size_t a, std::size_t b) {
    const Entry& x = kept[a];
    const Entry& y = kept[b];
    if (x.rounded_chi2 != y.rounded_chi2) return x.rounded_chi2 < y.rounded_chi2;
    const bool tx = x.model.method == Method::twin, ty = y.model.method == Method::twin;
    if (tx != ty) return !tx;
    return x.order < y.order;
  });
  // The inverse of index: for index {2, 0, 1} entry 2 gets number 1, entry 0 number 2 and entry 1
  // number 3. Counting from 1 leaves 0 free for no model.
  std::vector<std::size_t> number_of(kept.size());
  for (std::size_t r = 0; r < index.size(); ++r) number_of[index[r]] = r + 1;
  std::vector<SearchModel> out;
  // Copies merged above are not counted: twelve kept models with a limit of ten leave out two.
  left_out = std::max(0, static_cast<int>(index.size()) - limit);
  for (std::size_t r = 0; r < index.size() && static_cast<int>(r) < limit; ++r) {
    SearchModel m = std::move(kept[index[r]].model);
    m.twin_of = m.method == Method::twin ? static_cast<int>(number_of[at(m.twin_of)]) : 0;
    out.push_back(std::move(m));
  }
  // A twin whose model fell past the limit keeps its number, which no longer
  // names a written model: say none.
  for (SearchModel& m : out) {
    if (m.twin_of > static_cast<int>(out.size())) m.twin_of = 0;
  }
  return out;
}

}  // namespace quorlance::search
