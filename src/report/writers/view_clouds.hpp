// The dye anchors on the 3D page: their accessible volumes (--view-av) and
// their anchors' names.
#pragma once

#include <vector>

#include "report/readers/dye_anchor.hpp"
#include "view/view_page.hpp"

namespace quorlance::report {

// One cloud per dye anchor, in the structure's frame (the page draws them
// with the structure only, and thins each one evenly).
std::vector<view::ViewCloud> view_clouds(const std::vector<DyeAnchor>& dyes);

// Marks the labels anchored with a dye, whose anchors the page names as the
// dye's mean position rather than an atom.
void mark_dye_anchors(view::ViewData& data, const std::vector<DyeAnchor>& dyes);

}  // namespace quorlance::report
