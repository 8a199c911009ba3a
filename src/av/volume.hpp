// The accessible volume of a dye attached at one atom: the grid positions
// its centre can take, each reached through the free space by a linker of
// length L and width w and clear of every atom by the dye's radius. The rules
// are stated one by one in docs/av.md; every step is in a fixed order, so the
// same input gives the same bits.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "av/dye.hpp"
#include "structure/structure.hpp"

namespace quorlance::av {

struct Vec3 {
  double x = 0.0, y = 0.0, z = 0.0;
};

double distance(const Vec3& a, const Vec3& b);

// An atom in the dye's way: its centre and van der Waals radius.
struct Obstacle {
  Vec3 centre;
  double radius = 0.0;
};

// The van der Waals radius (Å) of an element symbol, case ignored: C 1.70,
// N 1.55, O 1.52, S 1.80, P 1.80, Se 1.90, F 1.47, Cl 1.75, Br 1.85, I 1.98,
// Zn 1.39, Mg 1.73, Na 2.27, K 2.75, Ca 1.97, Cu 1.40, any other 1.80.
double vdw_radius(std::string_view element);

// HOH, DOD, WAT, H2O.
bool is_water_name(std::string_view residue_name);
// H or D.
bool is_hydrogen(std::string_view element);

// Every atom of the structure (its first model, alternative conformations as
// the reader left them) but waters, hydrogens and the atoms of `labelled`
// (may be null), in file order.
std::vector<Obstacle> obstacles(const structure::Structure& st, const structure::Residue* labelled);

struct GridOptions {
  double spacing = 0.7;        // h (Å)
  int stencil = 5;             // edges: the primitive offsets of a 5x5x5 (or 7x7x7, 3x3x3) cube
  double free_near_attach = 3.0;  // nodes this close to the attachment atom ignore clashes (Å)
};

// The bounds of the grid spacing (Å) the tools accept.
inline constexpr double min_spacing = 0.2;
inline constexpr double max_spacing = 3.0;

// The comparisons of lengths on the grid (within L, clearance at least w/2
// or R, within free_near_attach) allow this much rounding.
inline constexpr double grid_tolerance = 1e-9;

// The edge offsets of a stencil of side 3, 5 or 7: every (i, j, k) with
// components in -s..s (s = side / 2) whose greatest common divisor is 1, in
// lexicographic order (98 for side 5).
std::vector<std::array<int, 3>> stencil_offsets(int side);

struct Volume {
  Vec3 attach;             // the attachment atom
  double spacing = 0.0;
  std::vector<Vec3> points;     // dye centres, in grid order (x offset, then y, then z)
  std::vector<double> weights;  // one per point, summing to 1
  // Per radius (one, or three for AV3): the indices of its points; each
  // component carries 1/m of the weight (m: the non-empty components), spread
  // evenly over its points.
  std::vector<std::vector<std::uint32_t>> components;
  Vec3 mean;                   // R_mp, the weighted mean
  double volume_A3 = 0.0;      // points.size() * h^3
  double rms_radius = 0.0;     // weighted RMS distance of the points to the mean
  double mp_to_attach = 0.0;   // |mean - attach|
  double largest_clearance = 0.0;  // over the nodes the linker reaches, at most the largest of w/2 and R
  std::size_t nodes_reached = 0;
  std::vector<int> empty_components;  // indices of radii with no point
  bool empty() const { return points.empty(); }
};

// The accessible volume of `dye` attached at `attach` among `atoms`. An empty
// volume (no reachable node clear by R) comes back empty, not as an error.
// Throws AvError on a spacing out of bounds or a stencil other than 3, 5, 7.
Volume accessible_volume(const std::vector<Obstacle>& atoms, const Vec3& attach, const Dye& dye,
                         const GridOptions& options);

}  // namespace quorlance::av
