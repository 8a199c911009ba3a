// The anchors file of --anchors: where each label is attached in the user's
// structure, one label a line, in either of two forms,
//
//     label  x  y  z                      (the attachment atom's coordinates, Å)
//     label  chain  residue[ins]  [atom]  (a residue of --structure; see
//                                          structure/sites.hpp for the defaults)
//     label  chain  residue[ins]  [atom]  dye=NAME | L=..,w=..,R=..
//                                         (the dye's accessible-volume mean
//                                          position; see docs/av.md)
//
// separated by tabs or blanks; '#' starts a comment, and a first line whose
// first field is not a number is a header. Both forms may be mixed.
#pragma once

#include <string>
#include <vector>

#include "report/analysis/report.hpp"
#include "report/readers/dye_anchor.hpp"
#include "report/readers/network_input.hpp"
#include "structure/structure.hpp"

namespace quorlance::report {

// A label anchored to a residue, as the deposition file needs it.
struct ResidueAnchor {
  int label = 0;  // label index
  std::string chain;
  int number = 0;
  char icode = ' ';
  std::string residue;  // component code
  std::string asym;     // label_asym_id
  std::string entity;   // entity id
  int label_seq = 0;    // 0: not in a polymer
  std::string atom;
  std::string element;  // of the atom, e.g. "C"
  bool default_atom = false;
};

struct AnchorsFile {
  std::vector<Anchor> anchors;           // every label with an anchor, in file order
  std::vector<ResidueAnchor> residues;   // those given by residue
  std::vector<DyeAnchor> dyes;           // those given with a dye, in file order
  std::vector<std::string> warnings;     // e.g. a CA taken for a missing CB
};

// Reads an anchors file; residue rows are resolved in `structure` (null:
// none given, and a residue row is an error). Throws InputError naming the
// file, the line and, for a residue row, the label and the residue.
AnchorsFile read_anchors_file(const std::string& path, const Network& net, const structure::Structure* structure);

}  // namespace quorlance::report
