/*
 * Renders placed models as PDB text. placed_pdb returns one string with a MODEL for each entry of
 * r.placed, while placed_good_pdb passes its text to a callback piece by piece, one piece per good
 * model, so the whole never has to sit in memory. Both open with the same kind of remarks and
 * share atom_line, so a chain of 0 means the same in each: labels as LYS residues without a chain.
 */
#include <cmath>
#include <cstdio>
#include <string>

#include "quorlance/core/c_locale.hpp"
#include "report/analysis/placement.hpp"
#include "report/writers/writers.hpp"

namespace quorlance::report {

namespace {

constexpr double max_bfactor = 99.99;

// One label: as the run writes it (LYS C, the label number as residue), or
// with a chain of its own, as a HETATM pseudo-atom with an element column,
// so that it sits beside the structure without clashing with its residues.
void atom_line(std::string& out, std::size_t serial, int number, const double* xyz, double b, char chain) {
  char line[160];
  // The residue number has four columns here, which hold -999 to 9999. A number such as 12345
  // takes the other form even when a chain is given, since its field is five wide and the
  // coordinates still start in the same column.
  if (chain != 0 && number >= -999 && number <= 9999) {
    std::snprintf(line, sizeof line, "HETATM%5zu  C   LBL %c%4d    %8.3f%8.3f%8.3f  1.00%6.2f           C\n", serial,
                  chain, number, xyz[0], xyz[1], xyz[2], b);
  } else {
    std::snprintf(line, sizeof line, "ATOM  %5zu  C   LYS %5d    %8.3f%8.3f%8.3f  1.00 %5.2f      A\n", serial,
                  number, xyz[0], xyz[1], xyz[2], b);
  }
  out += line;
}

// Under these two verdicts there is no precision to report, so the remark tells the reader that a
// B of 0.00 means none rather than a perfect position.
std::string remark_b(const Report& r) {
  const bool none = r.verdict == Verdict::underdetermined || r.verdict == Verdict::no_fit;
  return std::string("REMARK   1 B = LABEL PRECISION (A)") + (none ? ", 0.00: NONE UNDER " + std::string(name(r.verdict)) : "") +
         "\n";
}

void chain_remark(std::string& out, char chain) {
  if (chain == 0) return;
  char line[120];
  std::snprintf(line, sizeof line, "REMARK   1 LABELS: HETATM LBL ON CHAIN %c, RESIDUE NUMBER = LABEL NUMBER\n", chain);
  out += line;
}

}  // namespace

std::string placed_pdb(const Report& r, const Network& net, char chain) {
  // printf takes its decimal point from the locale, and PDB columns need a dot, so this must stand
  // before the first number is formatted.
  const quorlance::CLocaleScope c_locale;
  std::string out;
  char line[200];
  std::snprintf(line, sizeof line, "REMARK   1 QUORLANCE-REPORT %s: THE BEST MODEL OF %zu CLUSTER%s\n", name(r.verdict),
                r.placed.size(), r.placed.size() == 1 ? "" : "S");
  out += line;
  std::snprintf(line, sizeof line, "REMARK   1 FRAME %s\n", name(r.frame));
  out += line;
  out += remark_b(r);
  chain_remark(out, chain);
  for (std::size_t k = 0; k < r.placed.size(); ++k) {
    const PlacedModel& p = r.placed[k];
    // Cluster numbers start at 1 while the vector starts at 0: cluster 3 is r.clusters[2].
    const ClusterRow& c = r.clusters[static_cast<std::size_t>(p.cluster - 1)];
    // p.model counts from 0 and is printed from 1. The last note appears when the first model
    // shown is not from cluster 1, which would otherwise look like a mistake in the order.
    std::snprintf(line, sizeof line, "REMARK   1 MODEL %zu: CLUSTER %d (%zu MODEL%s), MODEL %d, CHI2 %.2f, HAND %s%s%s\n",
                  k + 1, p.cluster, c.members.size(), c.members.size() == 1 ? "" : "S", p.model + 1, c.chi2_min,
                  name(p.hand), c.hand_decided ? "" : " (UNDECIDED)",
                  k == 0 && p.cluster != 1 ? ", FITS BEST: SHOWN FIRST" : "");
    out += line;
  }
  for (std::size_t k = 0; k < r.placed.size(); ++k) {
    const PlacedModel& p = r.placed[k];
    std::snprintf(line, sizeof line, "MODEL     %4zu\n", k + 1);
    out += line;
    for (std::size_t l = 0; l < net.labels.size(); ++l) {
      // Coordinates lie flat, three per label, so label l starts at 3 * l. Serials restart at 1 in
      // each MODEL.
      atom_line(out, l + 1, net.labels[l].number, p.xyz.data() + 3 * l, p.bfactor[l], chain);
    }
    out += "ENDMDL\n";
  }
  out += "END\n";
  return out;
}

void placed_good_pdb(const Report& r, const Network& net, const std::vector<Ensemble>& ensembles, char chain,
                     const std::function<void(const std::string&)>& write) {
  const quorlance::CLocaleScope c_locale;
  // One flat list over the ensembles, in their order. r.models is indexed with the same m below,
  // so its rows must follow that order too.
  std::vector<const double*> models;
  for (const Ensemble& e : ensembles) {
    for (int m = 0; m < e.n_models; ++m) models.push_back(e.model(m));
  }
  const PlacementFrame frame = placement_frame(r, net);
  // The B values of the first placed model serve for each good model written; r.placed must
  // therefore not be empty.
  const std::vector<double>& b = r.placed.front().bfactor;
  std::string out;
  char line[200];
  std::snprintf(line, sizeof line, "REMARK   1 QUORLANCE-REPORT %s: THE %d GOOD MODELS, PLACED\n", name(r.verdict),
                r.good_models);
  out += line;
  std::snprintf(line, sizeof line, "REMARK   1 FRAME %s\n", name(r.frame));
  out += line;
  out += remark_b(r);
  chain_remark(out, chain);
  write(out);
  int written = 0;
  for (std::size_t m = 0; m < r.models.size(); ++m) {
    const ModelRow& row = r.models[m];
    if (!row.good) continue;
    // The buffer is reused, so it holds one model at a time; the header has already gone out.
    out.clear();
    const Hand hand = shown_hand(r, static_cast<int>(m));
    const Transform t = place_model(frame, models[m], hand);
    // Printed as written + 1 here and raised just below, so the remark and its MODEL record carry
    // the same number, without gaps for models that are not good.
    std::snprintf(line, sizeof line, "REMARK   1 MODEL %d: MODEL %d, CLUSTER %d, CHI2 %.2f, HAND %s\n", written + 1,
                  row.model, row.cluster, row.chi2, name(hand));
    out += line;
    std::snprintf(line, sizeof line, "MODEL     %4d\n", ++written);
    out += line;
    for (std::size_t l = 0; l < net.labels.size(); ++l) {
      const Vec3 y = t.apply(models[m] + 3 * l);
      atom_line(out, l + 1, net.labels[l].number, y.data(), b[l], chain);
    }
    out += "ENDMDL\n";
    write(out);
  }
  write("END\n");
}

}  // namespace quorlance::report
