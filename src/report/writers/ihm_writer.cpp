/*
 * Builds the text of an IHM mmCIF file from a finished report and the ensembles behind it.
 * ihm_file first decides which entities exist and where each label sits, then picks the models to
 * write and rounds their coordinates, and only then runs the writing steps, which append to one
 * shared string. The steps share a Parts object and the Context inside it, and their order
 * matters: the run step gives the distance file its id, which the FLR step cites. Ids are 1-based
 * and agree between tables because the steps count in the same order.
 */
#include "report/writers/ihm_writer.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <cstdlib>
#include <map>
#include <set>
#include <stdexcept>

#include "report/analysis/placement.hpp"
#include "report/writers/ihm_parts.hpp"

namespace quorlance::report {

namespace ihm {

// Walks the bytes once. Plain ASCII is copied, with tabs turned into spaces, a symbol in the table
// becomes its spelling, and any other character becomes a single question mark, so the result
// holds ASCII only.
std::string ascii(const std::string& s) {
  static const std::pair<const char*, const char*> words[] = {
      {"\xc3\x85", "A"},        {"\xcf\x83", "sigma"}, {"\xcf\x87\xc2\xb2", "chi2"}, {"\xcf\x87", "chi"},
      {"\xc2\xb2", "2"},        {"\xe2\x80\x93", "-"}, {"\xe2\x80\x94", "-"},         {"\xe2\x89\xa5", ">="},
      {"\xe2\x89\xa4", "<="},   {"\xc2\xb1", "+-"},    {"\xe2\x88\x9e", "inf"},       {"\xc3\xb6", "o"},
      {"\xc2\xa0", " "}};
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      out += c == '\t' ? ' ' : s[i];
      ++i;
      continue;
    }
    bool done = false;
    for (const auto& [from, to] : words) {
      const std::size_t n = std::char_traits<char>::length(from);
      // compare() stops at the end of the string, so a symbol cut off there does not match and
      // falls through to the question mark.
      if (s.compare(i, n, from) == 0) {
        out += to;
        i += n;
        done = true;
        break;
      }
    }
    if (done) continue;
    // One question mark stands for the whole character: the loop below skips the UTF-8
    // continuation bytes, whose top two bits are 10. An unlisted three-byte symbol therefore gives
    // one mark, not three.
    out += '?';
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xc0) == 0x80) ++i;
  }
  return out;
}

// A linear search through two parallel lists; an id that is not in them gives an empty string
// rather than an error.
std::string Context::description_of(const std::string& entity) const {
  for (std::size_t k = 0; k < entity_ids.size(); ++k) {
    if (entity_ids[k] == entity) return descriptions[k];
  }
  return {};
}

}  // namespace ihm

namespace {

using cif::Category;
using cif::Value;
using cif::integer;
using cif::number;
using cif::text;
using ihm::LabelSite;

std::size_t at(int i) { return static_cast<std::size_t>(i); }

// Only a forward slash separates folders. A path that ends in one gives an empty name, which
// entry_id replaces.
std::string base_name(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Rounds by printing and reading back, so the number in memory is the one a reader of the file
// will parse: 12.34567 becomes 12.346. Anything computed from it later then agrees with the
// printed coordinates.
double as_printed(double v) {
  char b[64];
  std::snprintf(b, sizeof b, "%.3f", v);
  return std::strtod(b, nullptr);
}

// Fixed decimals for numbers inside running text: 3.14159 with 2 decimals gives "3.14".
std::string fixed(double v, int decimals) {
  char b[64];
  std::snprintf(b, sizeof b, "%.*f", decimals, v);
  return b;
}

// Turns "LYS" into "Lys". The first character stays as it is, and an empty name passes through
// because the loop starts at 1.
std::string capitalised(const std::string& name) {
  std::string s = name;
  for (std::size_t i = 1; i < s.size(); ++i) s[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
  return s;
}

// The block name and _entry.id: the report's prefix without its folder, in
// the characters an mmCIF code allows.
std::string entry_id(const std::string& prefix) {
  // Other characters become underscores one for one, so the prefix "out/run 1.a" gives "run_1_a".
  std::string s;
  // The cast matters: isalnum is undefined for negative values, which plain char can give for
  // bytes outside ASCII.
  for (const char c : base_name(prefix)) s += std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' ? c : '_';
  // A prefix that ends in a slash leaves nothing, and a data block needs a name.
  return s.empty() ? std::string("quorlance") : s;
}

// _chem_comp.type of a component of an entity of this polymer type.
std::string comp_type(const std::string& comp, const std::string& polymer_type) {
  // Glycine has no chiral centre, so it takes the type without L or D in both kinds of peptide.
  if (polymer_type == "polypeptide(L)") return comp == "GLY" ? "peptide linking" : "L-peptide linking";
  if (polymer_type == "polypeptide(D)") return comp == "GLY" ? "peptide linking" : "D-peptide linking";
  if (polymer_type == "polydeoxyribonucleotide") return "DNA linking";
  if (polymer_type == "polyribonucleotide") return "RNA linking";
  return "other";
}

// The label-site entity's one component: a dye's attachment site on no
// known residue.
constexpr const char* label_site_comp = "UNL";

// An entity as the file lists it: either copied from the structure's polymers or, at most once,
// made up to hold the labels that sit on no residue.
struct WrittenEntity {
  std::string id, description, polymer_type;
  std::vector<std::string> sequence;
  std::vector<std::string> asyms;
  std::vector<std::string> chains;  // author names, for pdbx_strand_id
  // Set only on the made-up entity; the writers use it to choose its texts, types and flags.
  bool label_sites = false;
};

// The separator goes in front of each item once the result is no longer empty, so there is none at
// either end of a list of non-empty names.
std::string joined(const std::vector<std::string>& v, const char* sep) {
  std::string s;
  for (const std::string& x : v) s += (s.empty() ? "" : sep) + x;
  return s;
}

// What the parts of the file share while it is written.
struct Parts {
  // The references point at the arguments and locals of ihm_file, so a Parts object must not
  // outlive that call.
  const IhmInput& in;
  const Network& net;
  const Report& r;
  const RunInfo& run;
  int n_labels;
  // Not const, because write_run stores the id of the distance file in it for write_flr to use.
  ihm::Context& c;
  const std::vector<WrittenEntity>& entities;
  IhmFile& file;
  // All the steps append to this one string, so the order of the calls is the order of the file.
  std::string& out;
  std::string id;
};

// The entry, its title and verdict, the dictionaries, the programs.
void write_header(Parts& p) {
  const IhmInput& in = p.in;
  const Report& r = p.r;
  const RunInfo& run = p.run;
  const int n_labels = p.n_labels;
  // The title quotes file.models, so ihm_file must have counted the written models before this
  // step.
  IhmFile& file = p.file;
  const std::string& id = p.id;
  auto emit = [&p](Category& cat) { cat.write(p.out); };
  Category entry("entry", {"id"});
  entry.row({text(id)});
  emit(entry);
  Category st("struct", {"entry_id", "title", "pdbx_model_details"});
  st.row({text(id),
          text("Dye-label positions from FRET distances: " + std::to_string(n_labels) + " labels, " +
               std::to_string(file.models) + " models"),
          text(ihm::ascii("quorlance-report verdict " + std::string(name(r.verdict)) + ": " + r.advice))});
  emit(st);
  Category conform("audit_conform", {"dict_name", "dict_version", "dict_location"});
  conform.row({text("mmcif_pdbx.dic"), text("5.362"), text("https://mmcif.wwpdb.org/dictionaries/ascii/mmcif_pdbx.dic")});
  conform.row({text("mmcif_ihm_ext.dic"), text("1.28"),
               text("https://raw.githubusercontent.com/ihmwg/IHMCIF/master/dist/mmcif_ihm_ext.dic")});
  // The FLR dictionary is declared under the same condition that makes ihm_file write the FLR
  // categories.
  if (in.meta) {
    conform.row({text("mmcif_ihm_flr_ext.dic"), text("0.03"),
                 text("https://raw.githubusercontent.com/ihmwg/flrCIF/master/dist/mmcif_ihm_flr_ext.dic")});
  }
  emit(conform);
  Category software("software", {"pdbx_ordinal", "name", "classification", "description", "version", "type"});
  software.row({integer(1), text("quorlance"), text("model building"),
                text("random starts relaxed under harmonic distance restraints with a decaying random kick, "
                     "superposed with their mirror images"),
                cif::unknown(), text("program")});
  software.row({integer(2), text("quorlance-report"), text("data analysis"),
                text("fit of every model, good-model filter, clustering, precision, hand"), text(run.version),
                text("program")});
  emit(software);
}

// Components, entities, sequences, chains.
void write_entities(Parts& p) {
  const IhmInput& in = p.in;
  ihm::Context& c = p.c;
  const std::vector<WrittenEntity>& entities = p.entities;
  auto emit = [&p](Category& cat) { cat.write(p.out); };
  Category comp("chem_comp", {"id", "type", "name"});
  // A component may occur many times and in several entities but gets a single row; its type comes
  // from the first entity that contains it.
  std::set<std::string> listed;
  for (const WrittenEntity& e : entities) {
    for (const std::string& mon : e.sequence) {
      if (!listed.insert(mon).second) continue;
      comp.row({text(mon), text(e.label_sites ? "other" : comp_type(mon, e.polymer_type)),
                e.label_sites ? text("dye label site, residue not known") : cif::unknown()});
    }
  }
  emit(comp);
  // The attachment atoms, named by the label sites on residues.
  Category atoms("chem_comp_atom", {"comp_id", "atom_id", "type_symbol"});
  std::set<std::pair<std::string, std::string>> seen;
  for (const ResidueAnchor& a : in.residues) {
    const LabelSite& s = c.sites[at(a.label)];
    // The order of the two tests matters: a label moved to a pseudo-residue stops at the first, so
    // its empty atom name never enters the set. Two labels on the CB of different lysines give one
    // row.
    if (!s.on_residue || !seen.emplace(s.comp, s.atom).second) continue;
    // X stands in when the anchor does not know the element; the symbol is written in capitals.
    std::string element = a.element.empty() ? std::string("X") : a.element;
    for (char& ch : element) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    atoms.row({text(s.comp), text(s.atom), text(element)});
  }
  emit(atoms);
  Category entity("entity", {"id", "type", "src_method", "pdbx_description", "pdbx_number_of_molecules", "details"});
  for (const WrittenEntity& e : entities) {
    // The number of molecules is the number of chains listed for the entity, in step with the
    // struct_asym rows further down.
    entity.row({text(e.id), text("polymer"), e.label_sites ? text("syn") : cif::unknown(), text(e.description),
                integer(static_cast<long long>(e.asyms.size())),
                e.label_sites ? text("one pseudo-residue per label that no anchor puts on a residue of the molecule")
                              : cif::unknown()});
  }
  emit(entity);
  Category poly("entity_poly", {"entity_id", "type", "nstd_linkage", "nstd_monomer", "pdbx_strand_id"});
  for (const WrittenEntity& e : entities) {
    poly.row({text(e.id), text(e.polymer_type), text("no"), text(e.label_sites ? "yes" : "no"),
              e.chains.empty() ? cif::unknown() : text(joined(e.chains, ","))});
  }
  emit(poly);
  Category seq("entity_poly_seq", {"entity_id", "num", "mon_id", "hetero"});
  for (const WrittenEntity& e : entities) {
    for (std::size_t k = 0; k < e.sequence.size(); ++k) {
      // Numbering starts at 1, the same count that LabelSite::seq uses, so the segment and sphere
      // rows point at the right residue.
      seq.row({text(e.id), integer(static_cast<long long>(k + 1)), text(e.sequence[k]), text("no")});
    }
  }
  emit(seq);
  Category asym("struct_asym", {"id", "entity_id", "details"});
  for (const WrittenEntity& e : entities) {
    for (const std::string& a : e.asyms) {
      asym.row({text(a), text(e.id), text(e.label_sites ? "dye label sites" : e.description)});
    }
  }
  emit(asym);
}

// One segment, assembly part and representation per label.
void write_labels(Parts& p) {
  const Network& net = p.net;
  const Report& r = p.r;
  const int n_labels = p.n_labels;
  ihm::Context& c = p.c;
  auto emit = [&p](Category& cat) { cat.write(p.out); };
  Category seg("ihm_entity_poly_segment",
               {"id", "entity_id", "seq_id_begin", "seq_id_end", "comp_id_begin", "comp_id_end"});
  Category assembly("ihm_struct_assembly", {"id", "name", "description"});
  assembly.row({integer(1), text("dye labels"),
                text("the " + std::to_string(n_labels) + " dye-label positions, each a sphere")});
  Category parts("ihm_struct_assembly_details", {"id", "assembly_id", "parent_assembly_id", "entity_description",
                                                 "entity_id", "asym_id", "entity_poly_segment_id"});
  Category rep("ihm_model_representation", {"id", "name", "details"});
  rep.row({integer(1), text("label spheres"),
           text("every label a sphere of nominal radius " + fixed(label_sphere_radius, 1) +
                " A on its residue (or label site), flexible")});
  Category rep_parts("ihm_model_representation_details",
                     {"id", "representation_id", "entity_poly_segment_id", "entity_id", "entity_description",
                      "entity_asym_id", "model_object_primitive", "model_mode", "model_granularity",
                      "model_object_count", "description"});
  // The report's label rows carry their own index, so they are sorted into place by it rather than
  // trusted to come in label order.
  std::vector<const LabelRow*> row_of(at(n_labels), nullptr);
  for (const LabelRow& l : r.labels) row_of[at(l.index)] = &l;
  for (int l = 0; l < n_labels; ++l) {
    const LabelSite& s = c.sites[at(l)];
    // One number per label for its segment, its assembly part and its representation row; this is
    // how the three tables refer to each other.
    const long long k = l + 1;
    // The segment is one residue long, so its begin and end are the same.
    seg.row({integer(k), text(s.entity), integer(s.seq), integer(s.seq), text(s.comp), text(s.comp)});
    parts.row({integer(k), integer(1), integer(1), text(c.description_of(s.entity)), text(s.entity), text(s.asym),
               integer(k)});
    // Dereferenced without a test: the report must have a row for each label of the network.
    const LabelRow& row = *row_of[at(l)];
    std::string what = "label " + std::to_string(s.number) + " on " + s.where;
    if (net.labels[at(l)].known) what += "; known position";
    // A label that a free internal motion moves gets that remark in place of a sigma_lin. A full
    // text reads, for instance, "label 3 on chain A Lys6, atom CB; sigma_lin 1.20 A; precision
    // 2.50 A".
    what += row.flexible ? "; flexible (a free internal motion moves it)"
                         : "; sigma_lin " + fixed(row.sigma_lin, 2) + " A";
    // A precision that is not finite means there is none to quote, so the phrase is left out.
    if (std::isfinite(row.precision)) what += "; precision " + fixed(row.precision, 2) + " A";
    if (!net.labels[at(l)].fit) what += "; not a fit label";
    rep_parts.row({integer(k), integer(1), integer(k), text(s.entity), text(c.description_of(s.entity)),
                   text(s.asym), text("sphere"), text("flexible"), text("by-residue"), integer(1), text(what)});
  }
  emit(seg);
  emit(assembly);
  emit(parts);
  emit(rep);
  emit(rep_parts);
}

// The run's files and the data they hold.
void write_run(Parts& p) {
  const IhmInput& in = p.in;
  const Network& net = p.net;
  const Report& r = p.r;
  const RunInfo& run = p.run;
  ihm::Context& c = p.c;
  auto emit = [&p](Category& cat) { cat.write(p.out); };
  Category ref("ihm_external_reference_info",
               {"reference_id", "reference_provider", "reference_type", "reference", "refers_to", "details"});
  ref.row({integer(1), cif::unknown(), text("Supplementary Files"), text(base_name(run.control)), text("Other"),
           text("the files of the run and its report, named as given to quorlance-report")});
  emit(ref);
  Category files("ihm_external_files", {"id", "reference_id", "file_path", "file_format", "content_type", "details"});
  int next = 0;
  // Adds a file row and returns the id it just gave, so callers can keep the ids that other tables
  // cite. The control file gets 1, the positions file 2 and the distance file 3; the ids after
  // that depend on what the run has.
  auto add = [&](const std::string& path, const char* format, const char* content, const std::string& details) {
    files.row({integer(++next), integer(1), text(path), text(format), text(content), text(details)});
    return next;
  };
  const int control_file = add(run.control, "TXT", "Modeling workflow or script", "the control file of the run");
  const int positions_file = add(net.positions_path, "TXT", "Input data or restraints",
                                 "labels: number, known, fit and the known labels' coordinates (A)");
  // Kept in the shared context because the dataset reference below and the FLR analyses cite this
  // file. Until this line runs the id is still 0, so write_run has to come before write_flr.
  c.distances_file = add(net.distances_path, "TXT", "Input data or restraints",
                         "distances: label a, label b, distance and uncertainty (A); an uncertainty of 0 or less "
                         "is a hard distance");
  for (const std::string& e : run.ensembles) {
    add(e, "PDB", "Modeling or post-processing output", "an ensemble: one MODEL per configuration, one atom per label");
  }
  // The optional files come after the fixed ones, so their absence does not shift the ids 1 to 3.
  if (!run.anchors.empty()) {
    add(run.anchors, "TXT", "Input data or restraints", "anchors: each label's attachment atom or residue");
  }
  if (in.structure) {
    add(in.structure->path, in.structure->format == "mmcif" ? "CIF" : "PDB", "Input data or restraints",
        "the structure the labels are anchored on");
  }
  if (in.meta) add(in.meta->path, "TXT", "Input data or restraints", "the FRET experiment's metadata");
  emit(files);

  const int known = r.network.known;
  Category datasets("ihm_dataset_list", {"id", "data_type", "database_hosted", "details"});
  // Empty without metadata. An empty or unrecognised kind gives the type "Other", but only an
  // empty one adds the "not stated" remark to the details.
  const std::string measurement = in.meta ? in.meta->measurement : std::string();
  const char* type = measurement == "single-molecule" ? "Single molecule FRET data"
                     : measurement == "ensemble"      ? "Ensemble FRET data"
                                                      : "Other";
  datasets.row({integer(1), text(type), text("NO"),
                text(std::to_string(r.network.measured) + " FRET distances between dye labels" +
                     (measurement.empty() ? std::string(" (single-molecule or ensemble: not stated)") : "") +
                     (r.network.hard > 0 ? "; " + std::to_string(r.network.hard) + " hard distances" : ""))});
  // Dataset 2 exists only if some labels have known positions. The link and reference rows below
  // repeat this test, so they never cite a dataset that was not written.
  if (known > 0) {
    datasets.row({integer(2), text("Other"), text("NO"),
                  text("the given coordinates of " + std::to_string(known) + " known labels")});
  }
  emit(datasets);
  Category group("ihm_dataset_group", {"id", "name", "application", "details"});
  group.row({integer(1), text("restraints"), text("restraint"), text("the data the models were built from")});
  emit(group);
  Category links("ihm_dataset_group_link", {"dataset_list_id", "group_id"});
  links.row({integer(1), integer(1)});
  if (known > 0) links.row({integer(2), integer(1)});
  emit(links);
  Category refs("ihm_dataset_external_reference", {"id", "dataset_list_id", "file_id"});
  refs.row({integer(1), integer(1), integer(c.distances_file)});
  if (known > 0) refs.row({integer(2), integer(2), integer(positions_file)});
  emit(refs);

  // All the pooled models of the report, which can be more than the models written to the file.
  const int n_models = static_cast<int>(r.models.size());
  int clustered = 0;
  // Adds up the members of all the clusters, the number that entered clustering and also left it.
  for (const ClusterRow& cl : r.clusters) clustered += static_cast<int>(cl.members.size());
  Category protocol("ihm_modeling_protocol", {"id", "protocol_name", "num_steps"});
  protocol.row({integer(1), text("quorlance"), integer(1)});
  emit(protocol);
  Category steps("ihm_modeling_protocol_details",
                 {"id", "protocol_id", "step_id", "struct_assembly_id", "dataset_group_id", "step_name",
                  "step_method", "num_models_begin", "num_models_end", "multi_scale_flag", "multi_state_flag",
                  "ordered_flag", "ensemble_flag", "software_id", "script_file_id", "description"});
  // The step starts from 0 models, as they are built from random starts, and ends with the whole
  // pool.
  steps.row({integer(1), integer(1), integer(1), integer(1), integer(1), text("sampling"),
             text("random starts relaxed under harmonic distance restraints"), integer(0), integer(n_models),
             cif::yes_no(false), cif::yes_no(false), cif::yes_no(false), cif::yes_no(true), integer(1),
             integer(control_file),
             text("each model from random starts, relaxed with a decaying random kick; the ensemble superposed "
                  "and pooled over " + std::to_string(run.ensembles.size()) + " file(s)")});
  emit(steps);
  Category post("ihm_modeling_post_process",
                {"id", "protocol_id", "analysis_id", "step_id", "type", "feature", "num_models_begin",
                 "num_models_end", "struct_assembly_id", "dataset_group_id", "software_id", "details"});
  // The filter takes the count from all models to the good ones: 200 models of which 35 pass are
  // written as 200 and 35.
  post.row({integer(1), integer(1), integer(1), integer(1), text("filter"), text("energy/score"), integer(n_models),
            integer(r.good_models), integer(1), integer(1), integer(2),
            text("good models: the p-value of chi2 over the measured distances at least alpha = " +
                 fixed(r.options.alpha, 3) + " (" + std::to_string(r.network.dof) + " degrees of freedom)")});
  // Clustering sorts models without discarding any, so begin and end are equal. The ensembles in
  // write_models cite this row by its id, 2.
  post.row({integer(2), integer(1), integer(1), integer(2), text("cluster"), text("RMSD"), integer(clustered),
            integer(clustered), integer(1), integer(1), integer(2),
            text(std::string(r.clustered_good ? "the good models" : "all models (fewer than 2 are good)") +
                 ", clustered greedily: the model with the most others within " + fixed(r.options.cutoff, 2) +
                 " A RMSD over the fit labels (mirror image allowed) takes them as a cluster, and so on")});
  emit(post);
}

// Models, clusters, representatives, ensembles.
void write_models(Parts& p) {
  const Report& r = p.r;
  const RunInfo& run = p.run;
  ihm::Context& c = p.c;
  auto emit = [&p](Category& cat) { cat.write(p.out); };
  Category list("ihm_model_list", {"model_id", "model_name", "assembly_id", "protocol_id", "representation_id"});
  for (int m : c.written) {
    const ModelRow& row = r.models[at(m)];
    // A file index beyond the list of ensembles gives an empty name instead of a read out of
    // range.
    const std::string source = at(row.file) < run.ensembles.size() ? base_name(run.ensembles[at(row.file)]) : "";
    list.row({integer(row.model), text(source + " model " + std::to_string(row.file_model)), integer(1), integer(1),
              integer(1)});
  }
  emit(list);
  Category groups("ihm_model_group", {"id", "name", "details"});
  Category links("ihm_model_group_link", {"group_id", "model_id"});
  Category reps("ihm_model_representative", {"id", "model_group_id", "model_id", "selection_criteria"});
  Category ensembles("ihm_ensemble_info",
                     {"ensemble_id", "ensemble_name", "post_process_id", "model_group_id",
                      "model_group_superimposed_flag", "ensemble_clustering_method", "ensemble_clustering_feature",
                      "num_ensemble_models", "num_ensemble_models_deposited", "ensemble_precision_value",
                      "details"});
  for (const ClusterRow& cl : r.clusters) {
    const std::string cname = "cluster " + std::to_string(cl.rank);
    std::string details = std::to_string(cl.members.size()) + (cl.members.size() == 1 ? " model" : " models") +
                          ", chi2_min " + fixed(cl.chi2_min, 2) + ", hand " + name(cl.hand) +
                          (cl.hand_decided ? "" : " (undecided)") + (cl.alternative ? ", an alternative" : "");
    groups.row({integer(cl.rank), text(cname), text(details)});
    // Members are stored as indices and written as index + 1, while the model list above prints
    // ModelRow::model. The two agree only as long as that number is index + 1, so a change to one
    // needs the other. The linked models are in the file because ihm_file takes all cluster
    // members.
    for (int m : cl.members) links.row({integer(cl.rank), integer(m + 1)});
    // The medoid represents the cluster and is numbered like the members, index + 1.
    reps.row({integer(cl.rank), integer(cl.rank), integer(cl.medoid + 1), text("medoid")});
    std::string about = "precision: mean RMSD of the other members to the medoid over the fit labels";
    // Only the first cluster carries the verdict and the advice, which concern the report as a
    // whole.
    if (cl.rank == 1) about = "verdict " + std::string(name(r.verdict)) + ": " + ihm::ascii(r.advice) + ". " + about;
    // The 2 is the clustering row of write_run. The deposited count equals the member count
    // because no cluster member is left out of the file.
    ensembles.row({integer(cl.rank), text(cname), integer(2), integer(cl.rank), cif::yes_no(true),
                   text("Density based threshold-clustering"), text("RMSD"),
                   integer(static_cast<long long>(cl.members.size())),
                   integer(static_cast<long long>(cl.members.size())), number(cl.precision, 3), text(about)});
  }
  emit(groups);
  emit(links);
  emit(reps);
  emit(ensembles);
}

// Every label of every written model.
void write_spheres(Parts& p) {
  const Report& r = p.r;
  const int n_labels = p.n_labels;
  ihm::Context& c = p.c;
  IhmFile& file = p.file;
  std::string& out = p.out;
  // NaN marks a label for which the report has no row; the loop below fills in the others by
  // index.
  std::vector<double> rmsf(at(n_labels), std::numeric_limits<double>::quiet_NaN());
  // The label's precision by the verdict (none under UNDERDETERMINED and NO_FIT).
  for (const LabelRow& l : r.labels) rmsf[at(l.index)] = l.precision;
  cif::LoopStream spheres(out, "ihm_sphere_obj_site", {"id", "entity_id", "seq_id_begin", "seq_id_end", "asym_id",
                                                       "Cartn_x", "Cartn_y", "Cartn_z", "object_radius", "rmsf",
                                                       "model_id"});
  // The ids run on across models: 50 models of 20 labels give 1 to 1000, with model 2 starting at
  // 21.
  long long sid = 0;
  for (std::size_t k = 0; k < c.written.size(); ++k) {
    const int model = r.models[at(c.written[k])].model;
    for (int l = 0; l < n_labels; ++l) {
      const LabelSite& s = c.sites[at(l)];
      // The three coordinates of label l in the k-th written model; c.xyz is indexed like
      // c.written, not like the report's models.
      const double* p = c.xyz[k].data() + 3 * l;
      spheres.row({integer(++sid), text(s.entity), integer(s.seq), integer(s.seq), text(s.asym), number(p[0], 3),
                   number(p[1], 3), number(p[2], 3), number(label_sphere_radius, 3), number(rmsf[at(l)], 3),
                   integer(model)});
    }
  }
  file.spheres = static_cast<int>(sid);
  spheres.finish();
}

}  // namespace

// Works in four stages: take over the structure's polymers, put each label on a residue or a
// pseudo-residue, choose and round the models, then write. Everything the writers look up in the
// context is ready before the first of them runs, except the distance file's id, which write_run
// adds. Inconsistent arguments throw std::invalid_argument, and input the file cannot express
// throws InputError.
IhmFile ihm_file(const IhmInput& in) {
  const Network& net = *in.net;
  const Report& r = *in.report;
  const RunInfo& run = *in.run;
  const int n_labels = static_cast<int>(net.labels.size());
  // The placement of the models and the cluster tables both need these lists, so an empty report
  // is refused at the start.
  if (r.clusters.empty() || r.placed.empty()) throw std::invalid_argument("the report has no clusters");
  // The initialisers follow the order of Context's members: the lists start empty, the distance
  // file has no id yet, and the dataset and its group are both 1. Reordering the members would
  // shift these values.
  ihm::Context c{in, {}, {}, {}, {}, {}, 0, 1, 1};
  IhmFile file;

  // The molecule's polymer entities, as the structure has them.
  std::vector<WrittenEntity> entities;
  if (in.structure) {
    for (const structure::Entity& e : in.structure->entities) {
      // Anything other than a polymer with both a sequence and a chain is passed over; a label
      // anchored in such an entity ends on a pseudo-residue.
      if (e.kind != structure::EntityKind::polymer || e.sequence.empty() || e.asyms.empty()) continue;
      WrittenEntity w;
      w.id = e.id;
      w.polymer_type = e.polymer_type;
      w.sequence = e.sequence;
      w.asyms = e.asyms;
      w.chains = e.chains;
      // The structure's own description wins; without one the chains are named, as in "polymer,
      // chains A, B".
      w.description = !e.description.empty() ? ihm::ascii(e.description)
                                              : (e.chains.size() == 1 ? "polymer, chain " : "polymer, chains ") +
                                                    joined(e.chains, ", ");
      entities.push_back(std::move(w));
    }
  }

  // Where each label sits: on its residue when the anchors put it on one of
  // those entities' residues, else on a pseudo-residue of its own.
  c.sites.resize(at(n_labels));
  std::vector<const ResidueAnchor*> anchor_of(at(n_labels), nullptr);
  // Indexed by label so the next loop can look anchors up directly. If a label had two anchors,
  // the later one would count.
  for (const ResidueAnchor& a : in.residues) anchor_of[at(a.label)] = &a;
  std::map<std::pair<std::string, int>, int> label_on;  // (asym, seq) -> label index
  std::vector<int> off_residue;
  for (int l = 0; l < n_labels; ++l) {
    LabelSite& s = c.sites[at(l)];
    s.number = net.labels[at(l)].number;
    const ResidueAnchor* a = anchor_of[at(l)];
    // Points into the entities vector, which must not grow while the pointer is in use; the
    // label-site entity is therefore added only after this loop.
    const WrittenEntity* e = nullptr;
    if (a) {
      for (const WrittenEntity& w : entities) {
        if (w.id == a->entity) e = &w;
      }
    }
    // An anchor counts only if its entity is written, its sequence number lies within 1 to the
    // sequence length, and the residue found there has the expected name. Number 6 is checked
    // against element 5. If any of these fails, the label goes to a pseudo-residue, so the file
    // never cites a residue its own sequence contradicts.
    if (a && e && a->label_seq >= 1 && a->label_seq <= static_cast<int>(e->sequence.size()) &&
        e->sequence[at(a->label_seq - 1)] == a->residue) {
      s.entity = e->id;
      s.asym = a->asym;
      s.comp = a->residue;
      s.seq = a->label_seq;
      s.on_residue = true;
      s.atom = a->atom;
      s.where = (a->chain.empty() ? std::string("blank chain ") : "chain " + a->chain + " ") + capitalised(a->residue) +
                std::to_string(a->number) + (a->icode == ' ' ? std::string() : std::string(1, a->icode)) +
                ", atom " + a->atom;
      // Sphere rows identify a label by chain and sequence number alone, so that combination must
      // be unique. When it is taken, emplace leaves the first entry in place and the message can
      // name both labels.
      const auto [it, fresh] = label_on.emplace(std::make_pair(s.asym, s.seq), l);
      if (!fresh) {
        throw InputError("labels " + std::to_string(net.labels[at(it->second)].number) + " and " +
                         std::to_string(s.number) + " are anchored to the same residue (" + s.where +
                         "): the IHM file cannot tell their spheres apart");
      }
    } else {
      // Kept in label order, which becomes the order of the pseudo-residues.
      off_residue.push_back(l);
      // The text tells a label with an unusable anchor from one that has no anchor at all.
      s.where = a ? "no polymer residue (anchored to " + capitalised(a->residue) + std::to_string(a->number) + ")"
                  : "no residue";
    }
  }
  if (!off_residue.empty()) {
    WrittenEntity w;
    // An id none of the structure's entities has, written or not.
    std::vector<std::string> ids;
    // Includes the structure's entities that were passed over, so the new id cannot be confused
    // with one of those either.
    for (const WrittenEntity& e : entities) ids.push_back(e.id);
    if (in.structure) {
      for (const structure::Entity& e : in.structure->entities) ids.push_back(e.id);
    }
    int next = 1;
    for (const std::string& i : ids) {
      char* end = nullptr;
      // Ids that are not whole numbers leave the end pointer short of the end and are ignored. The
      // result is one above the largest number: "1", "2", "5" and "B" give 6.
      const long v = std::strtol(i.c_str(), &end, 10);
      if (*end == 0 && v >= next) next = static_cast<int>(v) + 1;
    }
    w.id = std::to_string(next);
    while (std::find(ids.begin(), ids.end(), w.id) != ids.end()) w.id += "L";
    // Gathers the chain ids of all the residues in the structure, including those whose entities
    // are not written.
    std::set<std::string> used;
    if (in.structure) {
      for (const structure::Chain& ch : in.structure->chains) {
        for (const structure::Residue& res : ch.residues) used.insert(res.asym);
      }
    }
    std::string asym = "L";
    // Tries L, then L2, L3 and so on until a chain id is free.
    for (int k = 2; used.count(asym); ++k) asym = "L" + std::to_string(k);
    w.asyms = {asym};
    w.polymer_type = "other";
    w.label_sites = true;
    w.description = "dye label sites on no known residue";
    // Each of these labels gets a residue of its own, numbered from 1, and the sequence grows by
    // one component per label, so seq stays a valid position in it and no two labels share one.
    for (std::size_t k = 0; k < off_residue.size(); ++k) {
      LabelSite& s = c.sites[at(off_residue[k])];
      s.entity = w.id;
      s.asym = asym;
      s.comp = label_site_comp;
      s.seq = static_cast<int>(k + 1);
      w.sequence.push_back(label_site_comp);
      file.label_site_labels.push_back(s.number);
    }
    entities.push_back(std::move(w));
  }
  // Must follow the addition of the label-site entity; otherwise description_of would find nothing
  // for the labels on it.
  for (const WrittenEntity& e : entities) {
    c.entity_ids.push_back(e.id);
    c.descriptions.push_back(e.description);
  }

  // The written models and their coordinates as the file holds them.
  std::vector<const double*> models;
  // Lines the models of all ensembles up one after another, which must be the report's own order,
  // since its indices are used on this list. Two ensembles of 100 models put the first model of
  // the second at index 100. The pointers refer to the ensembles' own data.
  for (const Ensemble& e : *in.ensembles) {
    for (int m = 0; m < e.n_models; ++m) models.push_back(e.model(m));
  }
  // Catches ensembles that do not belong to the report, but only by their number of models, not by
  // content.
  if (models.size() != r.models.size()) throw std::invalid_argument("the ensembles are not the ones of the report");
  // Starts with all or none selected; the loop below then adds the cluster members, so those are
  // written in either case.
  std::vector<char> take(models.size(), in.all_models ? 1 : 0);
  for (const ClusterRow& cl : r.clusters) {
    for (int m : cl.members) take[at(m)] = 1;
  }
  // As the placed files place them: a placed model exactly as S_placed.pdb
  // holds it, every other one as S_placed_good.pdb would.
  const PlacementFrame frame = placement_frame(r, net);
  // Going through the indices upwards keeps c.written ascending, with c.xyz growing alongside it.
  for (std::size_t m = 0; m < models.size(); ++m) {
    if (!take[m]) continue;
    c.written.push_back(static_cast<int>(m));
    std::vector<double> xyz;
    for (const PlacedModel& p : r.placed) {
      if (p.model == static_cast<int>(m)) xyz = p.xyz;
    }
    // No placed coordinates were found, so the model is moved into the common frame here, with the
    // hand the report shows for it, one label at a time.
    if (xyz.empty()) {
      const Transform t = place_model(frame, models[m], shown_hand(r, static_cast<int>(m)));
      for (int l = 0; l < n_labels; ++l) {
        const Vec3 y = t.apply(models[m] + 3 * l);
        xyz.insert(xyz.end(), y.begin(), y.end());
      }
    }
    // Rounding before storing makes the distances in write_flr come from the same numbers as the
    // sphere rows.
    for (double& v : xyz) v = as_printed(v);
    c.xyz.push_back(std::move(xyz));
  }
  // Set before the writing starts because the header's title quotes it.
  file.models = static_cast<int>(c.written.size());

  const std::string id = entry_id(run.prefix);
  std::string out;
  // The long loops dominate: a sphere per label and model, a distance per
  // restraint and model (about 60 and 35 characters a row).
  const std::size_t written = c.written.size();
  // An estimate that spares repeated reallocation: about 1 MiB for the small tables, 64 bytes per
  // sphere and 40 per distance. With 1000 models of 20 labels the spheres account for 1,280,000
  // bytes. A wrong guess costs time or memory, not correctness.
  out.reserve((1u << 20) + written * at(n_labels) * 64 +
              (in.meta ? written * r.pairs.size() * 40 : std::size_t{0}));
  // The data block header must come before any category, so it opens the string.
  out.append("data_").append(id).append("\n#\n");
  Parts parts{in, net, r, run, n_labels, c, entities, file, out, id};

  // Keep the order of these calls: it is the order of the file, and write_run must come before the
  // FLR part.
  write_header(parts);
  write_entities(parts);
  write_labels(parts);
  write_run(parts);
  write_models(parts);
  write_spheres(parts);

  if (in.meta) {
    // Runs after the steps above so that the distance file's id and the label sites it cites are
    // in place; it also fills the restraint and distance counts in the result.
    ihm::write_flr(c, out, file);
    file.flr = true;
  }
  // Moving leaves the local string, and the reference to it in parts, without usable content, so
  // nothing may be appended after this.
  file.text = std::move(out);
  return file;
}

// Builds the console message from the counts that the writing steps left in the result, so it
// reads no CIF text. The restraint count and the hint about missing metadata exclude each other.
std::string ihm_summary(const IhmFile& file, const std::string& path) {
  std::string s = "IHM file " + path + ": " + std::to_string(file.models) + " models, " +
                  std::to_string(file.spheres) + " label spheres";
  if (file.flr) {
    s += ", " + std::to_string(file.restraints) + " FRET restraints (FLR)\n";
  } else {
    s += ".\n  No FLR categories: a FRET metadata file (--fret-meta FILE: dyes, Forster\n"
         "  radii, analysis; README, Deposition) would add them.\n";
  }
  if (!file.label_site_labels.empty()) {
    std::string labels;
    for (int n : file.label_site_labels) labels.append(labels.empty() ? "" : " ").append(std::to_string(n));
    std::string line = "  On no residue (a label-site entity): " + labels;
    // If naming the labels would make the line longer than 78 characters, their count replaces the
    // list.
    if (line.size() > 78) line = "  On no residue (a label-site entity): " + std::to_string(file.label_site_labels.size()) + " labels";
    s += line + "\n";
  }
  return s;
}

}  // namespace quorlance::report
