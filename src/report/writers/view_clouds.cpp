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

}  // namespace quorlance::report
