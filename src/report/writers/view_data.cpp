/*
 * Turns a finished report and its ensembles into the data of the 3D page. make_view_data first
 * picks the target coordinates, then superposes the models on them, and derives the cluster means,
 * label ellipsoids and pair distances from the placed points, so these steps must keep their
 * order. Clusters are listed with the one in front first, and the models, means and cluster table
 * share that numbering. The text helpers explain which hand and frame are shown, and the structure
 * functions load the optional structure.
 */
#include "report/writers/view_data.hpp"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "report/analysis/geometry.hpp"
#include "quorlance/core/c_locale.hpp"
#include "report/readers/structure_input.hpp"

namespace quorlance::report {

namespace {

std::size_t at(int i) { return static_cast<std::size_t>(i); }

// Infinity is tested first because isfinite rejects it as well; what remains for the dash is NaN.
std::string fixed(double v, int decimals) {
  if (std::isinf(v)) return "\xe2\x88\x9e";  // infinity sign
  if (!std::isfinite(v)) return "\xe2\x80\x93";  // en dash
  return quorlance::fixed_text(v, decimals);
}

// Three significant digits, and a dash for infinity as well as NaN, unlike fixed.
std::string general(double v) {
  if (!std::isfinite(v)) return "\xe2\x80\x93";
  return quorlance::general_text(v, 3);
}

std::string base_name(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The mirror file the program writes beside a plain one.
std::string mirror_name(const std::string& plain) {
  // The extension is dropped only when something stands before it: "runs/fit.pdb" gives
  // "fit_mirror.pdb".
  std::string s = base_name(plain);
  if (s.size() > 4 && s.compare(s.size() - 4, 4, ".pdb") == 0) s.resize(s.size() - 4);
  return s + "_mirror.pdb";
}

std::string count_of(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Which file's hand the page shows, and why.
std::string hand_text(const Report& r, const ViewInput& in) {
  // Only the first ensemble is named, and a general phrase stands in when there is none.
  const std::string plain = in.ensembles.empty() ? std::string("the plain file") : base_name(in.ensembles.front());
  const std::string mirror = in.ensembles.empty() ? std::string("the mirror file") : mirror_name(in.ensembles.front());
  // The points that voted (hand_tally.hpp): the known labels, else the anchors.
  const bool by_known = !r.hand_tally.by_anchors;
  // The RMSDs and the point count must come from the same set of points that voted, so h follows
  // by_anchors.
  const HandCheck& h = by_known ? r.known_hand : r.anchor_hand;
  const HandTally& t = r.hand_tally;
  const std::string voters = by_known ? count_of(h.points, "known label", "known labels")
                                      : count_of(h.points, "anchor", "anchors");
  const std::string tally = "plain " + std::to_string(t.plain) + ", mirror " + std::to_string(t.mirror);
  if (r.hand_decided) {
    // The share is out of the models that chose a hand, not all models: plain 7 and mirror 2 give
    // "7 of the 9".
    const int won = t.mirror_wins ? t.mirror : t.plain;
    const std::string fits = std::to_string(won) + " of the " + std::to_string(t.plain + t.mirror) +
                             " good models they decide; over the first cluster plain " + fixed(h.plain_rmsd, 2) +
                             " \xc3\x85, mirror " + fixed(h.mirror_rmsd, 2) + " \xc3\x85";
    if (r.hand == Hand::mirror) {
      return "the mirror image (" + mirror + "): the " + voters + ", not in one plane, fit it better (" + fits +
             "); the models of " + plain + " are shown mirrored.";
    }
    return "the plain file (" + plain + "): the " + voters + ", not in one plane, fit it better (" + fits + ").";
  }
  // Votes were counted but settled nothing: either the good models split below the needed
  // majority, or no model fits and the tally is shown for information only.
  if (t.counted) {
    const std::string why = t.over_good ? "the good models the " + voters + " decide split " + tally + " (" +
                                              fixed(100.0 * hand_majority, 0) + " % needed)"
                                        : "no model fits, so the " + voters + " decide nothing (the models' own choices: " +
                                              tally + ")";
    return "the plain file (" + plain + "), not decided: " + why + "; the mirror image (" + mirror +
           ") is as likely.";
  }
  // Undecided: say what the known labels (or anchors) lack.
  const HandCheck& k = r.known_hand.points >= 3 || r.anchor_hand.points < 3 ? r.known_hand : r.anchor_hand;
  // Anchors are used here only when there are at least three of them and fewer than three known
  // labels. k refers to one of the two members, so comparing addresses tells which noun to print.
  const std::string what = &k == &r.known_hand ? count_of(k.points, "known label", "known labels")
                                               : count_of(k.points, "anchor", "anchors");
  std::string why;
  // The reasons go from the most basic lack to the least: too few points, then points in one
  // plane, then two hands that fit about equally well. Each later text relies on the earlier tests
  // having failed.
  if (k.points < 3) {
    why = what + (k.points == 1 ? " fixes" : " fix") + " neither the frame nor the hand";
  } else if (!k.decidable) {
    why = k.points == 3 ? what + " always lie in one plane, and the mirror through it leaves them in place"
                        : what + " lie in one plane (planarity " + fixed(k.planarity, 3) + ")";
  } else {
    why = what + " fit both hands alike (plain " + fixed(k.plain_rmsd, 2) + " \xc3\x85, mirror " +
          fixed(k.mirror_rmsd, 2) + " \xc3\x85, margin not above " + fixed(hand_margin_limit, 1) + " \xc3\x85)";
  }
  return "the plain file (" + plain + "), undecided: " + why + ", so the mirror image (" + mirror +
         ") is equally likely.";
}

std::string placement_text(const Report& r, const Network& net, const ViewInput& in) {
  // Only what was measured: the structure's atoms against the known labels and anchors.
  std::string thing;
  // The sentence starts with a space because it is appended to a finished one. It stays empty when
  // there is no structure or it was not checked.
  if (!in.structure_text.empty() && in.structure_checked) {
    thing = " " + in.structure_check + (in.structure_matches ? "" : " The models are shown alone.");
  }
  // The frame decides the wording, and the count is taken from the points that define that frame.
  if (r.frame == Frame::known_labels) {
    return "Every model is superposed on the given coordinates of its " +
           count_of(r.network.known, "known label", "known labels") + " (the structure's frame)." + thing;
  }
  if (r.frame == Frame::anchors) {
    return "Every model is superposed on the attachment atoms of its " +
           count_of(r.anchor_hand.points, "anchored label", "anchored labels") + " (--anchors)." + thing;
  }
  (void)net;
  std::string s = "With " + count_of(r.network.known, "known label", "known labels") +
                  (r.anchors_given ? " and " + count_of(r.anchor_hand.points, "anchor", "anchors") : " and no anchors") +
                  " nothing ties the models to the structure's frame: ";
  s += in.structure_text.empty() ? "they are shown alone"
                                 : "the structure cannot be placed, and the models are shown alone";
  (void)thing;
  return s + ", superposed on the first cluster's best model over the fit labels.";
}

}  // namespace

std::string structure_format(const std::string& path, const std::string& text) {
  // Turns the structure library's exception into InputError, the type the header promises to
  // callers.
  try {
    return structure::structure_format(path, text);
  } catch (const structure::StructureError& e) {
    throw InputError(e.what());
  }
}

// Fills the structure's path, text and format only. control, ensembles and the results of the
// structure check keep their defaults until the caller sets them.
ViewInput view_input(const structure::Structure& s) {
  ViewInput v;
  v.structure_path = s.path;
  v.structure_text = s.text;
  v.structure_format = s.format;
  return v;
}

ViewInput read_structure(const std::string& path) {
  return view_input(read_structure_file(path));
}

view::ViewData make_view_data(const Report& r, const Network& net, const std::vector<Ensemble>& ensembles,
                              const ViewInput& input) {
  const int n_labels = static_cast<int>(net.labels.size());
  // The models of all files in one list, in file order, so that index m means the same model here,
  // in r.models and in a cluster's members. The pointers refer to the ensembles' own storage.
  std::vector<const double*> models;
  for (const Ensemble& e : ensembles) {
    for (int m = 0; m < e.n_models; ++m) models.push_back(e.model(m));
  }
  // Besides the matching model count, a cluster and a placed model must exist, since the code
  // below takes the front of both. Equal counts do not prove the same files, so passing the right
  // ones in order is up to the caller.
  if (models.size() != r.models.size() || r.clusters.empty() || r.placed.empty()) {
    throw std::invalid_argument("the ensembles are not the ones of the report");
  }

  // The frame every model is placed in.
  std::vector<int> points;
  // Flat x, y, z by label: label 4 sits at 12 to 14. Labels that are not in points keep zeros
  // here, so points and target must be filled together.
  std::vector<double> target(at(3 * n_labels), 0.0);
  if (r.frame == Frame::known_labels) {
    for (int l = 0; l < n_labels; ++l) {
      const Label& label = net.labels[at(l)];
      if (!label.known) continue;
      points.push_back(l);
      target[at(3 * l)] = label.x;
      target[at(3 * l + 1)] = label.y;
      target[at(3 * l + 2)] = label.z;
    }
  } else if (r.frame == Frame::anchors) {
    std::vector<Anchor> anchors = r.options.anchors;
    // Sorts a copy, so the report's options stay as they are and points runs in ascending label
    // order, as in the other two cases.
    std::sort(anchors.begin(), anchors.end(), [](const Anchor& a, const Anchor& b) { return a.label < b.label; });
    for (const Anchor& a : anchors) {
      points.push_back(a.label);
      target[at(3 * a.label)] = a.x;
      target[at(3 * a.label + 1)] = a.y;
      target[at(3 * a.label + 2)] = a.z;
    }
  } else {
    // The placed first model is the best model as the file has it.
    for (int l = 0; l < n_labels; ++l) {
      if (net.labels[at(l)].fit) points.push_back(l);
    }
    // Replaces the whole array, so xyz must hold three values for each label, not just for the fit
    // ones.
    target = r.placed.front().xyz;
  }

  view::ViewData d;
  d.title = base_name(input.control.empty() ? net.control_path : input.control) + ": " +
            count_of(static_cast<int>(r.models.size()), "model", "models") + " of " +
            count_of(n_labels, "label", "labels");
  d.verdict = name(r.verdict);
  d.advice = r.advice;
  d.hand = hand_text(r, input);
  // In the file's frame nothing ties the models to the structure, so the page is told they are not
  // placed.
  d.placed = r.frame != Frame::file;
  d.placement = placement_text(r, net, input);
  // A structure that does not lie where the labels say is not drawn.
  if (!input.structure_checked || input.structure_matches) d.structure_text = input.structure_text;
  // The page gets a format even when no structure was given.
  d.structure_format = input.structure_format.empty() ? "pdb" : input.structure_format;
  d.structure_name = base_name(input.structure_path);

  // Each model in its cluster's hand (the first cluster's for the others);
  // in the file's frame the models are overlaid with reflection allowed, as
  // the report's spreads are.
  // The page's clusters: the one in front first (the page's reference),
  // then the others by rank.
  std::vector<int> order{r.front};
  for (int k = 0; k < static_cast<int>(r.clusters.size()); ++k) {
    if (k != r.front) order.push_back(k);
  }
  std::vector<int> shown_at(r.clusters.size());
  // The inverse of order: from a cluster's index in the report to its place on the page. With
  // cluster 2 in front of four, order is 2, 0, 1, 3 and shown_at is 1, 2, 0, 3.
  for (std::size_t i = 0; i < order.size(); ++i) shown_at[at(order[i])] = static_cast<int>(i);

  d.models.resize(models.size());
  for (std::size_t m = 0; m < models.size(); ++m) {
    const ModelRow& row = r.models[m];
    view::ViewModel& vm = d.models[m];
    vm.number = row.model;
    vm.good = row.good;
    // row.cluster is one-based, and 0 or less means no cluster, shown as -1. With the order 2, 0,
    // 1, 3, a model of cluster 3 gets place 0.
    vm.cluster = row.cluster > 0 ? shown_at[at(row.cluster - 1)] : -1;
    const Hand hand = row.cluster > 0 ? r.clusters[at(row.cluster - 1)].hand : r.hand;
    // The file's frame has no outside points to set the hand, so the fit may reflect there. In the
    // other frames the hand fixes the kind of fit.
    const Fit fit = r.frame == Frame::file ? Fit::reflection : hand == Hand::mirror ? Fit::mirrored : Fit::proper;
    // The transform is found from the labels in points but applied to all labels, so those without
    // given coordinates move along with the model.
    const Transform t = best_transform(models[m], target.data(), points, fit);
    vm.points.resize(at(n_labels));
    for (int l = 0; l < n_labels; ++l) vm.points[at(l)] = t.apply(models[m] + 3 * l);
  }

  // Needs the placed points from the loop above. Following order makes d.clusters.front() the
  // cluster in front, which the labels and pairs below rely on.
  for (int k : order) {
    const ClusterRow& c = r.clusters[at(k)];
    view::ViewCluster vc;
    vc.rank = c.rank;
    vc.size = static_cast<int>(c.members.size());
    vc.alternative = c.alternative;
    vc.mean.assign(at(n_labels), view::Vec3{0.0, 0.0, 0.0});
    for (int m : c.members) {
      for (int l = 0; l < n_labels; ++l) {
        // This k counts coordinates and hides the cluster index of the outer loop; the cluster
        // itself is reached through c.
        for (int k = 0; k < 3; ++k) vc.mean[at(l)][at(k)] += d.models[at(m)].points[at(l)][at(k)];
      }
    }
    for (auto& p : vc.mean) {
      // Turns the sums into means. A cluster needs at least one member, or this is 0/0 and the
      // mean becomes NaN.
      for (double& v : p) v /= static_cast<double>(c.members.size());
    }
    d.clusters.push_back(std::move(vc));
  }

  // r.labels has its own order, so the rows are looked up by label index. Each label needs a row,
  // as the pointer is dereferenced below without a test.
  std::vector<const LabelRow*> row_of(at(n_labels), nullptr);
  for (const LabelRow& l : r.labels) row_of[at(l.index)] = &l;
  std::vector<const Anchor*> anchor_of(at(n_labels), nullptr);
  // A label without an anchor keeps a null pointer. If two anchors name the same label, the later
  // one is used.
  for (const Anchor& a : r.options.anchors) anchor_of[at(a.label)] = &a;
  const ClusterRow& first = r.clusters[at(r.front)];
  const view::ViewCluster& first_mean = d.clusters.front();
  for (int l = 0; l < n_labels; ++l) {
    const LabelRow& row = *row_of[at(l)];
    view::ViewLabel vl;
    vl.number = row.number;
    vl.known = row.known;
    // A value that is not finite becomes no_value, the page's own mark for a missing number.
    vl.sigma_lin = std::isfinite(row.sigma_lin) ? row.sigma_lin : view::no_value;
    vl.precision = std::isfinite(row.precision) ? row.precision : view::no_value;
    vl.spread = row.spread_cluster;
    // The ellipsoid of the cloud as drawn (sd along its principal axes).
    if (first.members.size() >= 2) {
      // Sums the outer products of the deviations from the cluster mean; one member has no
      // scatter, so two are required. The sum is divided by the member count, not by one less,
      // where it is used below.
      Eigen::Matrix3d cov = Eigen::Matrix3d::Zero();
      const view::Vec3& c = first_mean.mean[at(l)];
      for (int m : first.members) {
        const view::Vec3& p = d.models[at(m)].points[at(l)];
        const Eigen::Vector3d dv(p[0] - c[0], p[1] - c[1], p[2] - c[2]);
        cov.noalias() += dv * dv.transpose();
      }
      const Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> eig(cov / static_cast<double>(first.members.size()));
      // The cluster in front is not the one whose spread the table gives.
      if (r.front != 0) vl.spread = std::sqrt(std::max(cov.trace() / static_cast<double>(first.members.size()), 0.0));
      vl.has_axes = true;
      for (int k = 0; k < 3; ++k) {
        // Eigen returns the eigenvalues in ascending order, so 2 - k puts the longest axis first:
        // 1, 4, 9 give half axes 3, 2, 1. The clamp keeps a tiny negative value from rounding out
        // of the square root.
        vl.half_axes[at(k)] = std::sqrt(std::max(eig.eigenvalues()(2 - k), 0.0));
        // Eigenvectors are columns, so j runs over the coordinates and the column must be the same
        // 2 - k as the eigenvalue.
        for (int j = 0; j < 3; ++j) vl.axes[at(k)][at(j)] = eig.eigenvectors()(j, 2 - k);
      }
    }
    if (const Anchor* a = anchor_of[at(l)]) {
      vl.has_anchor = true;
      vl.anchor = {a->x, a->y, a->z};
    }
    std::string note;
    // Puts a comma only between parts, so a flexible label that is also out of reach gets both
    // remarks in one note.
    auto add = [&note](const std::string& s) { note += (note.empty() ? "" : ", ") + s; };
    if (row.flexible) add("flexible");
    if (row.beyond_reach) add(fixed(row.anchor_distance, 1) + " \xc3\x85 from its anchor");
    vl.note = note;
    d.labels.push_back(std::move(vl));
  }

  for (const PairRow& p : r.pairs) {
    view::ViewPair vp;
    vp.a = p.a;
    vp.b = p.b;
    vp.status = name(p.status);
    vp.distance = p.distance;
    // A sigma of zero, below zero or NaN fails the test and is passed on as missing.
    vp.sigma = p.sigma > 0.0 ? p.sigma : view::no_value;
    const view::Vec3& x = first_mean.mean[at(p.a)];
    const view::Vec3& y = first_mean.mean[at(p.b)];
    // The distance between the two mean positions in the front cluster, which is not the mean of
    // the models' distances.
    vp.at_mean = std::sqrt((x[0] - y[0]) * (x[0] - y[0]) + (x[1] - y[1]) * (x[1] - y[1]) + (x[2] - y[2]) * (x[2] - y[2]));
    d.pairs.push_back(vp);
  }

  // The tables in the report's order: best determined label first.
  d.label_table.columns = {"label", "precision \xc3\x85", "\xcf\x83_lin \xc3\x85", "model scatter \xc3\x85", "partners",
                           "note"};
  // The rows follow r.labels while d.labels runs by index, so the link to the drawn label is
  // l.index and not the row's position.
  for (const LabelRow& l : r.labels) {
    view::ViewTable::Row row;
    row.label = l.index;
    std::string note = l.known ? "known" : "";
    const std::string& extra = d.labels[at(l.index)].note;
    if (!extra.empty()) note += (note.empty() ? "" : ", ") + extra;
    // A flexible label shows the word instead of its sigma_lin. The cells must match the columns
    // above in number and order.
    row.cells = {std::to_string(l.number), fixed(l.precision, 2), l.flexible ? std::string("flexible") : fixed(l.sigma_lin, 2),
                 fixed(l.spread_cluster, 2), std::to_string(l.partners), note};
    d.label_table.rows.push_back(std::move(row));
  }
  d.cluster_table.columns = {"cluster", "models", "\xcf\x87\xc2\xb2_min", "p", "precision \xc3\x85", "hand", "alt"};
  for (std::size_t c = 0; c < r.clusters.size(); ++c) {
    // Read through order, so row c describes d.clusters[c]. row.cluster is that place on the page,
    // while the first cell shows the report's rank, and the two differ when another cluster is in
    // front.
    const ClusterRow& cl = r.clusters[at(order[c])];
    view::ViewTable::Row row;
    row.cluster = static_cast<int>(c);
    row.cells = {std::to_string(cl.rank), std::to_string(cl.members.size()), fixed(cl.chi2_min, 2), general(cl.p),
                 fixed(cl.precision, 2), name(cl.hand), cl.alternative ? "yes" : ""};
    d.cluster_table.rows.push_back(std::move(row));
  }
  return d;
}

}  // namespace quorlance::report
