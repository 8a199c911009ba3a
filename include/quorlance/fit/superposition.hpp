// Least-squares superposition of two configurations on their fit labels.
#pragma once

#include <array>
#include <vector>

#include "quorlance/core/console.hpp"

namespace quorlance {

using Point = std::array<double, 3>;
using Configuration = std::vector<Point>;  // one record per label, by label index
using Matrix3 = std::array<std::array<double, 3>, 3>;

inline constexpr double sqrt_two = 1.4142135623730951;

// The text said when the eigenvector sweeps of a rotation do not converge.
inline constexpr const char* jacobi_warning = "Too many iterations in routine JACOBI";

// Moves the first `count` records so that the centroid of the fit labels
// lies at the origin.
void center_configuration(int count, const std::vector<int>& fit_list, Configuration& config);

// The proper rotation that best maps `moving` (count points) onto
// `reference`, from the eigenvectors of the 6x6 form of their correlation.
// False when the eigenvector sweeps did not converge.
bool best_rotation(int count, const std::vector<Point>& reference, const std::vector<Point>& moving,
                   Matrix3& rotation);

void cross_product(const Point& a, const Point& b, Point& result);

// Rotates the first `count` records of `moving` onto `reference` (both
// centred on the fit labels) and returns the root of the summed squared
// deviations of the fit labels.
double fit_configuration(int count, const std::vector<int>& fit_list, const Configuration& reference,
                         Configuration& moving, const Console& console);

}  // namespace quorlance
