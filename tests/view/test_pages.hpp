// Synthetic data for the 3D page: a small labelled helix, and a network at
// the size the page must stay usable at.
#pragma once

#include <cstddef>
#include <string>

#include "view/view_page.hpp"

namespace quorlance::view::testing {

// 10 labels on an ideal 24-residue helix (given as PDB text, placed), 30
// models of which 20 are good, two clusters, a pair of every status, and
// hostile text in the title, advice, a note and the structure.
ViewData sample_view();
inline constexpr std::size_t sample_good_models = 20;
inline constexpr std::size_t sample_labels = 10;

// The sample with accessible volumes for its first two labels: a ball of
// 3000 points (radius 6 A) around each label's first-cluster mean.
ViewData clouds_view();
inline constexpr std::size_t clouds_points = 3000;

// The clouds' sample with labels 0 and 1 anchored with dyes (their anchors
// at a CA, as in the sample) and label 2 anchored on an atom.
ViewData dyes_view();

// models x labels, `pairs` pairs (a chain through the labels, then random
// ones), three clusters, 90 % of the models good, spread axes for every
// label, no structure.
ViewData scale_view(std::size_t models, std::size_t labels, std::size_t pairs);

// An ideal alpha helix of `residues` alanines, backbone atoms and a HELIX
// record, in PDB format; residue i's CA is at ca_position(i).
std::string helix_pdb(int residues);
std::string helix_mmcif(int residues);  // the same atoms as mmCIF
Vec3 ca_position(int residue);

}  // namespace quorlance::view::testing
