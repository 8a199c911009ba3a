// Small geometry of the search: superposition RMSD, points from three
// distances, random directions.
#pragma once

#include <array>
#include <vector>

#include "search/random.hpp"

namespace quorlance::search {

using Vec = std::array<double, 3>;

// RMSD over `points` of two label-indexed 3-D models after the best
// superposition, the mirror image allowed when `reflection` is set.
double superposed_rmsd(const double* a, const double* b, const std::vector<int>& points, bool reflection);

// RMSD over `points` without superposition.
double plain_rmsd(const double* a, const double* b, const std::vector<int>& points);

// The points at distances r1, r2, r3 from p1, p2, p3: two mirror images
// through their plane, one where the spheres touch, or, where they do not
// meet, the point of the plane that comes closest. None when p1..p3 are
// (nearly) on one line.
std::vector<Vec> trilaterate(const Vec& p1, const Vec& p2, const Vec& p3, double r1, double r2, double r3);

// A random unit vector (by rejection from the cube: no transcendental
// function, so the same on every machine).
Vec random_direction(Rng& rng);

Vec cross(const Vec& a, const Vec& b);
double dot(const Vec& a, const Vec& b);
double norm(const Vec& a);

}  // namespace quorlance::search
