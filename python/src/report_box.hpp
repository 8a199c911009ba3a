// One finished report with what its writers need, shared by the report's
// bindings and the deposition file's.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "report/analysis/report.hpp"
#include "report/analysis/suggest.hpp"
#include "report/readers/anchors_file.hpp"
#include "report/readers/ensemble_file.hpp"
#include "report/readers/network_input.hpp"
#include "report/writers/writers.hpp"
#include "structure/structure.hpp"

namespace quorlance::python {

namespace rp = quorlance::report;

struct ReportBox {
  rp::Network net;
  rp::Report report;
  rp::RunInfo run;
  std::unique_ptr<rp::Suggestions> suggestions;  // null unless asked for
  std::vector<std::string> inputs;               // the files read, which save() never replaces
  // The ensembles as the report read them, the structure and the labels
  // anchored by residue: for Report.write_ihm.
  std::vector<rp::Ensemble> ensembles;
  std::shared_ptr<const quorlance::structure::Structure> structure;
  std::vector<rp::ResidueAnchor> residues;
  std::vector<rp::DyeAnchor> dyes;  // anchored with a dye
};

}  // namespace quorlance::python
