// The dye anchors' accessible volumes for the 3D page (--view-av).
#pragma once

#include <vector>

#include "report/readers/dye_anchor.hpp"
#include "view/view_page.hpp"

namespace quorlance::report {

// One cloud per dye anchor, in the structure's frame (the page draws them
// with the structure only, and thins each one evenly).
std::vector<view::ViewCloud> view_clouds(const std::vector<DyeAnchor>& dyes);

}  // namespace quorlance::report
