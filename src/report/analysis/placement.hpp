// Every model in the report's frame and hand, as the placed files and the
// page show them: superposed on the known labels' given coordinates (or the
// anchors) in its cluster's hand; without either, on the best model of the
// cluster shown first over the fit labels, either hand.
#pragma once

#include <vector>

#include "report/analysis/geometry.hpp"
#include "report/analysis/report.hpp"

namespace quorlance::report {

struct PlacementFrame {
  std::vector<int> points;     // the labels superposed on
  std::vector<double> target;  // label-indexed xyz
  bool file_frame = false;     // no known labels or anchors fix the frame
};

PlacementFrame placement_frame(const Report& r, const Network& net);

// The hand model `m` (index) is shown in: its cluster's, else the report's.
Hand shown_hand(const Report& r, int m);

Transform place_model(const PlacementFrame& frame, const double* model, Hand hand);

}  // namespace quorlance::report
