// The FLR half of the IHM file: dyes on the labels' positions, one
// donor-acceptor sample and analysis per measured pair, its restraint, and
// every written model's distance for it. Only measured pairs are FRET data:
// hard distances (known labels among them) are left out.
#include <cmath>
#include <map>
#include <optional>
#include <utility>

#include "report/writers/ihm_parts.hpp"

namespace quorlance::report::ihm {

namespace {

using cif::Category;
using cif::integer;
using cif::number;
using cif::text;

// Lets int indices subscript vectors without sign-conversion noise. A negative index would wrap to
// a huge value, so callers must pass one that is known to be zero or more.
std::size_t at(int i) { return static_cast<std::size_t>(i); }

// An empty metadata field goes out as the CIF unknown value, so a reader can tell "not given" from
// a real text.
cif::Value details(const std::string& s) { return s.empty() ? cif::unknown() : text(s); }

}  // namespace

// Checks the metadata, then numbers pairs, positions, probes and samples in that order, because
// each later table refers to ids given earlier. The rows gather in Category objects and reach the
// output string together near the end; both metadata checks in this function come before that, so
// they leave the string untouched when they throw. The caller must have set c.in.meta, which is
// dereferenced without a test.
void write_flr(const Context& c, std::string& out, IhmFile& file) {
  const Network& net = *c.in.net;
  const Report& r = *c.in.report;
  const FretMeta& meta = *c.in.meta;
  auto emit = [&out](Category& cat) { cat.write(out); };
  const std::string where = "the FRET metadata file " + meta.path;

  // The lookups further down start from the network's labels, so a label number that exists only
  // in the metadata would go unnoticed without this loop.
  for (const FretLabel& l : meta.labels) {
    bool found = false;
    for (const Label& label : net.labels) found = found || label.number == l.number;
    if (!found) throw InputError(where + " names label " + std::to_string(l.number) + ", which is not in the positions file");
  }

  // The FRET pairs and who is the donor in each.
  struct FretPair {
    int pair;         // index in the report's pairs
    int donor, acceptor;  // label indices
    // Not owned. The address also serves as the key that gives each radius a single row in the
    // Förster table.
    const ForsterRadius* radius;
    std::string donor_dye, acceptor_dye;
  };
  // The position in this list fixes the ids: the pair at index k has sample, analysis and
  // restraint k + 1.
  std::vector<FretPair> pairs;
  for (std::size_t p = 0; p < r.pairs.size(); ++p) {
    const PairRow& row = r.pairs[p];
    // Skipping rows makes this list's indices differ from the report's, which is why each entry
    // keeps its report index. With report rows measured, hard, measured, the list holds report
    // indices 0 and 2, and restraint 2 takes its distance from report row 2.
    if (row.kind != PairKind::measured) continue;
    FretMeta::Roles roles;
    // The roles are asked for by label number, while the pair built below stores label indices.
    if (!meta.roles(row.number_a, row.number_b, roles)) {
      const FretLabel* la = meta.find_label(row.number_a);
      const FretLabel* lb = meta.find_label(row.number_b);
      // Words for the error message only: the label's own dye if it has one, else "none" or "the
      // default pair", depending on whether the metadata names a default donor.
      auto dye = [&](const FretLabel* l) {
        return l && !l->dye.empty() ? l->dye : meta.default_donor.empty() ? std::string("none") : "the default pair";
      };
      throw InputError(where + " gives no dyes with a Forster radius for measured pair " +
                       std::to_string(row.number_a) + "-" + std::to_string(row.number_b) + " (dyes: " + dye(la) +
                       ", " + dye(lb) + "): add 'label<TAB>N<TAB>DYE' lines, a donor_acceptor line or the "
                       "forster_radius line of the dyes");
    }
    // The role flag refers to the order of the two numbers passed to roles(). For a pair 3-7 whose
    // first label is not the donor, row.b (label 7) becomes the donor and row.a (label 3) the
    // acceptor.
    FretPair f{static_cast<int>(p), roles.first_is_donor ? row.a : row.b, roles.first_is_donor ? row.b : row.a,
               roles.radius, roles.donor_dye, roles.acceptor_dye};
    pairs.push_back(f);
  }
  // Counts measured pairs only; ihm_summary prints it as the number of FRET restraints.
  file.restraints = static_cast<int>(pairs.size());

  // Probe positions: one per label of a FRET pair, in label order.
  std::vector<int> position_of(net.labels.size(), 0);
  // Here -1 means "in use, not numbered yet" and 0 means "in no FRET pair". Marking first and
  // numbering in a second pass gives ids in label order whatever the order of the pairs: pairs on
  // label indices 4-1 and 1-2 mark 1, 2 and 4, which then get positions 1, 2 and 3.
  for (const FretPair& f : pairs) position_of[at(f.donor)] = position_of[at(f.acceptor)] = -1;
  Category positions("flr_poly_probe_position", {"id", "entity_id", "entity_description", "asym_id", "seq_id",
                                                 "comp_id", "atom_id", "mutation_flag", "modification_flag",
                                                 "auth_name"});
  int next_position = 0;
  for (std::size_t l = 0; l < net.labels.size(); ++l) {
    if (position_of[l] == 0) continue;
    position_of[l] = ++next_position;
    const LabelSite& s = c.sites[l];
    // Null when the metadata has no entry for this label, for example when it relies on the
    // default dyes; both flags then read "no".
    const FretLabel* fl = meta.find_label(s.number);
    positions.row({integer(next_position), text(s.entity), text(c.description_of(s.entity)), text(s.asym),
                   integer(s.seq), text(s.comp), s.atom.empty() ? cif::unknown() : text(s.atom),
                   text(fl && fl->mutated ? "yes" : "no"), text(fl && fl->modified ? "yes" : "no"),
                   text("label " + std::to_string(s.number))});
  }

  // Probes: the dyes in use, in the file's order.
  std::map<std::string, int> probe_of;
  for (const FretDye& d : meta.dyes) {
    bool used = false;
    for (const FretPair& f : pairs) used = used || f.donor_dye == d.name || f.acceptor_dye == d.name;
    // The size is read before the insertion, so the first dye in use gets probe 1, the next one 2,
    // with no gaps for unused dyes.
    if (used) probe_of.emplace(d.name, static_cast<int>(probe_of.size()) + 1);
  }
  Category probes("flr_probe_list", {"probe_id", "chromophore_name", "reactive_probe_flag", "reactive_probe_name",
                                     "probe_origin", "probe_link_type"});
  Category descriptors("ihm_chemical_component_descriptor", {"id", "auth_name", "chemical_name", "smiles"});
  Category probe_descriptors("flr_probe_descriptor",
                             {"probe_id", "reactive_probe_chem_descriptor_id", "chromophore_chem_descriptor_id"});
  for (const FretDye& d : meta.dyes) {
    const auto p = probe_of.find(d.name);
    // An unused dye has no probe id, so it gets no row in the three tables.
    if (p == probe_of.end()) continue;
    // Without a chromophore name the dye's own name stands in. The reactive flag is "yes" exactly
    // when a reactive form is given.
    probes.row({integer(p->second), text(d.chromophore.empty() ? d.name : d.chromophore),
                text(d.reactive.empty() ? "no" : "yes"), details(d.reactive), text("extrinsic"), text("covalent")});
    // The descriptor reuses the probe's id, which is why the link row below carries the same
    // number twice. That descriptor is for the chromophore; the reactive form's descriptor stays
    // unknown.
    descriptors.row({integer(p->second), text(d.name), details(d.chromophore), details(d.smiles)});
    probe_descriptors.row({integer(p->second), cif::unknown(), integer(p->second)});
  }

  // Samples: one per pair, holding its donor and acceptor; with a lifetime
  // analysis also one donor-only reference per donor label.
  Category condition("flr_sample_condition", {"id", "details"});
  // A single condition with id 1, to which all the samples below refer.
  condition.row({integer(1), details(meta.sample_condition)});
  Category assembly("flr_entity_assembly", {"ordinal_id", "assembly_id", "entity_id", "num_copies", "entity_description"});
  for (std::size_t e = 0; e < c.entity_ids.size(); ++e) {
    int copies = 0;
    // Copies are the distinct chains of the entity that carry a label, not the chains the molecule
    // has. Labels on chains A, A and B of one entity give 2, because the second emplace of A
    // reports no insertion.
    std::map<std::string, int> seen;
    for (const LabelSite& s : c.sites) {
      if (s.entity == c.entity_ids[e] && seen.emplace(s.asym, 1).second) ++copies;
    }
    // An entity without labels is left out of the assembly; the ordinal counts rows written, so it
    // still runs without a gap.
    if (copies == 0) continue;
    assembly.row({integer(assembly.size() + 1), integer(1), text(c.entity_ids[e]), integer(copies),
                  text(c.descriptions[e])});
  }
  Category samples("flr_sample", {"id", "entity_assembly_id", "num_of_probes", "sample_condition_id",
                                  "sample_description", "solvent_phase"});
  Category sample_probes("flr_sample_probe_details", {"sample_probe_id", "sample_id", "probe_id", "fluorophore_type",
                                                      "poly_probe_position_id", "description"});
  Category experiments("flr_experiment", {"ordinal_id", "id", "instrument_id", "inst_setting_id", "exp_condition_id",
                                          "sample_id", "details"});
  // Turns a label index into the number the user gave that label; the descriptions quote the
  // number, the lookups need the index.
  auto number_of = [&](int label) { return std::to_string(net.labels[at(label)].number); };
  int next_sample = 0, next_sample_probe = 0;
  std::vector<std::pair<int, int>> sample_probes_of;  // per pair: donor, acceptor sample_probe_id
  // Collected for write_fps. A label in several pairs appears once per sample probe, and the
  // donor-only reference probes are added as well.
  std::vector<std::pair<int, int>> probe_labels;      // sample_probe_id, label index
  for (const FretPair& f : pairs) {
    // Pair samples are numbered before the references, so sample k + 1 belongs to the pair at
    // index k.
    const int sample = ++next_sample;
    samples.row({integer(sample), integer(1), integer(2), integer(1),
                 text("labels " + number_of(f.donor) + " (donor) and " + number_of(f.acceptor) + " (acceptor)"),
                 text(meta.solvent_phase)});
    // Donor first, then acceptor: the first pair gets sample probes 1 and 2, the second 3 and 4.
    // The two declarators are evaluated in order, so the numbering is well defined.
    const int d = ++next_sample_probe, a = ++next_sample_probe;
    sample_probes.row({integer(d), integer(sample), integer(probe_of.at(f.donor_dye)), text("donor"),
                       integer(position_of[at(f.donor)]), text("label " + number_of(f.donor))});
    sample_probes.row({integer(a), integer(sample), integer(probe_of.at(f.acceptor_dye)), text("acceptor"),
                       integer(position_of[at(f.acceptor)]), text("label " + number_of(f.acceptor))});
    experiments.row({integer(sample), integer(1), integer(1), integer(1), integer(1), integer(sample), cif::unknown()});
    // Must grow once per pair, since the analysis loop reads it with the pair's own index.
    sample_probes_of.emplace_back(d, a);
    probe_labels.emplace_back(d, f.donor);
    probe_labels.emplace_back(a, f.acceptor);
  }
  std::map<int, int> reference_of;  // donor label -> reference measurement group
  Category references("flr_reference_measurement", {"id", "reference_sample_probe_id", "num_species", "details"});
  Category reference_lifetimes("flr_reference_measurement_lifetime",
                               {"ordinal_id", "reference_measurement_id", "species_name", "species_fraction",
                                "lifetime"});
  Category reference_groups("flr_reference_measurement_group", {"id", "num_measurements", "details"});
  Category reference_links("flr_reference_measurement_group_link", {"group_id", "reference_measurement_id"});
  // References exist only for a lifetime analysis; with intensities the four reference tables get
  // no rows here.
  if (meta.lifetime) {
    for (const FretPair& f : pairs) {
      // Pairs that share a donor label share its reference. With donors 1, 1 and 4 in three pairs,
      // samples 1 to 3 and sample probes 1 to 6 are taken, so label 1 gets sample 4 with probe 7
      // and label 4 gets sample 5 with probe 8.
      if (reference_of.count(f.donor)) continue;
      const int sample = ++next_sample;
      // Each group holds one measurement, so this number serves both as group id and as
      // measurement id, and the link row below joins the number to itself.
      const int group = static_cast<int>(reference_of.size()) + 1;
      reference_of[f.donor] = group;
      samples.row({integer(sample), integer(1), integer(1), integer(1),
                   text("label " + number_of(f.donor) + ", donor only (reference)"), text(meta.solvent_phase)});
      const int probe = ++next_sample_probe;
      probe_labels.emplace_back(probe, f.donor);
      sample_probes.row({integer(probe), integer(sample), integer(probe_of.at(f.donor_dye)), text("donor"),
                         integer(position_of[at(f.donor)]), text("label " + number_of(f.donor) + ", donor only")});
      experiments.row({integer(sample), integer(1), integer(1), integer(1), integer(1), integer(sample),
                       text("donor-only reference")});
      references.row({integer(group), integer(probe), integer(static_cast<long long>(meta.reference.size())),
                      text("donor-only reference of label " + number_of(f.donor))});
      // The metadata has one list of reference lifetimes, so its species are repeated under each
      // donor's reference. The ordinal runs on across donors: two donors with two species each
      // give rows 1 to 4.
      for (const ReferenceLifetime& rl : meta.reference) {
        reference_lifetimes.row({integer(reference_lifetimes.size() + 1), integer(group), text(rl.species),
                                 number(rl.fraction, 4), number(rl.lifetime, 4)});
      }
      reference_groups.row({integer(group), integer(1), cif::unknown()});
      reference_links.row({integer(group), integer(group)});
    }
  }
  Category instrument("flr_instrument", {"id", "details"});
  instrument.row({integer(1), details(meta.instrument)});
  Category setting("flr_inst_setting", {"id", "details"});
  setting.row({integer(1), details(meta.instrument_setting)});
  Category exp_condition("flr_exp_condition", {"id", "details"});
  exp_condition.row({integer(1), details(meta.experiment_condition)});

  // Förster radii of the dye pairs in use.
  Category radii("flr_fret_forster_radius",
                 {"id", "donor_probe_id", "acceptor_probe_id", "forster_radius", "reduced_forster_radius"});
  std::map<const ForsterRadius*, int> radius_id;
  for (const FretPair& f : pairs) {
    // Pairs share a row when their roles point at the same radius object. The comparison is by
    // address, so equal values held in two objects would get two rows.
    if (radius_id.count(f.radius)) continue;
    const int id = static_cast<int>(radius_id.size()) + 1;
    radius_id[f.radius] = id;
    // Both dyes named by the radius must be probes in use; at() throws std::out_of_range instead
    // of inventing an id.
    radii.row({integer(id), integer(probe_of.at(f.radius->donor)), integer(probe_of.at(f.radius->acceptor)),
               number(f.radius->r0, 3), number(f.radius->reduced_r0, 3)});
  }

  // Analyses: one per pair.
  Category calibration("flr_fret_calibration_parameters",
                       {"id", "phi_acceptor", "alpha", "alpha_sd", "gG_gR_ratio", "beta", "gamma", "delta", "a_b"});
  Category fit_model("flr_lifetime_fit_model", {"id", "name", "description"});
  // Only the table that belongs to the analysis type gets its row, with id 1, which the analysis
  // loop below cites.
  if (meta.lifetime) {
    fit_model.row({integer(1), text(meta.fit_model), details(meta.fit_model_description)});
  } else {
    // A value that was not set is written as unknown, so it cannot be mistaken for a measured 0.
    auto optional = [](const std::optional<double>& v) { return v ? number(*v, 6) : cif::unknown(); };
    calibration.row({integer(1), number(meta.phi_acceptor, 6), number(meta.alpha, 6), optional(meta.alpha_sd),
                     number(meta.gg_gr_ratio, 6), optional(meta.beta), number(meta.gamma, 6), number(meta.delta, 6),
                     number(meta.a_b, 6)});
  }
  Category analyses("flr_fret_analysis", {"id", "experiment_id", "type", "sample_probe_id_1", "sample_probe_id_2",
                                          "forster_radius_id", "dataset_list_id", "external_file_id"});
  Category intensity("flr_fret_analysis_intensity", {"ordinal_id", "analysis_id", "calibration_parameters_id",
                                                     "donor_only_fraction", "chi_square_reduced", "method_name"});
  Category lifetime("flr_fret_analysis_lifetime",
                    {"ordinal_id", "analysis_id", "reference_measurement_group_id", "lifetime_fit_model_id",
                     "donor_only_fraction", "chi_square_reduced", "method_name"});
  Category peaks("flr_peak_assignment", {"id", "method_name", "details"});
  peaks.row({integer(1), text(meta.peak_assignment.empty() ? "one distance per pair" : meta.peak_assignment),
             text("the distance of each pair as the distance file gives it")});
  Category restraints("flr_fret_distance_restraint",
                      {"ordinal_id", "id", "group_id", "sample_probe_id_1", "sample_probe_id_2", "analysis_id",
                       "distance", "distance_error_plus", "distance_error_minus", "distance_type",
                       "peak_assignment_id"});
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    const FretPair& f = pairs[k];
    // Goes back to the report row through the stored index, because k counts only the measured
    // pairs.
    const PairRow& row = r.pairs[at(f.pair)];
    const long long id = static_cast<long long>(k + 1);
    analyses.row({integer(id), integer(1), text(meta.lifetime ? "lifetime-based" : "intensity-based"),
                  integer(sample_probes_of[k].first), integer(sample_probes_of[k].second),
                  integer(radius_id.at(f.radius)), integer(c.fret_dataset), integer(c.distances_file)});
    if (meta.lifetime) {
      // The reference group is looked up by donor label. The entry exists because the same
      // lifetime flag filled the map for the donors of all the pairs.
      lifetime.row({integer(id), integer(id), integer(reference_of.at(f.donor)), integer(1),
                    number(meta.donor_only_fraction, 6), number(meta.chi_square_reduced, 6), details(meta.method_name)});
    } else {
      intensity.row({integer(id), integer(id), integer(1), number(meta.donor_only_fraction, 6),
                     number(meta.chi_square_reduced, 6), details(meta.method_name)});
    }
    // The report has one sigma per distance, so the error is symmetric and the same number fills
    // the plus and the minus column.
    restraints.row({integer(id), integer(id), integer(1), integer(sample_probes_of[k].first),
                    integer(sample_probes_of[k].second), integer(id), number(row.distance, 3), number(row.sigma, 3),
                    number(row.sigma, 3), text(meta.distance_type), integer(1)});
  }

  // The output order, which is not the order of filling: instrument, setting and condition are
  // written ahead of the experiments that cite them. A new Category must be added to this list or
  // its rows never reach the file.
  for (Category* cat : {&positions, &probes, &descriptors, &probe_descriptors, &condition, &assembly, &samples,
                        &sample_probes, &instrument, &setting, &exp_condition, &experiments, &references,
                        &reference_lifetimes, &reference_groups, &reference_links, &radii, &calibration, &fit_model,
                        &analyses, &intensity, &lifetime, &peaks, &restraints}) {
    emit(*cat);
  }

  // The models against the restraints, straight into the file.
  const int dof = r.network.dof;
  // The reduced chi2 divides by the degrees of freedom, so without any the whole table is left
  // out. A model with chi2 12 over 8 degrees of freedom gets 1.5.
  if (dof > 0) {
    cif::LoopStream quality(out, "flr_fret_model_quality",
                            {"model_id", "chi_square_reduced", "dataset_group_id", "method", "details"});
    for (int m : c.written) {
      const ModelRow& model = r.models[at(m)];
      quality.row({integer(model.model), number(model.chi2 / dof, 4), integer(c.dataset_group),
                   text("chi2 over the measured distances / degrees of freedom"),
                   text("chi2 " + number(model.chi2, 4).token + " over " + std::to_string(dof) +
                        " degrees of freedom")});
    }
    quality.finish();
  }
  cif::LoopStream distances(out, "flr_fret_model_distance",
                            {"id", "restraint_id", "model_id", "distance", "distance_deviation"});
  long long next_distance = 0;
  for (std::size_t k = 0; k < c.written.size(); ++k) {
    // c.written and c.xyz run in parallel by k, while the report's models are looked up by the
    // model index stored in c.written.
    const ModelRow& model = r.models[at(c.written[k])];
    const double* xyz = c.xyz[k].data();
    for (std::size_t p = 0; p < pairs.size(); ++p) {
      // Coordinates lie label by label, three numbers each, so label index 4 starts at offset 12.
      // They are already rounded as printed, so a reader who works from the sphere rows gets the
      // same distance.
      const double* a = xyz + 3 * pairs[p].donor;
      const double* b = xyz + 3 * pairs[p].acceptor;
      const double d = std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                                 (a[2] - b[2]) * (a[2] - b[2]));
      // The deviation is signed, model minus measured: 52.4 in the model against 50.0 measured
      // gives 2.4, and a model distance that is too short gives a negative value.
      distances.row({integer(++next_distance), integer(static_cast<long long>(p + 1)), integer(model.model),
                     number(d, 3), number(d - r.pairs[at(pairs[p].pair)].distance, 3)});
    }
  }
  distances.finish();
  // Equals the number of written models times the number of FRET pairs.
  file.model_distances = static_cast<int>(next_distance);
  // Comes last because it needs the finished list of sample probes. It can still throw an
  // InputError after the categories above are already in the string.
  write_fps(c, probe_labels, out);
}

}  // namespace quorlance::report::ihm
