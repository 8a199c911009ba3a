// The files of the AV tools as text: the sites' volumes, the pairs, the clouds.
#pragma once

#include <string>
#include <vector>

#include "av/pairs.hpp"
#include "av/site.hpp"

namespace quorlance::av {

struct SitePair {
  std::size_t a = 0, b = 0;  // indices of the sites, a < b
  PairDistances d;
};

// Every pair of sites (a < b, in row order), on up to `threads` threads; the
// figures do not depend on their number.
std::vector<SitePair> site_pairs(const std::vector<SiteVolume>& sites, const PairOptions& options, int threads);

// "52", "52A"
std::string residue_field(const structure::SiteRow& row);

// PREFIX_av.tsv: label, chain, residue, x, y, z (R_mp), n_points, volume_A3,
// rms_radius_A, mp_to_attach_A, then atom and dye.
std::string av_tsv(const std::vector<SiteVolume>& sites);

// PREFIX_pairs.tsv: label_a, label_b, R_mp_A, R_DA_A, R_DA_E_A, then mean_E
// and averaged ("all" point pairs or "sampled").
std::string pairs_tsv(const std::vector<SiteVolume>& sites, const std::vector<SitePair>& pairs);

// The clouds: PDB (a model per site, an HETATM record per point, the weight
// relative to an even spread in the B column) or XYZ (a frame per site).
std::string clouds_pdb(const std::vector<SiteVolume>& sites);
std::string clouds_xyz(const std::vector<SiteVolume>& sites);

}  // namespace quorlance::av
