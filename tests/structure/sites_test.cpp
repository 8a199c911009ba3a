/*
 * Takes rows that tie a label to a residue, turns them into SiteRow values and looks these up in a
 * small structure. The first test needs no structure: split cuts a row into fields and
 * parse_site_row reads them. The second passes the parsed rows on to resolve_site, which finds the
 * residue and atom, or picks a default atom where the row names none. It does so for the PDB and
 * the mmCIF fixture with the same expected answers. Both steps report faults as StructureError,
 * with the row's label in front.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "structure/sites.hpp"
#include "structure/structure.hpp"

namespace quorlance::structure {
namespace {

// The path starts from the source folder, not the working directory, so it does not matter where
// the tests are started.
std::string data(const std::string& name) { return std::string(QUORLANCE_SOURCE_DIR) + "/tests/structure/data/" + name; }

std::vector<std::string> split(const std::string& s) {
  std::vector<std::string> out;
  std::string field;
  for (char c : s) {
    // Several spaces in a row give no empty fields, because a field is stored only if it holds
    // something. Tabs do not separate.
    if (c == ' ') {
      if (!field.empty()) out.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  // The last field has no space after it, so the loop leaves it unstored.
  if (!field.empty()) out.push_back(field);
  return out;
}

TEST(SiteRow, FieldsAndTheirFaults) {
  const SiteRow a = parse_site_row(split("6 A 52A"));
  EXPECT_EQ(a.label, "6");
  EXPECT_EQ(a.chain, "A");
  // "52A" is taken apart into the number 52 and the insertion code A; without a letter the code is
  // a space, as in the next row.
  EXPECT_EQ(a.residue, 52);
  EXPECT_EQ(a.icode, 'A');
  EXPECT_EQ(a.atom, "");
  // A dot in the chain column means a blank chain, and residue numbers may be negative. The dye
  // field keeps its "dye=" prefix.
  const SiteRow b = parse_site_row(split(". . -3 C5' dye=Alexa488"));
  EXPECT_EQ(b.chain, "");
  EXPECT_EQ(b.residue, -3);
  EXPECT_EQ(b.icode, ' ');
  EXPECT_EQ(b.atom, "C5'");
  EXPECT_EQ(b.dye, "dye=Alexa488");
  // The fourth field is the dye and not an atom name here, so the atom stays empty although a
  // field follows the residue.
  const SiteRow c = parse_site_row(split("7 B 12 L=20.5,w=4.5,R=5.0/4.5/1.5"));
  EXPECT_EQ(c.atom, "");
  EXPECT_EQ(c.dye, "L=20.5,w=4.5,R=5.0/4.5/1.5");

  struct Bad {
    const char* row;
    const char* words;
  };
  // The number may carry one letter, and only behind it. 1234567890 would still fit a 32-bit int,
  // so the reader's limit is tighter than the type's. The last two rows show that a second atom is
  // refused, and that an atom may not follow the dye.
  for (const Bad& bad : std::vector<Bad>{{"6 A", "expected label, chain, residue"},
                                         {"6 A 5.5", "is not a residue number"},
                                         {"6 A 52AB", "is not a residue number"},
                                         {"6 A A52", "is not a residue number"},
                                         {"6 A 1234567890", "is not a residue number"},
                                         {"6 A 52 CB CG", "unexpected field \"CG\""},
                                         {"6 A 52 dye=X CB", "unexpected field \"CB\""}}) {
    try {
      parse_site_row(split(bad.row));
      ADD_FAILURE() << bad.row;
    } catch (const StructureError& e) {
      EXPECT_NE(std::string(e.what()).find(bad.words), std::string::npos) << bad.row << ": " << e.what();
      // rfind from position 0 can match only at the very start, so this tests a prefix. The bad
      // rows all carry label 6 for that reason.
      EXPECT_EQ(std::string(e.what()).rfind("label 6: ", 0), 0u) << e.what();
    }
  }
}

TEST(SiteRow, DefaultAtomsAndWhatTheStructureLacks) {
  for (const char* file : {"mini.pdb", "mini.cif"}) {
    SCOPED_TRACE(file);
    const Structure s = read_structure(data(file));
    struct Case {
      const char* row;
      const char* atom;  // expected atom name
      bool warns;
    };
    for (const Case& c : std::vector<Case>{{"1 A 1", "CA", false},      // glycine
                                           {"2 A 2", "CB", false},
                                           {"3 A 52", "CB", false},
                                           {"4 A 52A", "CB", false},    // the insertion, not residue 52
                                           {"5 A 53", "CA", true},      // no CB: its CA, with a warning
                                           {"6 A 2 N", "N", false},
                                           {"7 B 1", "C5", false},      // pyrimidine
                                           {"8 B 2", "C8", false},      // purine
                                           {"9 B 3", "C5", false},
                                           {"10 A 101 ZN", "ZN", false}}) {
      const ResolvedSite site = resolve_site(s, parse_site_row(split(c.row)));
      // Must stop the test on failure, as the next line reads through the pointer.
      ASSERT_TRUE(site.atom) << c.row;
      EXPECT_EQ(site.atom->name, c.atom) << c.row;
      // Compares in both directions: a missing warning fails, and so does a needless one.
      EXPECT_EQ(!site.warning.empty(), c.warns) << c.row << ": " << site.warning;
    }
    const ResolvedSite ins = resolve_site(s, parse_site_row(split("4 A 52A")));
    EXPECT_EQ(ins.residue->name, "ALA");
    // The residue's name and position together show that the insertion was found and not its
    // neighbour 52.
    EXPECT_EQ(ins.atom->x, 10.8);

    struct Bad {
      const char* row;
      const char* words;
    };
    // An atom named in the row is never replaced: CB of residue 53 is refused, while the row
    // without an atom above falls back to CA. Nor does 52B slide to 52. Zinc and water have no
    // default atom, yet the zinc resolves once ZN is named.
    for (const Bad& bad : std::vector<Bad>{{"6 C 2", "has no chain C (residue C 2)"},
                                           {"6 . 2", "has no chain blank"},
                                           {"6 A 3", "has no residue A 3"},
                                           {"6 A 52B", "has no residue A 52B"},
                                           {"6 A 2 CG", "residue chain A Lys2 has no atom CG"},
                                           {"6 A 53 CB", "residue chain A Leu53 has no atom CB"},
                                           {"6 A 101", "chain A Zn101 has no default atom"},
                                           {"6 A 201", "chain A Hoh201 has no default atom"}}) {
      try {
        resolve_site(s, parse_site_row(split(bad.row)));
        ADD_FAILURE() << bad.row;
      } catch (const StructureError& e) {
        EXPECT_NE(std::string(e.what()).find(bad.words), std::string::npos) << bad.row << ": " << e.what();
        EXPECT_EQ(std::string(e.what()).rfind("label 6: ", 0), 0u) << e.what();
      }
    }
  }
}

}  // namespace
}  // namespace quorlance::structure
