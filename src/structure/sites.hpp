// A label on a residue: the row form shared by the report's anchors and the
// label tools,
//
//     label  chain  residue[ins]  [atom]  [dye]
//
// chain: the author chain name ("." for a blank PDB chain); residue: the
// author residue number with an optional one-letter insertion code ("52",
// "52A", "-3"); atom: the attachment atom, by default
//   CB for amino acids (CA for glycine, and CA with a warning where a
//      residue lacks its CB),
//   C5 for pyrimidine nucleotides (C, T, U, DC, DT, DU),
//   C8 for purine nucleotides (A, G, I, DA, DG, DI);
// any other residue needs the atom named. dye: a last field holding '='
// (dye=NAME, or L=..,w=..,R=..), kept as written for the readers that use it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "structure/structure.hpp"

namespace quorlance::structure {

struct SiteRow {
  std::string label;  // as written
  std::string chain;  // "" for a blank chain
  int residue = 0;
  char icode = ' ';
  std::string atom;   // empty: the residue's default atom
  std::string dye;    // empty: none
};

// Whether a field is the dye part of a row (it holds '=').
bool is_dye_field(std::string_view field);

// Parses the fields of one row (already split on blanks and tabs). Throws
// StructureError naming the label and the field at fault.
SiteRow parse_site_row(const std::vector<std::string>& fields);

// The default attachment atom of a residue (see above), or "" when it has none.
std::string default_atom(const Residue& residue);

struct ResolvedSite {
  const Residue* residue = nullptr;
  const Atom* atom = nullptr;
  bool default_atom = false;  // the atom was not named
  std::string warning;        // e.g. CA taken for a missing CB; empty otherwise
};

// Finds a row's residue and atom in the structure. Throws StructureError
// naming the label and the residue: a chain or residue the structure lacks,
// a named atom it lacks, a residue with no default atom.
ResolvedSite resolve_site(const Structure& st, const SiteRow& row);

// "chain A LYS 6" style, for messages.
std::string residue_text(const Residue& r);

}  // namespace quorlance::structure
