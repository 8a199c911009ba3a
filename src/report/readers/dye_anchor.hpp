// A label anchored to a residue with a dye (`label chain residue [atom]
// dye=NAME | L=..,w=..,R=..`): it sits at the dye's accessible-volume mean
// position, computed by the AV room's rules at its default grid, not at the
// attachment atom.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "av/dye.hpp"
#include "av/volume.hpp"
#include "report/analysis/structure_check.hpp"
#include "structure/sites.hpp"
#include "structure/structure.hpp"

namespace quorlance::report {

struct DyeAnchor {
  int label = 0;                 // label index
  int number = 0;                // label number
  av::Dye dye;
  std::array<double, 3> attach{};  // the attachment atom
  std::array<double, 3> mean{};    // R_mp: where the label is anchored
  std::string atom;                // the attachment atom's name
  std::vector<std::array<double, 3>> points;  // the cloud, in grid order
  double spacing = 0.0, volume_A3 = 0.0, rms_radius = 0.0;
  std::vector<std::string> warnings;
};

// The dye anchor of a residue row with a dye field, resolved in `st`. Throws
// InputError starting with `where`: a residue or atom the structure lacks, a
// dye field out of range, a buried dye.
DyeAnchor dye_anchor(const structure::Structure& st, const structure::SiteRow& row, int label, int number,
                     const std::string& where);

// Their attachment atoms, through which the structure check measures them
// (structure_check.hpp).
std::vector<AnchorAtom> attachment_atoms(const std::vector<DyeAnchor>& dyes);

}  // namespace quorlance::report
