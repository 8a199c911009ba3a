// For labels without a site: R_mp as a cubic in the measured kind of distance
// (<R_DA>_E or <R_DA>), fitted on the sites' clouds moved apart, with the
// spread of the fit near each distance.
#pragma once

#include <array>
#include <vector>

#include "av/pairs.hpp"
#include "av/site.hpp"

namespace quorlance::av {

enum class DistanceType { efficiency, mean, mean_position };  // E, mean, mp

// "E", "mean", "mp"; throws AvError otherwise.
DistanceType parse_distance_type(const std::string& text);
const char* distance_type_name(DistanceType type);

// The separations of the mean positions the clouds are moved to (Å):
// first, first + step, ..., last.
inline constexpr double relation_first = 20.0;
inline constexpr double relation_step = 2.0;
inline constexpr double relation_last = 100.0;

// The residual spread at a distance is the RMS residual of the fit points
// within this much of it (Å), or of the `relation_spread_points` points
// nearest to it where fewer lie there.
inline constexpr double relation_window = 5.0;
inline constexpr int relation_spread_points = 10;

struct Relation {
  // R_mp = c0 + c1 t + c2 t^2 + c3 t^3 with t = (x - centre) / scale.
  std::array<double, 4> c{};
  double centre = 60.0, scale = 40.0;
  std::vector<double> x, y, residual;  // the fit points
  double x_lo = 0.0, x_hi = 0.0;       // their range
  double global_rms = 0.0;
  int site_pairs = 0;                  // pairs of clouds the points come from

  // The cubic inside [x_lo, x_hi]; outside it, the straight line that
  // continues it from the nearer end.
  double operator()(double xv) const;
  // d R_mp / d x there (the end's slope outside the points' range).
  double slope(double xv) const;
  double spread(double xv) const;
  bool covers(double xv) const { return xv >= x_lo && xv <= x_hi; }
};

// Fits the relation on every pair of sites (a < b; a lone site with a copy of
// itself): b's cloud moved along the line of the means until R_mp is 20, 22,
// ..., 100 Å, each average with its own seed. `options.r0` is needed for E.
// Threads change nothing but the time.
Relation fit_relation(const std::vector<SiteVolume>& sites, DistanceType type, const PairOptions& options,
                      int threads);

}  // namespace quorlance::av
