/*
 * Formats computed sites and pairs as text: two tab-separated tables and two point-cloud formats,
 * PDB and XYZ, each returned as a string. site_pairs computes the pair distances beforehand, in
 * parallel, and pairs_tsv prints them. The pairs hold indices, so both calls must get the same
 * sites in the same order.
 */
#include "av/tables.hpp"

#include <cstdarg>
#include <cstdio>

#include "av/parallel.hpp"

namespace quorlance::av {

namespace {

// Lets the compiler check the arguments, from the third on, against the format in the second.
void append(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

void append(std::string& out, const char* format, ...) {
  char buf[512];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  if (n < 0) return;
  if (static_cast<std::size_t>(n) < sizeof buf) {
    out.append(buf, static_cast<std::size_t>(n));
    return;
  }
  // n leaves out the closing NUL: 511 characters still fit buf, 512 come here. The first pass used
  // up args, so they are started again, and the extra byte is cut off at the end.
  std::string big(static_cast<std::size_t>(n) + 1, '\0');
  va_start(args, format);
  std::vsnprintf(big.data(), big.size(), format, args);
  va_end(args);
  big.resize(static_cast<std::size_t>(n));
  out += big;
}

// The dot keeps the column filled for a reader that splits on runs of blanks.
std::string chain_field(const std::string& chain) { return chain.empty() ? "." : chain; }

std::string tsv_safe(std::string s) {
  for (char& c : s) {
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  }
  return s;
}

}  // namespace

std::vector<SitePair> site_pairs(const std::vector<SiteVolume>& sites, const PairOptions& options, int threads) {
  std::vector<SitePair> pairs;
  for (std::size_t a = 0; a < sites.size(); ++a) {
    for (std::size_t b = a + 1; b < sites.size(); ++b) pairs.push_back({a, b, {}});
  }
  // The list is complete before the threads start, so references into it stay valid. Seed step 0
  // stands for clouds left in place; fit_relation counts its steps from 1.
  parallel_for(static_cast<int>(pairs.size()), threads, [&](int k) {
    SitePair& p = pairs[static_cast<std::size_t>(k)];
    const SiteVolume& a = sites[p.a];
    const SiteVolume& b = sites[p.b];
    p.d = pair_distances(a.volume, b.volume, options, pair_seed(a.site.row.label, b.site.row.label, 0));
  });
  return pairs;
}

std::string residue_field(const structure::SiteRow& row) {
  std::string s = std::to_string(row.residue);
  // Residue 52 with insertion code A gives "52A"; a blank code adds nothing.
  if (row.icode != ' ') s += row.icode;
  return s;
}

// Follows each site's atom pointer, so the sites must have been resolved.
std::string av_tsv(const std::vector<SiteVolume>& sites) {
  std::string out =
      "label\tchain\tresidue\tx\ty\tz\tn_points\tvolume_A3\trms_radius_A\tmp_to_attach_A\tatom\tdye\n";
  for (const SiteVolume& s : sites) {
    const Volume& v = s.volume;
    append(out, "%s\t%s\t%s\t%.3f\t%.3f\t%.3f\t%zu\t%.1f\t%.3f\t%.3f\t%s\t%s\n", tsv_safe(s.site.row.label).c_str(),
           chain_field(s.site.row.chain).c_str(), residue_field(s.site.row).c_str(), v.mean.x, v.mean.y, v.mean.z,
           v.points.size(), v.volume_A3, v.rms_radius, v.mp_to_attach, s.site.atom->name.c_str(),
           dye_field(s.site.dye).c_str());
  }
  return out;
}

std::string pairs_tsv(const std::vector<SiteVolume>& sites, const std::vector<SitePair>& pairs) {
  std::string out = "label_a\tlabel_b\tR_mp_A\tR_DA_A\tR_DA_E_A\tmean_E\taveraged\n";
  for (const SitePair& p : pairs) {
    append(out, "%s\t%s\t%.3f\t%.3f\t%.3f\t%.5f\t%s\n", tsv_safe(sites[p.a].site.row.label).c_str(),
           tsv_safe(sites[p.b].site.row.label).c_str(), p.d.r_mp, p.d.r_da, p.d.r_da_e, p.d.mean_e,
           p.d.exact ? "all" : "sampled");
  }
  return out;
}

std::string clouds_pdb(const std::vector<SiteVolume>& sites) {
  std::string out;
  for (std::size_t m = 0; m < sites.size(); ++m) {
    const SiteVolume& s = sites[m];
    const Volume& v = s.volume;
    std::string label = s.site.who();
    append(out, "REMARK 250 MODEL %zu: %s, %s, %zu points\n", m + 1, label.c_str(), dye_text(s.site.dye).c_str(),
           v.points.size());
  }
  for (std::size_t m = 0; m < sites.size(); ++m) {
    const SiteVolume& s = sites[m];
    const Volume& v = s.volume;
    // The PDB chain column is one character wide, so a longer name is left blank.
    const char chain = s.site.row.chain.size() == 1 ? s.site.row.chain[0] : ' ';
    append(out, "MODEL     %4zu\n", m + 1);
    const double even = static_cast<double>(v.points.size());
    for (std::size_t p = 0; p < v.points.size(); ++p) {
      // The remainders keep the fixed columns: point 100000 gets serial 0, residue 12345 becomes
      // 2345. The last number is the weight relative to an even share: 0.002 among 1000 points
      // prints as 2.00.
      append(out, "HETATM%5zu  AV  DYE %c%4d    %8.3f%8.3f%8.3f%6.2f%6.2f           X\n", (p + 1) % 100000, chain,
             s.site.row.residue % 10000, v.points[p].x, v.points[p].y, v.points[p].z, 1.0, v.weights[p] * even);
    }
    out += "ENDMDL\n";
  }
  out += "END\n";
  return out;
}

std::string clouds_xyz(const std::vector<SiteVolume>& sites) {
  std::string out;
  for (const SiteVolume& s : sites) {
    const Volume& v = s.volume;
    append(out, "%zu\n%s, %s, R_mp %.3f %.3f %.3f; columns x y z weight\n", v.points.size(), s.site.who().c_str(),
           dye_text(s.site.dye).c_str(), v.mean.x, v.mean.y, v.mean.z);
    for (std::size_t p = 0; p < v.points.size(); ++p) {
      // The weight is printed as it is, in exponent form: a share of 1e-5 would read 0.000 with
      // three decimals.
      append(out, "X %.3f %.3f %.3f %.6e\n", v.points[p].x, v.points[p].y, v.points[p].z, v.weights[p]);
    }
  }
  return out;
}

}  // namespace quorlance::av
