/*
 * Turns dye anchors into point clouds for the 3D page and flags their labels.
 */
#include "report/writers/view_clouds.hpp"

namespace quorlance::report {

std::vector<view::ViewCloud> view_clouds(const std::vector<DyeAnchor>& dyes) {
  std::vector<view::ViewCloud> out;
  for (const DyeAnchor& d : dyes) {
    view::ViewCloud c;
    c.label = d.label;
    c.points.assign(d.points.begin(), d.points.end());
    out.push_back(std::move(c));
  }
  return out;
}

void mark_dye_anchors(view::ViewData& data, const std::vector<DyeAnchor>& dyes) {
  for (const DyeAnchor& d : dyes) {
    // Needs data.labels filled first, has_anchor included; a label index out of range throws
    // std::out_of_range.
    view::ViewLabel& l = data.labels.at(static_cast<std::size_t>(d.label));
    l.dye_anchor = l.has_anchor;
  }
}

}  // namespace quorlance::report
