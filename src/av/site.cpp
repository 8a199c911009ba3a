/*
 * Turns a row of the sites form into an accessible volume in two stages. resolve_site finds the
 * residue, the attachment atom and the dye; site_volume reads those to compute the cloud, gathers
 * the warnings and refuses a cloud without points. site_volumes runs the second stage over a list
 * in parallel, keeping its order.
 */
#include "av/site.hpp"

#include <algorithm>
#include <cstdio>

#include "av/parallel.hpp"

namespace quorlance::av {

namespace {

std::string fixed(double v, int decimals) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

}  // namespace

// The order of dye_table() matters: its first entry is the default, and the table must not be
// empty.
const Dye& default_dye() { return dye_table().front(); }

std::string Site::who() const {
  const std::string where = residue && atom ? structure::residue_text(*residue) + " " + atom->name : std::string();
  if (row.label.empty()) return where.empty() ? std::string("the site") : where;
  return "label " + row.label + (where.empty() ? std::string() : " (" + where + ")");
}

Site resolve_site(const structure::Structure& st, const structure::SiteRow& row, const Dye& fallback) {
  Site site;
  site.row = row;
  try {
    const structure::ResolvedSite r = structure::resolve_site(st, row);
    site.residue = r.residue;
    site.atom = r.atom;
    if (!r.warning.empty()) site.warnings.push_back(r.warning);
  } catch (const structure::StructureError& e) {
    throw AvError(e.what());
  }
  // residue and atom are set by now, so who() can give the place as well as the label if the dye
  // is refused. check_dye runs on the fallback too.
  site.dye = row.dye.empty() ? fallback : parse_dye(row.dye, site.who());
  check_dye(site.dye, site.who());
  return site;
}

SiteVolume site_volume(const structure::Structure& st, const Site& site, const GridOptions& options) {
  SiteVolume out;
  out.site = site;
  out.warnings = site.warnings;
  // The atom must be set, as resolve_site leaves it.
  const Vec3 attach{site.atom->x, site.atom->y, site.atom->z};
  out.volume = accessible_volume(obstacles(st, site.residue), attach, site.dye, options);
  const Volume& v = out.volume;
  const Dye& dye = site.dye;
  // pair_distances divides by the clouds' weight sums, so an empty cloud must stop here. The
  // message quotes the smallest radius because it is the easiest to clear.
  if (v.empty()) {
    const double r = *std::min_element(dye.radii.begin(), dye.radii.end());
    throw AvError(site.who() + ": the dye is buried: of the " + std::to_string(v.nodes_reached) +
                  " grid positions its linker reaches (L " + fixed(dye.linker_length, 2) + ", w " +
                  fixed(dye.linker_width, 2) + " A), none is clear of the atoms by R " + fixed(r, 2) +
                  " A; the largest clearance found is " + fixed(v.largest_clearance, 2) + " A");
  }
  for (int m : v.empty_components) {
    // m counts the radii from 0, the message from 1.
    out.warnings.push_back(site.who() + ": no dye position is clear by R" + std::to_string(m + 1) + " " +
                           fixed(dye.radii[static_cast<std::size_t>(m)], 2) +
                           " A; the other radii share its weight");
  }
  if (v.volume_A3 < small_volume_A3) {
    out.warnings.push_back(site.who() + ": a very small accessible volume, " + fixed(v.volume_A3, 0) + " A^3 (" +
                           std::to_string(v.points.size()) + " positions, below " + fixed(small_volume_A3, 0) +
                           " A^3): the mean position rests on few grid nodes");
  }
  return out;
}

std::vector<SiteVolume> site_volumes(const structure::Structure& st, const std::vector<Site>& sites,
                                     const GridOptions& options, int threads) {
  std::vector<SiteVolume> out(sites.size());
  // out has its full size beforehand and each item writes its own element, so the threads need no
  // lock.
  parallel_for(static_cast<int>(sites.size()), threads,
               [&](int i) { out[static_cast<std::size_t>(i)] = site_volume(st, sites[static_cast<std::size_t>(i)], options); });
  return out;
}

}  // namespace quorlance::av
