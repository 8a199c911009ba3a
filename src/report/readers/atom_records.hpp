// The atom positions of a structure file, read as simply as can be: the
// coordinates of the ATOM and HETATM records of a PDB file (the first model)
// or of the _atom_site loop of an mmCIF file. Enough to check that the
// structure lies where the known labels say; nothing else of it is read.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "structure/structure.hpp"

namespace quorlance::report {

using AtomPosition = std::array<double, 3>;

struct AtomRecords {
  std::vector<AtomPosition> positions;
  std::vector<std::string> chains;  // chain names in order of appearance, each once
};

// `format` is "pdb" or "mmcif" (view_data.hpp: structure_format). Records
// whose coordinates are not numbers are skipped; none found: empty.
AtomRecords read_atom_records(const std::string& text, const std::string& format);

// The same of a structure read with gemmi (structure/structure.hpp), as the
// command takes them: every atom of the first model as kept there.
AtomRecords atom_records(const structure::Structure& s);

// A one-letter chain name the structure does not use ('L' first, then the
// alphabet, then digits); 0 when it uses them all.
char free_chain(const std::vector<std::string>& chains);

}  // namespace quorlance::report
