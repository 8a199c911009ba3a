// The structure file of the 3D page: its format by extension, else by
// content, and a refusal of files that hold no atoms.
#include <gtest/gtest.h>

#include "report/writers/view_data.hpp"

namespace {

using quorlance::report::InputError;
using quorlance::report::structure_format;

TEST(StructureFormat, ExtensionFirstThenContent) {
  const std::string pdb = "HEADER    TEST\nATOM      1  CA  ALA A   1       0.000   0.000   0.000  1.00  0.00           C\n";
  const std::string cif = "data_test\nloop_\n_atom_site.group_PDB\n_atom_site.id\nATOM 1\n";
  struct Case {
    const char* path;
    const std::string& text;
    const char* format;
  };
  const Case cases[] = {
      {"model.pdb", pdb, "pdb"},
      {"model.PDB", pdb, "pdb"},
      {"pdb1ubq.ent", pdb, "pdb"},
      {"model.cif", cif, "mmcif"},
      {"dir.v2/model.mmCIF", cif, "mmcif"},
      // The extension wins over the content (the viewer then reports what it cannot read).
      {"model.cif", pdb, "mmcif"},
      // No telling extension: the first record that tells.
      {"model.txt", pdb, "pdb"},
      {"structure", cif, "mmcif"},
      {"dir.pdb/model", "REMARK x\nHETATM    1  O   HOH W   1       0.0     0.0     0.0\n", "pdb"},
      {"model.txt", "# comment\n_atom_site.id\n", "mmcif"},
  };
  for (const Case& c : cases) EXPECT_EQ(structure_format(c.path, c.text), c.format) << c.path;
}

TEST(StructureFormat, NoAtomRecordsIsRefused) {
  for (const char* text : {"", "HEADER only\nEND\n", "  ATOM indented\n"}) {
    EXPECT_THROW(structure_format("model.txt", text), InputError) << text;
  }
}

}  // namespace
