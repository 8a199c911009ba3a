// What the two halves of the IHM writer share: where each label sits in the
// file and the written models' coordinates as the file holds them.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "report/writers/cif_text.hpp"
#include "report/writers/ihm_writer.hpp"

namespace quorlance::report::ihm {

struct LabelSite {
  int number = 0;           // label number
  std::string entity, asym, comp;
  int seq = 0;              // entity_poly_seq.num
  bool on_residue = false;  // else a pseudo-residue of the label-site entity
  std::string atom;         // attachment atom on a residue; empty otherwise
  std::string where;        // "chain A Lys6, atom CB" or "no residue"
};

struct Context {
  const IhmInput& in;
  std::vector<LabelSite> sites;        // by label index
  std::vector<int> written;            // model indices, ascending
  std::vector<std::vector<double>> xyz;  // per written model, label by label, as printed
  std::vector<std::string> descriptions;  // entity id -> description, parallel to entity_ids
  std::vector<std::string> entity_ids;
  int distances_file = 0;              // ihm_external_files.id of the distance file
  int fret_dataset = 1;                // ihm_dataset_list.id of the distances
  int dataset_group = 1;

  std::string description_of(const std::string& entity) const;
};

// ASCII for the file: the report's few symbols spelt out.
std::string ascii(const std::string& s);

// The FLR categories (with a metadata file); throws InputError naming the
// label or pair the metadata does not cover.
void write_flr(const Context& c, std::string& out, IhmFile& file);

// The FLR categories of the accessible volumes (flr_FPS_*), for the sample
// probes (flr_sample_probe_details id, label index) whose labels are anchored
// with a dye; nothing without such anchors. Throws InputError naming a label
// whose dye gives no linker atom count.
void write_fps(const Context& c, const std::vector<std::pair<int, int>>& sample_probes, std::string& out);

}  // namespace quorlance::report::ihm
