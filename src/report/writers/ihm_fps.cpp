// The accessible-volume part of the FLR categories: for every sample probe on
// a label anchored with a dye, how its position was modelled (the AV rules'
// parameters, the dye's linker and radii) and its mean probe position. An AV1
// dye writes its one radius as all three probe radii.
#include <algorithm>
#include <map>

#include "av/pairs.hpp"
#include "av/volume.hpp"
#include "report/writers/ihm_parts.hpp"

namespace quorlance::report::ihm {

namespace {

using cif::Category;
using cif::integer;
using cif::number;
using cif::text;

}  // namespace

// Keeps the sample probes whose label has a dye anchor, then collects the distinct dyes and
// methods in first-seen order; a place in those lists plus one is the id used by the later tables.
// Both early returns, and the throw for a missing linker atom count, come before anything is
// written, so they leave the output as it was.
void write_fps(const Context& c, const std::vector<std::pair<int, int>>& sample_probes, std::string& out) {
  if (!c.in.dyes || c.in.dyes->empty()) return;
  const Network& net = *c.in.net;
  std::map<int, const DyeAnchor*> dye_of;
  // Keyed by label index, like the second member of each sample probe pair. The pointers refer to
  // the input's own list, and a later anchor for the same label replaces an earlier one.
  for (const DyeAnchor& d : *c.in.dyes) dye_of[d.label] = &d;
  struct Probe {
    int sample_probe;
    const DyeAnchor* dye;
  };
  std::vector<Probe> probes;
  for (const auto& [sample_probe, label] : sample_probes) {
    const auto d = dye_of.find(label);
    // A probe on a label without a dye anchor is dropped here and gets no row in these tables.
    if (d != dye_of.end()) probes.push_back({sample_probe, d->second});
  }
  if (probes.empty()) return;

  // One parameter row per dye, one modelling row per method (AV1, AV3).
  std::vector<std::string> dyes;
  std::vector<std::string> methods;
  // The starting value is larger than any real radius, so the first dye replaces it.
  double smallest = 1e300, spacing = 0.0;
  for (const Probe& p : probes) {
    const av::Dye& dye = p.dye->dye;
    if (dye.linker_atoms <= 0) {
      throw InputError("label " + std::to_string(net.labels[static_cast<std::size_t>(p.dye->label)].number) +
                       ": its dye (" + av::dye_field(dye) +
                       ") gives no linker atom count, which the deposition file needs: add atoms=N to the dye field");
    }
    // Dyes are told apart by their field text: two labels with the same text share one parameter
    // row.
    const std::string field = av::dye_field(dye);
    if (std::find(dyes.begin(), dyes.end(), field) == dyes.end()) dyes.push_back(field);
    // Three radii mean AV3 and any other count AV1; the same test is repeated in the last loop and
    // must stay the same there.
    const std::string method = dye.radii.size() == 3 ? "AV3" : "AV1";
    if (std::find(methods.begin(), methods.end(), method) == methods.end()) methods.push_back(method);
    // The narrowest of all the linker widths and probe radii in use; the relative grid below is
    // measured against it.
    smallest = std::min(smallest, dye.linker_width);
    for (double r : dye.radii) smallest = std::min(smallest, r);
    // The global table has room for one spacing, and the last probe's is the one kept.
    spacing = p.dye->spacing;
  }

  Category global("flr_FPS_global_parameter",
                  {"id", "forster_radius_value", "conversion_function_polynom_order", "repetition", "AV_grid_rel",
                   "AV_min_grid_A", "AV_allowed_sphere", "AV_search_nodes", "AV_E_samples_k"});
  const auto& radii = c.in.meta->radii;
  // Both option sets are default-constructed, so the numbers taken from them are the defaults of
  // the av code, not settings read from the input.
  const av::GridOptions grid;
  const av::PairOptions pairs;
  // The Förster radius is given only if the metadata has exactly one, since a single number cannot
  // stand for several. The relative grid is spacing over the narrowest size, at most 1: 0.9 over
  // 4.5 gives 0.2. Samples are rounded to the nearest thousand by adding 500 first, so 10400 gives
  // 10 and 10500 gives 11.
  global.row({integer(1), radii.size() == 1 ? number(radii.front().r0, 3) : cif::unknown(), integer(3), integer(1),
              number(std::min(1.0, spacing / smallest), 4), number(spacing, 3), number(grid.free_near_attach, 3),
              integer(grid.stencil / 2), integer(static_cast<long long>((pairs.samples + 500) / 1000))});
  Category modeling("flr_FPS_modeling", {"id", "ihm_modeling_protocol_ordinal_id", "restraint_group_id",
                                         "global_parameter_id", "probe_modeling_method", "details"});
  for (std::size_t m = 0; m < methods.size(); ++m) {
    modeling.row({integer(static_cast<long long>(m + 1)), integer(1), integer(1), integer(1), text(methods[m]),
                  text("accessible volumes by the rules of quorlance-av (docs/av.md): grid " + number(spacing, 2).token +
                       " A, paths along the 98 primitive edges of a 5x5x5 stencil, clashes ignored within " +
                       number(grid.free_near_attach, 1).token + " A of the attachment atom; R_mp distances "
                       "converted from the measured ones by per-pair offsets or a cubic (quorlance-av --job)")});
  }
  Category parameters("flr_FPS_AV_parameter", {"id", "num_linker_atoms", "linker_length", "linker_width",
                                               "probe_radius_1", "probe_radius_2", "probe_radius_3"});
  // The first probe with this dye supplies the row and the break stops there, so a dye on several
  // labels is written once, with id k + 1.
  for (std::size_t k = 0; k < dyes.size(); ++k) {
    for (const Probe& p : probes) {
      const av::Dye& dye = p.dye->dye;
      if (av::dye_field(dye) != dyes[k]) continue;
      const double r1 = dye.radii[0];
      // The second and third radius are read only when there are three; otherwise the first one
      // fills all three columns.
      const double r2 = dye.radii.size() == 3 ? dye.radii[1] : r1;
      const double r3 = dye.radii.size() == 3 ? dye.radii[2] : r1;
      parameters.row({integer(static_cast<long long>(k + 1)), integer(dye.linker_atoms), number(dye.linker_length, 3),
                      number(dye.linker_width, 3), number(r1, 3), number(r2, 3), number(r3, 3)});
      break;
    }
  }
  Category av_modeling("flr_FPS_AV_modeling", {"id", "sample_probe_id", "FPS_modeling_id", "parameter_id"});
  Category positions("flr_FPS_mean_probe_position", {"id", "sample_probe_id", "mpp_xcoord", "mpp_ycoord", "mpp_zcoord"});
  for (std::size_t k = 0; k < probes.size(); ++k) {
    const DyeAnchor& d = *probes[k].dye;
    const std::string method = d.dye.radii.size() == 3 ? "AV3" : "AV1";
    // Both searches succeed because the first loop stored the same strings from these same probes;
    // the offset plus one is the row id given above.
    const auto m = std::find(methods.begin(), methods.end(), method) - methods.begin() + 1;
    const auto parameter = std::find(dyes.begin(), dyes.end(), av::dye_field(d.dye)) - dyes.begin() + 1;
    const long long id = static_cast<long long>(k + 1);
    av_modeling.row({integer(id), integer(probes[k].sample_probe), integer(m), integer(parameter)});
    positions.row({integer(id), integer(probes[k].sample_probe), number(d.mean[0], 3), number(d.mean[1], 3),
                   number(d.mean[2], 3)});
  }
  for (Category* cat : {&global, &modeling, &parameters, &av_modeling, &positions}) cat->write(out);
}

}  // namespace quorlance::report::ihm
