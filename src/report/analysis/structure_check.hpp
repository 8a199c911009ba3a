// Does the structure given with --structure lie where the labels say? Every
// known label should be within reach of an atom of it (a dye sits on its
// residue), every anchor on an atom. Measured on a plain list of atom
// positions, whatever reads them. A dye anchor sits at its dye's mean
// position, several Å off every atom: it is checked through the atom its dye
// is attached to.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "report/analysis/report.hpp"

namespace quorlance::report {

// An anchor is on an atom when one lies within this (Å).
inline constexpr double anchor_on_atom = 0.5;

// The attachment atom of a dye anchor (label: index, as Anchor::label).
struct AnchorAtom {
  int label;
  double x, y, z;
  std::string atom;  // its name, for the sentence
};

struct StructureCheck {
  int atoms = 0;
  int known = 0, anchors = 0;           // points measured
  double worst_known = 0.0;             // largest distance of a known label to its nearest atom (Å)
  int worst_known_label = 0;            // its label number
  double worst_anchor = 0.0;            // the same for the anchors
  int worst_anchor_label = 0;
  int dye_anchors = 0;                  // anchors checked through their attachment atom
  bool matches = false;
  std::string sentence;                 // what was measured, or why it does not match
};

// `attached`: the dye anchors' attachment atoms; an anchor of a label listed
// there is measured from that atom instead of its own position.
StructureCheck check_structure(const std::vector<std::array<double, 3>>& atoms, const Network& net,
                               const std::vector<Anchor>& anchors, double reach,
                               const std::vector<AnchorAtom>& attached = {});

}  // namespace quorlance::report
