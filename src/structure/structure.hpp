// A macromolecular structure as the report and the label tools need it:
// entities, chains, residues and atoms of the first model, read from PDB or
// mmCIF (either gzipped) with gemmi. Plain data: nothing here needs gemmi,
// which is compiled into one translation unit only (structure_reader.cpp).
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quorlance::structure {

// An unreadable structure, or a site it lacks; the message names the file,
// the label or the residue at fault.
class StructureError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Files are read whole; this bounds the file and its text (after
// decompression), and so the memory a structure can take.
inline constexpr std::size_t max_structure_bytes = std::size_t{512} << 20;

enum class ResidueKind { amino_acid, dna, rna, water, other };
enum class EntityKind { polymer, non_polymer, water, branched, unknown };

struct Atom {
  std::string name;     // as in the file, without blanks
  std::string element;  // symbol, e.g. "C", "Se"; "X" when unknown
  double x = 0.0, y = 0.0, z = 0.0;
  double occupancy = 1.0, b_iso = 0.0;
  int serial = 0;
};

struct Residue {
  std::string name;       // component code, e.g. "LYS", "DC", "HOH"
  int number = 0;         // author numbering (auth_seq_id, PDB columns 23-26)
  char icode = ' ';       // insertion code, ' ' for none
  int label_seq = 0;      // position in its entity's sequence from 1; 0 outside a polymer
  std::string chain;      // author chain name; "" for a blank PDB chain
  std::string asym;       // label_asym_id (the PDB chain for a PDB file's polymers)
  std::string entity;     // entity id; "" when unassigned
  ResidueKind kind = ResidueKind::other;
  char one_letter = ' ';  // tabulated one-letter code (upper case: a standard residue)
  bool hetatm = false;
  std::vector<Atom> atoms;

  const Atom* find_atom(std::string_view atom_name) const;
};

struct Chain {
  std::string name;  // author chain name; several chains may share one (a PDB file's waters after TER)
  std::vector<Residue> residues;
};

struct Entity {
  std::string id;
  EntityKind kind = EntityKind::unknown;
  std::string polymer_type;           // as _entity_poly.type spells it ("polypeptide(L)", ...); "" unless a polymer
  std::string description;            // _entity.pdbx_description when the file has one
  std::vector<std::string> sequence;  // component codes from 1 (SEQRES / entity_poly_seq, else the residues)
  std::vector<std::string> asyms;     // label_asym_ids of its chains
  std::vector<std::string> chains;    // author chain names, in file order, each once
};

struct Structure {
  std::string path;    // as given
  std::string format;  // "pdb" or "mmcif"
  bool gzipped = false;
  std::string text;    // the decompressed file, as it is (the 3D page embeds it)
  int models = 0;      // in the file; only the first is kept
  int alternatives_removed = 0;  // atoms (and residues) of later alternative conformations dropped
  std::vector<Entity> entities;
  std::vector<Chain> chains;

  const Entity* find_entity(std::string_view id) const;
  // The residue of author chain `chain` numbered `number` with insertion
  // code `icode`, or null.
  const Residue* find_residue(std::string_view chain, int number, char icode) const;
  bool has_chain(std::string_view chain) const;
  std::size_t atom_count() const;
};

struct ReadOptions {
  std::size_t max_bytes = max_structure_bytes;
  bool keep_text = true;
  // A file that reads but holds no atoms gives a structure without chains
  // instead of an error (the report then says that nothing matches it).
  bool allow_empty = false;
};

// Reads a PDB or mmCIF file, gzipped or not (by its first bytes). The format
// comes from the extension (.pdb/.ent, .cif/.mmcif, before any .gz), else
// from the content. A regular file above max_bytes is refused by its size;
// anything else (a pipe, a device) is read up to that bound; a NUL byte in
// the text refuses it. Of the first model, per
// residue and atom name the first alternative conformation in file order is
// kept (gemmi's remove_alternative_conformations). Entities come from the
// file (mmCIF) or are set up from the chains (PDB: one per distinct SEQRES
// sequence, else per chain). Throws StructureError naming the file.
Structure read_structure(const std::string& path, const ReadOptions& options = {});

// The same from text in memory; `name` stands for the file in messages and
// decides the format as a path would.
Structure parse_structure(std::string text, const std::string& name, const ReadOptions& options = {});

// "mmcif" for .cif / .mmcif names, "pdb" for .pdb / .ent (a .gz suffix
// ignored); otherwise from the content (a data_ block or _atom_site items:
// mmCIF; ATOM or HETATM records: PDB). Throws StructureError when neither fits.
std::string structure_format(const std::string& name, std::string_view text);

// "A 52A" style: author chain ("." when blank), number and insertion code.
std::string residue_id(std::string_view chain, int number, char icode);

}  // namespace quorlance::structure
