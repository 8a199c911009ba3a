/*
 * Builds the view data that the page tests feed in, the same on each run because the random
 * numbers start from fixed seeds. helix_point is the one source of the helix geometry: the PDB and
 * mmCIF texts and ca_position go through it, so labels and anchors made from a CA lie in the frame
 * of the structure text. sample_view is the base, clouds_view adds point clouds to it and
 * dyes_view adds anchors to that; scale_view stands apart and draws its network at random. The
 * order of the draws matters, since one draw more or less shifts all that follow from the same
 * generator.
 */
#include "test_pages.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace quorlance::view::testing {
namespace {

constexpr double pi = 3.14159265358979323846;

// A fixed generator, so pages are the same bytes on every machine.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  double uniform() {  // [0, 1)
    // A linear congruential step; the unsigned product wraps modulo 2^64, which the language
    // defines, so the sequence does not depend on the platform.
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    // The top 53 bits times 2^-53 fit a double exactly, so the largest result is 1 - 2^-53 and 1
    // is never reached.
    return static_cast<double>(state_ >> 11) * (1.0 / 9007199254740992.0);
  }
  double normal() {
    // Box-Muller from two uniform draws. Taking 1 - uniform() moves the range to (0, 1], which
    // keeps the logarithm away from zero.
    const double u = 1.0 - uniform(), v = uniform();
    return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * pi * v);
  }
  // The braces fix the order of the draws as x, y, z. With s = 0 the result is c itself, yet six
  // uniform numbers are still used up.
  Vec3 jitter(const Vec3& c, double s) { return {c[0] + s * normal(), c[1] + s * normal(), c[2] + s * normal()}; }

 private:
  std::uint64_t state_;
};

// Cylindrical positions (radius Å, phase °, rise Å) of an ideal alpha
// helix's backbone atoms relative to the residue's CA phase and height.
struct HelixAtom {
  const char* name;
  const char* element;
  double radius, phase, rise;
};
// ca_position takes entry 1 as the CA, so the order of the rows matters beyond the order of the
// atoms in the files.
constexpr HelixAtom helix_atoms[] = {{"N", "N", 1.55, -28.0, -0.84},
                                     {"CA", "C", 2.30, 0.0, 0.0},
                                     {"C", "C", 1.61, 27.0, 0.88},
                                     {"O", "O", 1.78, 43.0, 2.06}};
// 100 degrees a residue is 3.6 residues a turn, and with the rise of 1.5 a pitch of 5.4 Å.
constexpr double helix_turn = 100.0;  // degrees per residue
constexpr double helix_rise = 1.5;    // Å per residue

// The axis tilted 60 degrees off z, so the default view (down z) sees it from the side.
Vec3 helix_point(int residue, const HelixAtom& a) {
  // Residues count from 1, so the CA of residue 1 has phase 0 and that of residue 2 has 100
  // degrees.
  const double phase = (helix_turn * (residue - 1) + a.phase) * pi / 180.0;
  const double x = a.radius * std::cos(phase), y = a.radius * std::sin(phase);
  // The shift roughly centres 24 residues on the origin: their CAs run from -18 to 1.5 * 23 - 18 =
  // 16.5 along the axis.
  const double z = helix_rise * (residue - 1) + a.rise - 18.0;
  const double c = std::cos(pi / 3), s = std::sin(pi / 3);
  // A rotation about x, which takes the z axis to (0, -s, c); axis_point uses that same direction
  // and must change with it.
  return {x, c * y - s * z, s * y + c * z};
}

// Distance of p from the helix axis, and the point of the axis nearest it.
Vec3 axis_point(const Vec3& p) {
  // u has length 1 and the axis passes through the origin, so the dot product t is the position
  // along the axis and t * u the foot of the perpendicular.
  const Vec3 u{0.0, -std::sin(pi / 3), std::cos(pi / 3)};
  const double t = p[0] * u[0] + p[1] * u[1] + p[2] * u[2];
  return {t * u[0], t * u[1], t * u[2]};
}

}  // namespace

Vec3 ca_position(int residue) { return helix_point(residue, helix_atoms[1]); }

std::string helix_pdb(int residues) {
  // The remark holds markup, so a page that carries this text has to keep it as text.
  std::string out = "REMARK 999 IDEAL HELIX </script><script>alert(1)</script> <!-- --> ]]>\n";
  char line[128];
  // PDB fields are found by column, so the widths in the format matter; the empty string under
  // %31s fills the comment columns and brings the helix length to its own.
  std::snprintf(line, sizeof line, "HELIX  %3d %3s %3s %c %4d  %3s %c %4d %2d%31s%5d\n", 1, "1", "ALA", 'A', 1, "ALA",
                'A', residues, 1, "", residues);
  out += line;
  int serial = 1;
  for (int r = 1; r <= residues; ++r) {
    for (const auto& a : helix_atoms) {
      const Vec3 p = helix_point(r, a);
      std::snprintf(line, sizeof line, "ATOM  %5d  %-3s ALA A%4d    %8.3f%8.3f%8.3f  1.00  0.00          %2s\n",
                    serial++, a.name, r, p[0], p[1], p[2], a.element);
      out += line;
    }
  }
  out += "END\n";
  return out;
}

// An mmCIF row is split at blanks, so the values below must follow the order of the tags in the
// loop: here the element comes before the atom name.
std::string helix_mmcif(int residues) {
  std::string out =
      "data_helix\n# </script><!-- in a comment\nloop_\n_atom_site.group_PDB\n_atom_site.id\n_atom_site.type_symbol\n"
      "_atom_site.label_atom_id\n_atom_site.label_comp_id\n_atom_site.label_asym_id\n_atom_site.label_seq_id\n"
      "_atom_site.Cartn_x\n_atom_site.Cartn_y\n_atom_site.Cartn_z\n_atom_site.auth_seq_id\n_atom_site.auth_asym_id\n";
  char line[160];
  int serial = 1;
  for (int r = 1; r <= residues; ++r) {
    for (const auto& a : helix_atoms) {
      const Vec3 p = helix_point(r, a);
      std::snprintf(line, sizeof line, "ATOM %d %s %s ALA A %d %.3f %.3f %.3f %d A\n", serial++, a.element, a.name, r,
                    p[0], p[1], p[2], r);
      out += line;
    }
  }
  out += "#\n";
  return out;
}

ViewData sample_view() {
  ViewData d;
  d.title = "Sample </script><script>document.title='broken'</script> & \"quotes\"";
  d.verdict = "AMBIGUOUS";
  // The literal is split before the 7 because a hex escape takes all hex digits that follow it,
  // and \x937 would not fit a char.
  d.advice = "An alternative cluster fits as well: measure 3\xe2\x80\x93" "7 <img src=x onerror=alert(1)>.";
  d.hand = "the plain file (sample.pdb): the known labels fit it better by 1.20 \xc3\x85";
  d.placed = true;
  d.placement = "The models are placed on its 4 known labels.";
  d.structure_text = helix_pdb(24);
  d.structure_format = "pdb";
  d.structure_name = "helix.pdb";

  Random rng(15);
  const int n = static_cast<int>(sample_labels);
  std::vector<Vec3> truth(n), other(n);
  for (int i = 0; i < n; ++i) {
    // Each label 6 Å out from a CA along the helix, the second cluster
    // displaced sideways.
    const Vec3 ca = ca_position(2 + 2 * i);
    // out points from the axis to the CA and r is the CA radius of 2.30, so the label ends up 8.30
    // Å from the axis.
    const Vec3 on_axis = axis_point(ca);
    const Vec3 out{ca[0] - on_axis[0], ca[1] - on_axis[1], ca[2] - on_axis[2]};
    const double r = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
    truth[i] = {ca[0] + 6 * out[0] / r, ca[1] + 6 * out[1] / r, ca[2] + 6 * out[2] / r};
    // The second cluster lies about 5.2 Å from the first, the length of (4, -3, 1.5).
    other[i] = {truth[i][0] + 4.0, truth[i][1] - 3.0, truth[i][2] + 1.5};
    ViewLabel l;
    // Numbers run 3, 7, 11 up to 39, so a label's number differs from its index and a mix-up of
    // the two shows.
    l.number = 3 + 4 * i;
    // The first four labels are known, in step with the 4 that the placement text names.
    l.known = i < 4;
    l.sigma_lin = 0.8 + 0.25 * i;
    l.spread = 1.0 + 0.2 * i;
    // Even labels get axes, turned about z by 0.3 * i radians; the odd ones go without, so the
    // sample has both kinds.
    if (i % 2 == 0) {
      l.has_axes = true;
      l.half_axes = {1.6 + 0.2 * i, 1.0, 0.6};
      const double c = std::cos(0.3 * i), s = std::sin(0.3 * i);
      l.axes = {Vec3{c, s, 0.0}, Vec3{-s, c, 0.0}, Vec3{0.0, 0.0, 1.0}};
    }
    if (i == 1) {
      l.has_anchor = true;
      l.anchor = ca;
    }
    if (i == 9) l.note = "flexible </script>";
    d.labels.push_back(l);
  }

  // Models 1-14 in cluster 1, 15-20 in cluster 2 (all good), 21-30 neither.
  for (int m = 1; m <= 30; ++m) {
    ViewModel vm;
    vm.number = m;
    vm.good = m <= 20;
    vm.cluster = m <= 14 ? 0 : (m <= 20 ? 1 : -1);
    for (int i = 0; i < n; ++i) {
      // Models in no cluster scatter around the first cluster's positions by 5 Å a coordinate;
      // clustered ones by 1.0 Å at label 0 up to 1.9 Å at label 9.
      const Vec3& c = vm.cluster == 1 ? other[i] : truth[i];
      vm.points.push_back(rng.jitter(c, vm.cluster < 0 ? 5.0 : 1.0 + 0.1 * i));
    }
    d.models.push_back(std::move(vm));
  }
  // The sizes 14 and 6 repeat the model ranges above and must change with them. The means are the
  // exact centres, not averages of the jittered points.
  d.clusters.push_back({14, false, truth});
  d.clusters.push_back({6, true, other});

  auto dist = [&](int a, int b) {
    return std::sqrt(std::pow(truth[a][0] - truth[b][0], 2) + std::pow(truth[a][1] - truth[b][1], 2) +
                     std::pow(truth[a][2] - truth[b][2], 2));
  };
  const char* statuses[] = {"ok", "ok", "violated", "ok", "unchecked", "known-mismatch", "ok", "ok", "hard"};
  for (int k = 0; k < 9; ++k) {
    ViewPair p;
    p.a = k;
    p.b = (k + 3) % n;
    p.status = statuses[k];
    p.at_mean = dist(p.a, p.b);
    // The violated pair lies 8 Å off, four times its sigma of 2, the others 0.4 Å.
    p.distance = p.status == std::string("violated") ? p.at_mean + 8.0 : p.at_mean + 0.4;
    p.sigma = p.status == std::string("hard") ? 0.0 : 2.0;
    d.pairs.push_back(p);
  }
  d.pairs.push_back({4, 4, "self", 0.0, 1.0, 0.0});
  return d;
}

// With pairs asked for, labels must be at least 2, or a pair could not join two different labels.
ViewData scale_view(std::size_t models, std::size_t labels, std::size_t pairs) {
  ViewData d;
  d.title = "Scale: " + std::to_string(models) + " models x " + std::to_string(labels) + " labels";
  d.verdict = "DETERMINED";
  d.advice = "The labels are determined by the distances.";
  d.hand = "the mirror file: the known labels fit it better by 2.50 \xc3\x85";
  d.placed = false;
  d.placement = "Not placed: fewer than 3 known labels and no anchors; the models are shown alone.";
  Random rng(399);
  const std::size_t n_clusters = 3;
  std::vector<std::vector<Vec3>> means(n_clusters, std::vector<Vec3>(labels));
  for (std::size_t i = 0; i < labels; ++i) {
    const Vec3 c{80.0 * rng.uniform() - 40.0, 80.0 * rng.uniform() - 40.0, 80.0 * rng.uniform() - 40.0};
    // Cluster 0 sits exactly on c; the others are jittered by 2.5 Å a coordinate.
    for (std::size_t k = 0; k < n_clusters; ++k) means[k][i] = rng.jitter(c, k == 0 ? 0.0 : 2.5);
    ViewLabel l;
    l.number = static_cast<int>(i + 1);
    l.known = i < 2;
    l.sigma_lin = 0.5 + 3.0 * rng.uniform();
    l.spread = 0.8 + 2.5 * rng.uniform();
    l.has_axes = true;
    l.half_axes = {l.spread * 1.2, l.spread * 0.8, l.spread * 0.5};
    const double a = 2.0 * pi * rng.uniform(), ca = std::cos(a), sa = std::sin(a);
    l.axes = {Vec3{ca, sa, 0.0}, Vec3{-sa, ca, 0.0}, Vec3{0.0, 0.0, 1.0}};
    d.labels.push_back(l);
  }
  for (std::size_t m = 0; m < models; ++m) {
    ViewModel vm;
    vm.number = static_cast<int>(m + 1);
    // Each tenth model is not good, so 2000 models have 1800 good ones.
    vm.good = m % 10 != 9;
    // Of the good models, remainders 0 to 4 go to cluster 0, 5 to cluster 1 and 6 to cluster 2.
    vm.cluster = vm.good ? static_cast<int>(m % 7 < 5 ? 0 : m % 7 - 4) : -1;
    const auto& c = means[vm.cluster < 0 ? 0 : static_cast<std::size_t>(vm.cluster)];
    vm.points.reserve(labels);
    for (std::size_t i = 0; i < labels; ++i) vm.points.push_back(rng.jitter(c[i], d.labels[i].spread));
    d.models.push_back(std::move(vm));
  }
  for (std::size_t k = 0; k < n_clusters; ++k) {
    int size = 0;
    // Models with cluster -1 match no k, so the sizes add up to the number of good models.
    for (const auto& m : d.models) size += m.cluster == static_cast<int>(k);
    d.clusters.push_back({size, k == 2, means[k]});
  }
  // A chain through all labels, then pairs at random.
  for (std::size_t k = 0; k < pairs; ++k) {
    ViewPair p;
    // With 399 labels the first 398 pairs form the chain. After that uniform() stays below 1,
    // which keeps the index below labels.
    p.a = static_cast<int>(k < labels - 1 ? k : static_cast<std::size_t>(rng.uniform() * labels));
    p.b = static_cast<int>(k < labels - 1 ? k + 1 : static_cast<std::size_t>(rng.uniform() * labels));
    // Two equal random ends would make a self pair, so the second moves on to the next label, from
    // the last back to 0.
    if (p.a == p.b) p.b = (p.a + 1) % static_cast<int>(labels);
    p.status = k % 50 == 7 ? "violated" : (k % 40 == 3 ? "unchecked" : "ok");
    p.distance = 40.0 * rng.uniform() + 10.0;
    p.sigma = 2.0;
    p.at_mean = p.distance + rng.normal();
    d.pairs.push_back(p);
  }
  return d;
}

ViewData clouds_view() {
  ViewData d = sample_view();
  for (int label = 0; label < 2; ++label) {
    ViewCloud c;
    c.label = label;
    const Vec3 centre = d.clusters.front().mean[static_cast<std::size_t>(label)];
    // A cubic grid of 1 A inside the ball, in grid order, cut at clouds_points.
    for (int i = -6; i <= 6; ++i) {
      for (int j = -6; j <= 6; ++j) {
        for (int k = -6; k <= 6; ++k) {
          // Whole-number offsets from the centre: (6, 0, 0) gives 36 and is kept, (6, 1, 0) gives
          // 37 and is not.
          if (i * i + j * j + k * k <= 36 && c.points.size() < clouds_points) {
            c.points.push_back({centre[0] + i, centre[1] + j, centre[2] + k});
          }
        }
      }
    }
    d.clouds.push_back(std::move(c));
  }
  return d;
}

ViewData dyes_view() {
  ViewData d = clouds_view();
  for (int i = 0; i < 3; ++i) {
    ViewLabel& l = d.labels[static_cast<std::size_t>(i)];
    l.has_anchor = true;
    l.anchor = ca_position(2 + 2 * i);
    // Label 2 gets an anchor without the dye flag, so one page holds both kinds.
    l.dye_anchor = i < 2;
  }
  return d;
}

}  // namespace quorlance::view::testing
