// The report's models as one IHM mmCIF file for the integrative archive
// (--ihm FILE.cif): the molecule's entities from the structure, one segment
// and one sphere per label (on its residue where one anchors it, else on a
// pseudo-residue of a label-site entity), the modeling protocol, the
// good-model filter and the clustering, every written model placed in the
// report's frame and hand, one model group per cluster with its medoid as
// representative; with a FRET metadata file, the FLR categories too (the
// dyes, samples, analyses, one restraint per measured pair and the models'
// distances and fit). Categories and items as the PDBx dictionary and the
// IHM+FLR extension (0.03, with IHM 1.28) define them.
#pragma once

#include <string>
#include <vector>

#include "report/analysis/report.hpp"
#include "report/readers/anchors_file.hpp"
#include "report/readers/ensemble_file.hpp"
#include "report/readers/fret_meta.hpp"
#include "report/readers/network_input.hpp"
#include "report/writers/writers.hpp"
#include "structure/structure.hpp"

namespace quorlance::report {

// The radius written for a label's sphere (Å): a label is a point; this only
// gives viewers something to draw.
inline constexpr double label_sphere_radius = 1.0;

struct IhmInput {
  const Network* net = nullptr;
  const Report* report = nullptr;
  const std::vector<Ensemble>* ensembles = nullptr;  // those of the report, in its order
  const RunInfo* run = nullptr;
  const structure::Structure* structure = nullptr;   // null: none given
  std::vector<ResidueAnchor> residues;               // labels anchored by residue
  const std::vector<DyeAnchor>* dyes = nullptr;      // those anchored with a dye (FLR: their AV categories)
  const FretMeta* meta = nullptr;                    // null: no FLR categories
  bool all_models = false;                           // every model, not only the clustered ones
};

struct IhmFile {
  std::string text;
  int models = 0, spheres = 0, restraints = 0, model_distances = 0;
  bool flr = false;
  std::vector<int> label_site_labels;  // label numbers on the label-site entity
};

// The whole file. Throws InputError when the inputs cannot make a valid one
// (two labels on one residue, a label of a measured pair without a dye, a
// dye pair without a Förster radius), naming the labels.
IhmFile ihm_file(const IhmInput& in);

// Lines for the summary: what the file holds and, without FLR, which file
// would add it.
std::string ihm_summary(const IhmFile& file, const std::string& path);

}  // namespace quorlance::report
