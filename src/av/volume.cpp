/*
 * Builds the cloud of grid positions open to a dye's centre around one attachment atom. The
 * obstacle list comes first, with waters, hydrogens and the labelled residue left out;
 * accessible_volume then works on a cubic grid centred on the attachment point. It fills the
 * clearances, marks the nodes open to the linker, searches shortest paths through them, and keeps
 * the reached nodes where at least one dye radius fits. The arrays for these steps share one flat
 * index and each step reads the one before, so their order is fixed. Weights, mean and spread come
 * last, from the kept points.
 */
#include "av/volume.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <numeric>
#include <queue>
#include <utility>

namespace quorlance::av {

namespace {

std::string upper(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char is needed because toupper is undefined for negative char values.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// gcd(0, x) is x, so (0, 0, 2) gives 2 while (0, 0, 1) gives 1.
int gcd3(int a, int b, int c) { return std::gcd(std::gcd(std::abs(a), std::abs(b)), std::abs(c)); }

}  // namespace

double distance(const Vec3& a, const Vec3& b) {
  const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

double vdw_radius(std::string_view element) {
  static const std::pair<const char*, double> table[] = {
      {"C", 1.70},  {"N", 1.55},  {"O", 1.52},  {"S", 1.80},  {"P", 1.80},  {"SE", 1.90},
      {"F", 1.47},  {"CL", 1.75}, {"BR", 1.85}, {"I", 1.98},  {"ZN", 1.39}, {"MG", 1.73},
      {"NA", 2.27}, {"K", 2.75},  {"CA", 1.97}, {"CU", 1.40},
  };
  const std::string e = upper(element);
  // The match is on the whole symbol, so one with blanks around it falls through to 1.80.
  for (const auto& [symbol, radius] : table) {
    if (e == symbol) return radius;
  }
  return 1.80;
}

bool is_water_name(std::string_view name) {
  const std::string n = upper(name);
  return n == "HOH" || n == "DOD" || n == "WAT" || n == "H2O";
}

bool is_hydrogen(std::string_view element) {
  const std::string e = upper(element);
  return e == "H" || e == "D";
}

std::vector<Obstacle> obstacles(const structure::Structure& st, const structure::Residue* labelled) {
  std::vector<Obstacle> out;
  for (const structure::Chain& ch : st.chains) {
    for (const structure::Residue& r : ch.residues) {
      // The labelled residue is known by its address, so the pointer must point into st itself; a
      // copy matches nothing, and null leaves no residue out.
      if (&r == labelled || is_water_name(r.name)) continue;
      for (const structure::Atom& a : r.atoms) {
        if (is_hydrogen(a.element)) continue;
        out.push_back({{a.x, a.y, a.z}, vdw_radius(a.element)});
      }
    }
  }
  return out;
}

std::vector<std::array<int, 3>> stencil_offsets(int side) {
  const int s = side / 2;
  std::vector<std::array<int, 3>> out;
  for (int i = -s; i <= s; ++i) {
    for (int j = -s; j <= s; ++j) {
      for (int k = -s; k <= s; ++k) {
        // An offset with a common divisor repeats a shorter one: (2, 2, 0) is two steps of (1, 1,
        // 0). For side 5, 26 of the 124 nonzero offsets go this way, leaving 98.
        if ((i != 0 || j != 0 || k != 0) && gcd3(i, j, k) == 1) out.push_back({i, j, k});
      }
    }
  }
  return out;
}

Volume accessible_volume(const std::vector<Obstacle>& atoms, const Vec3& attach, const Dye& dye,
                         const GridOptions& options) {
  const double h = options.spacing;
  // Written as a negated range so that a NaN spacing, for which both comparisons are false, is
  // refused too.
  if (!(h >= min_spacing && h <= max_spacing)) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "the grid spacing must lie between %.1f and %.1f A", min_spacing, max_spacing);
    throw AvError(buf);
  }
  if (options.stencil != 3 && options.stencil != 5 && options.stencil != 7) {
    throw AvError("the path stencil must be 3, 5 or 7 nodes wide");
  }
  check_dye(dye, "the dye");
  const double L = dye.linker_length;
  const double half_width = 0.5 * dye.linker_width;
  const double largest_radius = *std::max_element(dye.radii.begin(), dye.radii.end());
  // Clearances matter only up to the largest threshold: beyond it a node is
  // free for the linker and every radius alike.
  const double needed = std::max(half_width, largest_radius);
  // The margin keeps clearances near the largest threshold exact; a node with no atom inside the
  // cap stays at infinity and passes every test.
  const double cap = needed + 0.5;

  // Offsets -n..n along each axis, with a frame of `pad` blocked nodes so
  // that the stencil never leaves the arrays.
  const int n = static_cast<int>(std::floor((L + grid_tolerance) / h)) + 1;
  // The frame is as wide as the longest step along an axis. With L = 20, h = 0.7 and stencil 5, n
  // is 29, pad is 2 and side is 63, which makes 250047 nodes.
  const int pad = options.stencil / 2;
  const int side = 2 * (n + pad) + 1;
  const std::size_t count = static_cast<std::size_t>(side) * side * side;
  auto index = [&](int i, int j, int k) {
    return (static_cast<std::size_t>(i + n + pad) * side + static_cast<std::size_t>(j + n + pad)) * side +
           static_cast<std::size_t>(k + n + pad);
  };

  // Within L and within the clash-free zone, by the squared integer offset.
  const int max_r2 = 3 * n * n;
  // Both tables are indexed by i*i + j*j + k*k, which reaches 3 * n * n at the cube's corners, so
  // nodes at equal distance get the same answer.
  std::vector<char> within_l(max_r2 + 1), near_attach(max_r2 + 1);
  for (int r2 = 0; r2 <= max_r2; ++r2) {
    const double d = h * std::sqrt(static_cast<double>(r2));
    within_l[r2] = d <= L + grid_tolerance;
    near_attach[r2] = d <= options.free_near_attach + grid_tolerance;
  }
  std::vector<double> axis_x(2 * n + 1), axis_y(2 * n + 1), axis_z(2 * n + 1);
  for (int i = -n; i <= n; ++i) {
    axis_x[i + n] = attach.x + h * i;
    axis_y[i + n] = attach.y + h * i;
    axis_z[i + n] = attach.z + h * i;
  }

  // Clearance: min over atoms of (distance to the centre - radius), known
  // exactly where it is below `cap`.
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<double> clearance(count, inf);
  for (const Obstacle& a : atoms) {
    const double reach = a.radius + cap;
    // By the triangle inequality such an atom is farther than its reach from every node within L.
    // Corner nodes beyond L may miss it, but they are never opened.
    if (distance(a.centre, attach) > L + reach) continue;
    const double reach2 = reach * reach;
    // Turns the atom's reach along one axis into node offsets, clamped to the grid. An atom wholly
    // to one side gives lo > hi, and the loops then do nothing.
    auto range = [&](double c, double origin, int& lo, int& hi) {
      lo = std::max(-n, static_cast<int>(std::ceil((c - origin - reach) / h)));
      hi = std::min(n, static_cast<int>(std::floor((c - origin + reach) / h)));
    };
    int ilo, ihi, jlo, jhi, klo, khi;
    range(a.centre.x, attach.x, ilo, ihi);
    range(a.centre.y, attach.y, jlo, jhi);
    range(a.centre.z, attach.z, klo, khi);
    for (int i = ilo; i <= ihi; ++i) {
      const double dx = axis_x[i + n] - a.centre.x;
      const double dx2 = dx * dx;
      for (int j = jlo; j <= jhi; ++j) {
        const double dy = axis_y[j + n] - a.centre.y;
        const double dxy2 = dx2 + dy * dy;
        if (dxy2 >= reach2) continue;
        // The pointer stands at k = 0, in the middle of the row, so negative k down to -n is still
        // inside it.
        double* row = &clearance[index(i, j, 0)];
        for (int k = klo; k <= khi; ++k) {
          const double dz = axis_z[k + n] - a.centre.z;
          const double d2 = dxy2 + dz * dz;
          if (d2 >= reach2) continue;
          const double c = std::sqrt(d2) - a.radius;
          // The value is negative at nodes inside the atom's sphere.
          if (c < row[k]) row[k] = c;
        }
      }
    }
  }

  // The linker's nodes: within L, and clear by w/2 or near the attachment atom.
  std::vector<char> open(count, 0);
  // The frame is not visited here and keeps its 0, which is what stops the search at the grid's
  // edge.
  for (int i = -n; i <= n; ++i) {
    for (int j = -n; j <= n; ++j) {
      for (int k = -n; k <= n; ++k) {
        const int r2 = i * i + j * j + k * k;
        if (r2 > max_r2 || !within_l[r2]) continue;
        const std::size_t at = index(i, j, k);
        // Near the attachment atom a node is open even with negative clearance; otherwise close
        // neighbours could shut in the start and nothing would be reached.
        open[at] = near_attach[r2] || clearance[at] >= half_width - grid_tolerance;
      }
    }
  }

  // Shortest paths from the attachment atom's node along the stencil's edges,
  // cut at L.
  struct Edge {
    std::ptrdiff_t step;
    double length;
  };
  std::vector<Edge> edges;
  for (const auto& o : stencil_offsets(options.stencil)) {
    // The same arithmetic as index(), without the origin, so adding step to a flat index moves by
    // the whole offset. With side 63, (1, -1, 2) is 3969 - 63 + 2 = 3908.
    const std::ptrdiff_t step = (static_cast<std::ptrdiff_t>(o[0]) * side + o[1]) * side + o[2];
    edges.push_back({step, h * std::sqrt(static_cast<double>(o[0] * o[0] + o[1] * o[1] + o[2] * o[2]))});
  }
  const double limit = L + grid_tolerance;
  std::vector<double> path(count, inf);
  using Item = std::pair<double, std::size_t>;
  // std::greater puts the shortest path on top; equal lengths are ordered by node index, which
  // keeps the visiting order fixed.
  std::priority_queue<Item, std::vector<Item>, std::greater<Item>> queue;
  const std::size_t start = index(0, 0, 0);
  path[start] = 0.0;
  queue.push({0.0, start});
  while (!queue.empty()) {
    const auto [d, at] = queue.top();
    queue.pop();
    // A node is queued again whenever its path gets shorter, so older, longer entries are dropped
    // here.
    if (d > path[at]) continue;
    for (const Edge& e : edges) {
      const std::size_t next = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(at) + e.step);
      if (!open[next]) continue;
      const double nd = d + e.length;
      // The limit applies to the summed edges, not the straight distance, so a node within L can
      // stay unreached when the way round an obstacle is too long.
      if (nd < path[next] && nd <= limit) {
        path[next] = nd;
        queue.push({nd, next});
      }
    }
  }

  // Dye centres: reached nodes clear by R, for each radius.
  Volume v;
  v.attach = attach;
  v.spacing = h;
  v.components.resize(dye.radii.size());
  std::vector<int> membership;  // per point: bit m set when in component m
  for (int i = -n; i <= n; ++i) {
    for (int j = -n; j <= n; ++j) {
      for (int k = -n; k <= n; ++k) {
        const std::size_t at = index(i, j, k);
        // Nodes the search did not reach still hold infinity.
        if (!(path[at] <= limit)) continue;
        ++v.nodes_reached;
        // Capped because the clearance is infinite where no atom is near. The first node sets the
        // maximum whatever its sign, so an all-negative result is not hidden by the initial 0.
        const double c = std::min(clearance[at], needed);
        if (c > v.largest_clearance || v.nodes_reached == 1) v.largest_clearance = c;
        int bits = 0;
        for (std::size_t m = 0; m < dye.radii.size(); ++m) {
          // With radii 5.0, 4.5 and 1.5, a clearance of 4.6 sets bits 1 and 2, so bits is 6.
          if (clearance[at] >= dye.radii[m] - grid_tolerance) bits |= 1 << m;
        }
        if (bits == 0) continue;
        const auto point = static_cast<std::uint32_t>(v.points.size());
        v.points.push_back({axis_x[i + n], axis_y[j + n], axis_z[k + n]});
        membership.push_back(bits);
        for (std::size_t m = 0; m < dye.radii.size(); ++m) {
          if (bits & (1 << m)) v.components[m].push_back(point);
        }
      }
    }
  }
  // Without points the total weight would be 0 and the mean undefined. The caller still gets
  // nodes_reached and largest_clearance, while empty_components is left unfilled.
  if (v.points.empty()) return v;

  int filled = 0;
  for (std::size_t m = 0; m < v.components.size(); ++m) {
    if (v.components[m].empty()) {
      v.empty_components.push_back(static_cast<int>(m));
    } else {
      ++filled;
    }
  }
  std::vector<double> share(v.components.size(), 0.0);
  for (std::size_t m = 0; m < v.components.size(); ++m) {
    // With two filled components of 10 and 40 points the shares are 0.05 and 0.0125, and a point
    // in both weighs 0.0625.
    if (!v.components[m].empty()) share[m] = 1.0 / (static_cast<double>(filled) * static_cast<double>(v.components[m].size()));
  }
  v.weights.resize(v.points.size());
  double total = 0.0, sx = 0.0, sy = 0.0, sz = 0.0;
  for (std::size_t p = 0; p < v.points.size(); ++p) {
    double w = 0.0;
    for (std::size_t m = 0; m < v.components.size(); ++m) {
      if (membership[p] & (1 << m)) w += share[m];
    }
    v.weights[p] = w;
    total += w;
    sx += w * v.points[p].x;
    sy += w * v.points[p].y;
    sz += w * v.points[p].z;
  }
  // The total is 1 but for rounding; dividing by it keeps that rounding out of the mean.
  v.mean = {sx / total, sy / total, sz / total};
  double s2 = 0.0;
  for (std::size_t p = 0; p < v.points.size(); ++p) {
    const double dx = v.points[p].x - v.mean.x, dy = v.points[p].y - v.mean.y, dz = v.points[p].z - v.mean.z;
    s2 += v.weights[p] * (dx * dx + dy * dy + dz * dz);
  }
  v.rms_radius = std::sqrt(s2 / total);
  // A point counts once here, however many radii fit at it.
  v.volume_A3 = static_cast<double>(v.points.size()) * h * h * h;
  v.mp_to_attach = distance(v.mean, attach);
  return v;
}

}  // namespace quorlance::av
