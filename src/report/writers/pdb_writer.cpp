#include <cstdio>
#include <string>

#include "quorlance/core/c_locale.hpp"

#include "report/writers/writers.hpp"

namespace quorlance::report {

std::string placed_pdb(const Report& r, const Network& net) {
  const quorlance::CLocaleScope c_locale;
  std::string out;
  char line[160];
  std::snprintf(line, sizeof line, "REMARK   1 QUORLANCE-REPORT %s: THE BEST MODEL OF %zu CLUSTER%s\n", name(r.verdict),
                r.placed.size(), r.placed.size() == 1 ? "" : "S");
  out += line;
  std::snprintf(line, sizeof line, "REMARK   1 FRAME %s, B = LABEL SPREAD IN ITS CLUSTER (A)\n", name(r.frame));
  out += line;
  for (const PlacedModel& p : r.placed) {
    const ClusterRow& c = r.clusters[static_cast<std::size_t>(p.cluster - 1)];
    std::snprintf(line, sizeof line, "REMARK   1 MODEL %d: CLUSTER %d OF %zu, MODEL %d, CHI2 %.2f, HAND %s%s\n",
                  p.cluster, p.cluster, c.members.size(), p.model + 1, c.chi2_min, name(p.hand),
                  c.hand_decided ? "" : " (UNDECIDED)");
    out += line;
  }
  for (std::size_t k = 0; k < r.placed.size(); ++k) {
    const PlacedModel& p = r.placed[k];
    std::snprintf(line, sizeof line, "MODEL     %4zu\n", k + 1);
    out += line;
    for (std::size_t l = 0; l < net.labels.size(); ++l) {
      std::snprintf(line, sizeof line, "ATOM  %5zu  C   LYS %5d    %8.3f%8.3f%8.3f  1.00 %5.2f      A\n", l + 1,
                    net.labels[l].number, p.xyz[3 * l], p.xyz[3 * l + 1], p.xyz[3 * l + 2], p.bfactor[l]);
      out += line;
    }
    out += "ENDMDL\n";
  }
  out += "END\n";
  return out;
}

}  // namespace quorlance::report
