/*
 * Measures how far the known labels and the anchors lie from their nearest structure atoms, keeps
 * the worst case of each group, and turns the two figures into a verdict with a sentence
 * explaining it. Both groups are measured before anything is judged, so the counts and worst
 * distances are filled in even when the known labels already fail. The verdict then takes the
 * first case that applies: known labels too far, anchors off their atoms, nothing to measure, or a
 * match.
 */
#include "report/analysis/structure_check.hpp"

#include <cmath>
#include <limits>

#include "report/analysis/words.hpp"

namespace quorlance::report {

namespace {

// Compares squared distances and takes one root at the end. With no atoms the result is infinity.
double nearest(const std::vector<std::array<double, 3>>& atoms, double x, double y, double z) {
  double best = std::numeric_limits<double>::infinity();
  for (const auto& a : atoms) {
    const double dx = a[0] - x, dy = a[1] - y, dz = a[2] - z;
    best = std::min(best, dx * dx + dy * dy + dz * dz);
  }
  return std::sqrt(best);
}

}  // namespace

StructureCheck check_structure(const std::vector<std::array<double, 3>>& atoms, const Network& net,
                               const std::vector<Anchor>& anchors, double reach,
                               const std::vector<AnchorAtom>& attached) {
  using words::fixed;
  StructureCheck c;
  c.atoms = static_cast<int>(atoms.size());
  // Returns before any distance is taken, since each would be infinite.
  if (atoms.empty()) {
    c.sentence = "The structure does not match the known labels: it holds no atom records.";
    return c;
  }
  for (const Label& l : net.labels) {
    if (!l.known) continue;
    ++c.known;
    const double d = nearest(atoms, l.x, l.y, l.z);
    // The first known label is recorded even at distance 0, so that the label number is set; on a
    // tie the earlier label stays.
    if (d > c.worst_known || c.known == 1) {
      c.worst_known = d;
      c.worst_known_label = l.number;
    }
  }
  const AnchorAtom* worst_through = nullptr;  // the worst anchor's attachment atom, if a dye's
  for (const Anchor& a : anchors) {
    ++c.anchors;
    const AnchorAtom* through = nullptr;
    for (const AnchorAtom& t : attached) {
      // No break: if a label is listed more than once, the last entry is used.
      if (t.label == a.label) through = &t;
    }
    if (through) ++c.dye_anchors;
    const double d = through ? nearest(atoms, through->x, through->y, through->z) : nearest(atoms, a.x, a.y, a.z);
    if (d > c.worst_anchor || c.anchors == 1) {
      c.worst_anchor = d;
      // The anchor holds an index into net.labels, which must be in range; the result reports that
      // label's number instead.
      c.worst_anchor_label = net.labels[static_cast<std::size_t>(a.label)].number;
      worst_through = through;
    }
  }
  const std::string atoms_text = words::count(c.atoms, "atom", "atoms");
  // A distance equal to the reach passes. The negated test also rejects a NaN reach, which a plain
  // > would let through.
  if (c.known > 0 && !(c.worst_known <= reach)) {
    c.sentence = "The structure does not match the known labels: label " + std::to_string(c.worst_known_label) +
                 " lies " + fixed(c.worst_known, 1) + " A from the nearest of its " + atoms_text +
                 ", farther than the reach of " + fixed(reach, 1) + " A.";
    return c;
  }
  // Reached only when the known labels passed, so a structure failing both tests is reported for
  // its labels alone. A worst anchor at 0.50 A passes, one at 0.62 A does not.
  if (c.anchors > 0 && !(c.worst_anchor <= anchor_on_atom)) {
    c.sentence = "The structure does not match the anchors: the anchor of label " +
                 std::to_string(c.worst_anchor_label) +
                 (worst_through ? " (its dye's attachment atom " + worst_through->atom + ")" : std::string()) +
                 " lies " + fixed(c.worst_anchor, 2) + " A from the nearest of its " + atoms_text +
                 ", not on an atom (within " + fixed(anchor_on_atom, 1) + " A).";
    return c;
  }
  // matches stays false here although nothing contradicts the structure; only the sentence tells
  // this case from a mismatch.
  if (c.known == 0 && c.anchors == 0) {
    c.sentence = "Nothing ties the structure to the labels (no known label, no anchor): nothing was measured.";
    return c;
  }
  c.matches = true;
  c.sentence = "The structure matches: ";
  if (c.known > 0) {
    c.sentence += "every known label lies within " + fixed(c.worst_known, 1) + " A of one of its " + atoms_text +
                  " (reach " + fixed(reach, 1) + " A)";
  }
  if (c.anchors > 0) {
    // The joining words appear only after a known-label clause; with anchors alone the sentence
    // starts at "every anchor".
    c.sentence += std::string(c.known > 0 ? ", and " : "") + "every anchor is on an atom (within " +
                  fixed(c.worst_anchor, 2) + " A";
    if (c.dye_anchors == 1) c.sentence += "; the dye anchor by its attachment atom";
    if (c.dye_anchors > 1) {
      c.sentence += "; the " + std::to_string(c.dye_anchors) + " dye anchors by their attachment atoms";
    }
    c.sentence += ")";
  }
  c.sentence += ".";
  return c;
}

}  // namespace quorlance::report
