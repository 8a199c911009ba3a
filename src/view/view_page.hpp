// The 3D page: one self-contained HTML file (viewer, data and licence inline)
// showing an ensemble of label positions, their means and spreads, the
// measured pairs and, when it can be placed, the user's structure.
#pragma once

#include <array>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace quorlance::view {

using Vec3 = std::array<double, 3>;

inline constexpr double no_value = std::numeric_limits<double>::quiet_NaN();

struct ViewLabel {
  int number = 0;              // the label number of the positions file
  std::string colour;          // "#rrggbb"; empty: the page's palette
  bool known = false;          // coordinates given in the positions file
  double sigma_lin = no_value;  // linearized precision, Å (NaN: unknown)
  double precision = no_value;  // the report's precision of the label, Å (NaN: none)
  double spread = no_value;     // rms distance to the first cluster's mean, Å
  // Principal half-axes of the spread (Å) along unit directions axes[k];
  // without them the spread is drawn as a sphere of radius `spread`.
  bool has_axes = false;
  Vec3 half_axes{};
  std::array<Vec3, 3> axes{};
  // The attachment atom in the structure, when anchors were given.
  bool has_anchor = false;
  Vec3 anchor{};
  // The anchor is a dye's mean position, not an atom (said on hover; the
  // page of no dye anchors is what it was without them).
  bool dye_anchor = false;
  std::string note;            // short flags for the hover text, e.g. "flexible"
};

struct ViewModel {
  int number = 0;              // model number in the ensemble, from 1
  bool good = false;
  int cluster = -1;            // index into ViewData::clusters, -1: none
  std::vector<Vec3> points;    // one per label, in ViewData::labels order
};

struct ViewCluster {
  int size = 0;
  bool alternative = false;
  std::vector<Vec3> mean;      // one per label, in ViewData::labels order
  int rank = 0;                // the report's cluster number; 0: its place in the list
};

struct ViewPair {
  int a = 0, b = 0;            // indices into ViewData::labels
  std::string status;          // ok, violated, unchecked, known-mismatch, hard, self
  double distance = no_value;  // measured (or required, for hard pairs), Å
  double sigma = no_value;
  double at_mean = no_value;   // between the first cluster's means, Å
};

// A table shown beside the view. A row's first cell gets the colour swatch of
// its label or cluster (index; -1: none), and a label row centres the view.
struct ViewTable {
  std::vector<std::string> columns;
  struct Row {
    int label = -1;
    int cluster = -1;
    std::vector<std::string> cells;
  };
  std::vector<Row> rows;
};

// A dye's accessible volume: the positions its centre can take (label: index
// into ViewData::labels).
struct ViewCloud {
  int label = 0;
  std::vector<Vec3> points;
};

// All coordinates are in one frame: the structure's, when it is placed.
struct ViewData {
  std::string title;
  std::string verdict;         // e.g. DETERMINED
  std::string advice;          // one sentence
  std::string hand;            // which file's hand is shown and why
  bool placed = false;         // the models are in the structure's frame
  std::string placement;       // a sentence: what placed them, or why they could not be
  std::vector<ViewLabel> labels;
  std::vector<ViewModel> models;
  std::vector<ViewCluster> clusters;  // first = the reference cluster
  std::vector<ViewPair> pairs;
  std::string structure_text;  // PDB or mmCIF text; empty: none; drawn when placed
  std::string structure_format = "pdb";  // "pdb" or "mmcif"
  std::string structure_name;  // shown on the page
  // Accessible volumes, drawn with the structure (in its frame) and only when
  // it is drawn. Without any, the page is exactly what it was without them.
  std::vector<ViewCloud> clouds;
  // Empty tables are made from the fields above.
  ViewTable label_table;
  ViewTable cluster_table;
};

struct ViewOptions {
  // Drawn models per view (good / all), an even stride in model order.
  std::size_t max_models = 100;
  // Pair lines drawn at first: whole status groups, problems first
  // (violated, known-mismatch, unchecked, ok, hard), while they add up to at
  // most this many; the rest start hidden.
  std::size_t max_pair_lines = 60;
  // Label numbers are written at the means when there are at most this many.
  std::size_t max_text_labels = 40;
  // Clusters whose means the page carries (the largest; ViewData order).
  std::size_t max_clusters = 20;
  // Points per accessible volume, an even stride in the cloud's order.
  std::size_t max_cloud_points = 2000;
};

// The whole page. Throws std::invalid_argument when the data do not fit
// together (a model or mean without one point per label, a pair or cluster
// index out of range, an unknown structure format).
std::string make_view_page(const ViewData& data, const ViewOptions& options = {});

// The models a view draws: indices into `candidates` (kept in their order),
// at most `limit` of them, evenly spread over the list.
std::vector<std::size_t> thin_evenly(std::size_t candidates, std::size_t limit);

// A coordinate as the page writes it: rounded to 0.01 Å, no trailing zeros.
std::string format_coordinate(double value);

}  // namespace quorlance::view
