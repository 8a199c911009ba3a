// Does the structure given with --structure lie where the labels say? Every
// known label should be within reach of an atom of it (a dye sits on its
// residue), every anchor on an atom. Measured on a plain list of atom
// positions, whatever reads them.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "report/analysis/report.hpp"

namespace quorlance::report {

// An anchor is on an atom when one lies within this (Å).
inline constexpr double anchor_on_atom = 0.5;

struct StructureCheck {
  int atoms = 0;
  int known = 0, anchors = 0;           // points measured
  double worst_known = 0.0;             // largest distance of a known label to its nearest atom (Å)
  int worst_known_label = 0;            // its label number
  double worst_anchor = 0.0;            // the same for the anchors
  int worst_anchor_label = 0;
  bool matches = false;
  std::string sentence;                 // what was measured, or why it does not match
};

StructureCheck check_structure(const std::vector<std::array<double, 3>>& atoms, const Network& net,
                               const std::vector<Anchor>& anchors, double reach);

}  // namespace quorlance::report
