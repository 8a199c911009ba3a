/*
 * Builds and evaluates a cubic that turns a measured kind of distance into the distance between
 * mean positions. The fit slides one cloud of each site pair along the line through the two means,
 * averages the pair at each separation and solves least squares over all the points. The Relation
 * keeps those points, their range and their residuals for its later evaluation, slope and spread.
 * Averages run in parallel but are stored by index, and the sums are taken afterwards on one
 * thread.
 */
#include "av/relation.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "av/parallel.hpp"

namespace quorlance::av {

namespace {

double cubic(const std::array<double, 4>& c, double t) { return c[0] + t * (c[1] + t * (c[2] + t * c[3])); }

// The division by scale is the chain rule: the polynomial is in t, the slope is wanted per unit of
// x.
double cubic_slope(const std::array<double, 4>& c, double t, double scale) {
  return (c[1] + t * (2.0 * c[2] + t * 3.0 * c[3])) / scale;
}

// Solves the 4x4 system by Gaussian elimination with partial pivoting.
std::array<double, 4> solve(std::array<std::array<double, 5>, 4> m) {
  for (int col = 0; col < 4; ++col) {
    int pivot = col;
    for (int r = col + 1; r < 4; ++r) {
      if (std::fabs(m[r][col]) > std::fabs(m[pivot][col])) pivot = r;
    }
    std::swap(m[col], m[pivot]);
    if (m[col][col] == 0.0) throw AvError("the distance relation cannot be fitted: its points are degenerate");
    for (int r = col + 1; r < 4; ++r) {
      const double f = m[r][col] / m[col][col];
      for (int k = col; k < 5; ++k) m[r][k] -= f * m[col][k];
    }
  }
  std::array<double, 4> c{};
  for (int r = 3; r >= 0; --r) {
    double s = m[r][4];
    for (int k = r + 1; k < 4; ++k) s -= m[r][k] * c[k];
    c[r] = s / m[r][r];
  }
  return c;
}

}  // namespace

DistanceType parse_distance_type(const std::string& text) {
  if (text == "E") return DistanceType::efficiency;
  if (text == "mean") return DistanceType::mean;
  if (text == "mp") return DistanceType::mean_position;
  throw AvError("the measured distance type must be E (<R_DA>_E), mean (<R_DA>) or mp (R_mp), not \"" + text + "\"");
}

const char* distance_type_name(DistanceType type) {
  switch (type) {
    case DistanceType::efficiency: return "E";
    case DistanceType::mean: return "mean";
    default: return "mp";
  }
}

// With x_hi = 110 and xv = 115, the cubic is taken at t = (110 - 60) / 40 = 1.25 and 5 times the
// slope there is added, so the line joins without a step or a kink.
double Relation::operator()(double xv) const {
  const double end = xv < x_lo ? x_lo : xv > x_hi ? x_hi : xv;
  const double t = (end - centre) / scale;
  const double at_end = cubic(c, t);
  if (end == xv) return at_end;
  return at_end + cubic_slope(c, t, scale) * (xv - end);
}

double Relation::slope(double xv) const {
  const double end = xv < x_lo ? x_lo : xv > x_hi ? x_hi : xv;
  return cubic_slope(c, (end - centre) / scale, scale);
}

double Relation::spread(double xv) const {
  double s2 = 0.0;
  int n = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (std::fabs(x[i] - xv) <= relation_window) {
      s2 += residual[i] * residual[i];
      ++n;
    }
  }
  // The window's sum is dropped, not topped up: the nearest points are summed afresh and include
  // those of the window. The stable sort keeps equally near points in fit order.
  if (n < relation_spread_points) {
    std::vector<std::size_t> order(x.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return std::fabs(x[a] - xv) < std::fabs(x[b] - xv); });
    s2 = 0.0;
    n = std::min<int>(relation_spread_points, static_cast<int>(order.size()));
    for (int k = 0; k < n; ++k) s2 += residual[order[static_cast<std::size_t>(k)]] * residual[order[static_cast<std::size_t>(k)]];
  }
  return n > 0 ? std::sqrt(s2 / n) : 0.0;
}

Relation fit_relation(const std::vector<SiteVolume>& sites, DistanceType type, const PairOptions& options,
                      int threads) {
  if (sites.empty()) throw AvError("the distance relation needs at least one site");
  std::vector<std::pair<std::size_t, std::size_t>> pairs;
  for (std::size_t a = 0; a < sites.size(); ++a) {
    for (std::size_t b = a + 1; b < sites.size(); ++b) pairs.emplace_back(a, b);
  }
  if (pairs.empty()) pairs.emplace_back(0, 0);
  // (100 - 20) / 2 + 1 = 41 separations; rounding keeps a quotient just under 40 from losing the
  // last one.
  const int steps = static_cast<int>(std::lround((relation_last - relation_first) / relation_step)) + 1;
  const int items = static_cast<int>(pairs.size()) * steps;
  std::vector<double> xs(static_cast<std::size_t>(items)), ys(static_cast<std::size_t>(items));
  parallel_for(items, threads, [&](int item) {
    // Items run pair by pair: item 45 is step 4 of pair 1, a separation of 28 Å.
    const auto [a, b] = pairs[static_cast<std::size_t>(item / steps)];
    const int k = item % steps;
    const Volume& va = sites[a].volume;
    const Volume& vb = sites[b].volume;
    Vec3 u{vb.mean.x - va.mean.x, vb.mean.y - va.mean.y, vb.mean.z - va.mean.z};
    const double apart = std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z);
    if (apart > 1e-9) {
      u = {u.x / apart, u.y / apart, u.z / apart};
    } else {
      // The means coincide, as they do for a lone site paired with itself, so there is no line to
      // follow and the x axis serves.
      u = {1.0, 0.0, 0.0};
    }
    const double target = relation_first + relation_step * k;
    // Negative when the clouds must come closer: means 50 Å apart with a target of 20 move b by
    // -30.
    const double move = target - apart;
    const Vec3 shift{move * u.x, move * u.y, move * u.z};
    // site_pairs seeds the unmoved clouds with step 0, so k + 1 keeps these samples apart from
    // that one.
    const PairDistances d =
        pair_distances(va, vb, options, pair_seed(sites[a].site.row.label, sites[b].site.row.label, k + 1), shift);
    xs[static_cast<std::size_t>(item)] = type == DistanceType::mean ? d.r_da : d.r_da_e;
    ys[static_cast<std::size_t>(item)] = d.r_mp;
  });

  Relation rel;
  rel.x = xs;
  rel.y = ys;
  rel.site_pairs = static_cast<int>(pairs.size());
  rel.x_lo = *std::min_element(xs.begin(), xs.end());
  rel.x_hi = *std::max_element(xs.begin(), xs.end());
  // Least squares on the normal equations of the scaled variable, summed in
  // the points' order.
  std::array<std::array<double, 5>, 4> m{};
  for (std::size_t i = 0; i < xs.size(); ++i) {
    // Distances of 20 to 100 become t of -1 to 1, which keeps the sums of powers up to t^6
    // comparable in size; unscaled, 100^6 is already 1e12.
    const double t = (xs[i] - rel.centre) / rel.scale;
    const double p[4] = {1.0, t, t * t, t * t * t};
    for (int r = 0; r < 4; ++r) {
      for (int k = 0; k < 4; ++k) m[r][k] += p[r] * p[k];
      m[r][4] += p[r] * ys[i];
    }
  }
  rel.c = solve(m);
  rel.residual.resize(xs.size());
  double s2 = 0.0;
  for (std::size_t i = 0; i < xs.size(); ++i) {
    rel.residual[i] = ys[i] - cubic(rel.c, (xs[i] - rel.centre) / rel.scale);
    s2 += rel.residual[i] * rel.residual[i];
  }
  rel.global_rms = std::sqrt(s2 / static_cast<double>(xs.size()));
  return rel;
}

}  // namespace quorlance::av
