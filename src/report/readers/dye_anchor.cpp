/*
 * Computes where a dye's label sits from its accessible volume, and lists the attachment atoms of
 * such anchors. dye_anchor resolves the site, builds the volume on the default grid and copies the
 * results into a DyeAnchor.
 */
#include "report/readers/dye_anchor.hpp"

#include "av/site.hpp"
#include "report/readers/network_input.hpp"

namespace quorlance::report {

DyeAnchor dye_anchor(const structure::Structure& st, const structure::SiteRow& row, int label, int number,
                     const std::string& where) {
  try {
    const av::Site site = av::resolve_site(st, row, av::default_dye());
    const av::SiteVolume sv = av::site_volume(st, site, av::GridOptions{});
    const av::Volume& v = sv.volume;
    DyeAnchor d;
    d.label = label;
    d.number = number;
    d.dye = site.dye;
    d.attach = {v.attach.x, v.attach.y, v.attach.z};
    d.mean = {v.mean.x, v.mean.y, v.mean.z};
    d.atom = site.atom->name;
    d.points.reserve(v.points.size());
    for (const av::Vec3& p : v.points) d.points.push_back({p.x, p.y, p.z});
    d.spacing = v.spacing;
    d.volume_A3 = v.volume_A3;
    d.rms_radius = v.rms_radius;
    // Prefixed here, so the caller can append these warnings unchanged.
    for (const std::string& w : sv.warnings) d.warnings.push_back(where + ": " + w);
    return d;
  } catch (const av::AvError& e) {
    throw InputError(where + ": " + e.what());
  }
}

std::vector<AnchorAtom> attachment_atoms(const std::vector<DyeAnchor>& dyes) {
  std::vector<AnchorAtom> atoms;
  atoms.reserve(dyes.size());
  // Takes attach, not mean, and keeps the order of dyes.
  for (const DyeAnchor& d : dyes) atoms.push_back({d.label, d.attach[0], d.attach[1], d.attach[2], d.atom});
  return atoms;
}

}  // namespace quorlance::report
