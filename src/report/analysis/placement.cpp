/*
 * Works out what models are superposed on and moves a single model there. The caller builds the
 * frame once from a finished report, asks for a model's hand, and passes both to the placing step.
 */
#include "report/analysis/placement.hpp"

#include <algorithm>

namespace quorlance::report {

namespace {
std::size_t at(int i) { return static_cast<std::size_t>(i); }
}  // namespace

PlacementFrame placement_frame(const Report& r, const Network& net) {
  const int n_labels = static_cast<int>(net.labels.size());
  PlacementFrame f;
  f.target.assign(at(3 * n_labels), 0.0);
  if (r.frame == Frame::known_labels) {
    for (int l = 0; l < n_labels; ++l) {
      const Label& label = net.labels[at(l)];
      if (!label.known) continue;
      f.points.push_back(l);
      f.target[at(3 * l)] = label.x;
      f.target[at(3 * l + 1)] = label.y;
      f.target[at(3 * l + 2)] = label.z;
    }
  } else if (r.frame == Frame::anchors) {
    std::vector<Anchor> anchors = r.options.anchors;
    // A copy is sorted, so the points come out by label whatever order the options gave.
    std::sort(anchors.begin(), anchors.end(), [](const Anchor& a, const Anchor& b) { return a.label < b.label; });
    for (const Anchor& a : anchors) {
      f.points.push_back(a.label);
      f.target[at(3 * a.label)] = a.x;
      f.target[at(3 * a.label + 1)] = a.y;
      f.target[at(3 * a.label + 2)] = a.z;
    }
  } else {
    // The placed first model is the front cluster's best model as the file has it.
    f.file_frame = true;
    for (int l = 0; l < n_labels; ++l) {
      if (net.labels[at(l)].fit) f.points.push_back(l);
    }
    // Needs at least one placed model in the report, since the first one's coordinates become the
    // target.
    f.target = r.placed.front().xyz;
  }
  return f;
}

Hand shown_hand(const Report& r, int m) {
  const int cluster = r.models[at(m)].cluster;
  // Ranks start at 1, so rank 3 is found at index 2; a model with rank 0 belongs to no cluster and
  // takes the report's hand.
  return cluster > 0 ? r.clusters[at(cluster - 1)].hand : r.hand;
}

Transform place_model(const PlacementFrame& frame, const double* model, Hand hand) {
  // In the file's frame the models are overlaid with reflection allowed, as
  // the report's spreads are.
  const Fit fit = frame.file_frame ? Fit::reflection : hand == Hand::mirror ? Fit::mirrored : Fit::proper;
  return best_transform(model, frame.target.data(), frame.points, fit);
}

}  // namespace quorlance::report
