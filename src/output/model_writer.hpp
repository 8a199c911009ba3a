// The ensemble as a multi-model PDB file, and its mirror image.
#pragma once

#include <string>

namespace quorlance {

// Turns a copy of the output path into the mirror path:
// run7.pdb -> run7_mirror.pdb, a.pdb.x.pdb -> a.pdb.x.pdb_mirror.pdb.
void mirror_file_name(std::string& path);

// Writes output_path and, when do_mirror is non-zero, mirror_path.
void write_models();

}  // namespace quorlance
