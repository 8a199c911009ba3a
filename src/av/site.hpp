// Labelled sites: a row of the sites form (structure/sites.hpp) with its dye,
// resolved in a structure, and its accessible volume.
#pragma once

#include <string>
#include <vector>

#include "av/dye.hpp"
#include "av/volume.hpp"
#include "structure/sites.hpp"
#include "structure/structure.hpp"

namespace quorlance::av {

// The dye of a row without a dye field.
const Dye& default_dye();

struct Site {
  structure::SiteRow row;
  Dye dye;
  const structure::Residue* residue = nullptr;
  const structure::Atom* atom = nullptr;
  std::vector<std::string> warnings;  // e.g. CA taken for a missing CB

  // "label 7 (chain A Lys6 CB)"; "chain A Lys6 CB" without a label
  std::string who() const;
};

// Resolves a row in the structure (its residue, its attachment atom by the
// row form's rules) and its dye (the row's field, else `fallback`). Throws
// AvError naming the label: a chain, residue or atom the structure lacks, a
// dye field that does not parse or is out of range.
Site resolve_site(const structure::Structure& st, const structure::SiteRow& row, const Dye& fallback);

// A volume smaller than this (Å^3) is reported with a warning: so little
// room that the mean position hangs on a few grid nodes.
inline constexpr double small_volume_A3 = 500.0;

struct SiteVolume {
  Site site;
  Volume volume;
  std::vector<std::string> warnings;  // the site's and the volume's
};

// The accessible volume of one site. Throws AvError naming the site when it is
// empty (buried: with the largest clearance found among the positions the
// linker reaches). Warns of a volume below small_volume_A3 and, for AV3, of a
// radius that leaves no point (the others then share its weight).
SiteVolume site_volume(const structure::Structure& st, const Site& site, const GridOptions& options);

// The volumes of every site, computed on up to `threads` threads; the result
// does not depend on their number. The first failing site (in row order)
// throws.
std::vector<SiteVolume> site_volumes(const structure::Structure& st, const std::vector<Site>& sites,
                                     const GridOptions& options, int threads);

}  // namespace quorlance::av
