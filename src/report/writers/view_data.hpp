// The report as a 3D page: every model in the frame of the known labels (or
// the anchors) and in the hand the report chose, the clusters' means and
// spreads, the pairs by status and, when it can be placed, the structure.
#pragma once

#include <string>
#include <vector>

#include "report/readers/ensemble_file.hpp"
#include "report/readers/network_input.hpp"
#include "report/analysis/report.hpp"
#include "structure/structure.hpp"
#include "view/view_page.hpp"

namespace quorlance::report {

struct ViewInput {
  std::string control;                 // the control file, for the title
  std::vector<std::string> ensembles;  // as given, for the hand sentence
  std::string structure_path;          // empty: no structure
  std::string structure_text;
  std::string structure_format;        // "pdb" or "mmcif"
  // The structure measured against the known labels and anchors
  // (structure_check.hpp): drawn only when it matches.
  bool structure_checked = false;
  bool structure_matches = false;
  std::string structure_check;         // the sentence that says what was measured
};

// "mmcif" for .cif / .mmcif files, "pdb" for .pdb / .ent; otherwise from the
// content (a data_ block or _atom_site items: mmCIF; ATOM or HETATM records:
// PDB). Throws InputError when neither fits.
std::string structure_format(const std::string& path, const std::string& text);

// The page's structure: the file's text as read (gzip undone) and its format.
ViewInput view_input(const structure::Structure& s);

// Reads a structure file (structure/structure.hpp); throws InputError.
ViewInput read_structure(const std::string& path);

// The page's data. `ensembles` are the ones the report was made from, in the
// same order. Every model is placed on its own: superposed on the known
// labels' given coordinates (or the anchors) in its cluster's hand; without
// either, on the first cluster's best model over the fit labels.
view::ViewData make_view_data(const Report& r, const Network& net, const std::vector<Ensemble>& ensembles,
                              const ViewInput& input);

}  // namespace quorlance::report
