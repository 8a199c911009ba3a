// The one translation unit that compiles gemmi (header-only and heavy): the
// reading of PDB and mmCIF files into the plain structs of structure.hpp.
#include <gemmi/align.hpp>
#include <gemmi/cif.hpp>
#include <gemmi/mmcif.hpp>
#include <gemmi/modify.hpp>
#include <gemmi/pdb.hpp>
#include <gemmi/polyheur.hpp>
#include <gemmi/resinfo.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <set>
#include <utility>

#include "structure/file_text.hpp"
#include "structure/structure.hpp"

namespace quorlance::structure {

namespace {

// The cast keeps bytes above 127 from reaching tolower as negative values, which it does not
// accept.
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The size test comes first: without it the subtraction would wrap for a name shorter than the
// suffix.
bool ends_with(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

const char* polymer_type_name(gemmi::PolymerType t) {
  switch (t) {
    case gemmi::PolymerType::PeptideL: return "polypeptide(L)";
    case gemmi::PolymerType::PeptideD: return "polypeptide(D)";
    case gemmi::PolymerType::Dna: return "polydeoxyribonucleotide";
    case gemmi::PolymerType::Rna: return "polyribonucleotide";
    case gemmi::PolymerType::DnaRnaHybrid: return "polydeoxyribonucleotide/polyribonucleotide hybrid";
    case gemmi::PolymerType::SaccharideD: return "polysaccharide(D)";
    case gemmi::PolymerType::SaccharideL: return "polysaccharide(L)";
    case gemmi::PolymerType::Pna: return "peptide nucleic acid";
    case gemmi::PolymerType::CyclicPseudoPeptide: return "cyclic-pseudo-peptide";
    // Takes gemmi's unknown type and those without a case above.
    default: return "other";
  }
}

EntityKind kind_of(gemmi::EntityType t) {
  switch (t) {
    case gemmi::EntityType::Polymer: return EntityKind::polymer;
    case gemmi::EntityType::NonPolymer: return EntityKind::non_polymer;
    case gemmi::EntityType::Water: return EntityKind::water;
    case gemmi::EntityType::Branched: return EntityKind::branched;
    default: return EntityKind::unknown;
  }
}

// A residue that gemmi's table does not know passes none of the tests and ends as `other`.
ResidueKind kind_of(const gemmi::ResidueInfo& info) {
  if (info.is_amino_acid()) return ResidueKind::amino_acid;
  if (info.is_dna()) return ResidueKind::dna;
  if (info.is_rna()) return ResidueKind::rna;
  if (info.is_water()) return ResidueKind::water;
  return ResidueKind::other;
}

// _entity.pdbx_description by entity id, from an mmCIF block.
std::map<std::string, std::string> descriptions(const gemmi::cif::Block& block) {
  std::map<std::string, std::string> out;
  // gemmi's Block::find is not const; the block is only read here.
  gemmi::cif::Block& b = const_cast<gemmi::cif::Block&>(block);
  for (auto row : b.find("_entity.", {"id", "pdbx_description"})) {
    // has2 is false for the null values '?' and '.', so such entities get no entry and their
    // description stays empty.
    if (row.has2(1)) out[row.str(0)] = row.str(1);
  }
  return out;
}

// A PDB file's polymers take their chain's name as asym id when it is a
// name of one chain only; its entities are numbered from 1 in file order.
void tidy_pdb_names(gemmi::Structure& st) {
  // Needs a model, and the subchains and entities that setup_entities assigns.
  gemmi::Model& model = st.models.front();
  // A name borne by two chains cannot tell their polymers apart, so only names counted once are
  // used below.
  std::map<std::string, int> chains_named;
  for (const gemmi::Chain& ch : model.chains) ++chains_named[ch.name];
  std::map<std::string, std::string> asym_of;
  // All subchain names in use, so that a chain's name is not given to a polymer while a ligand,
  // say, already has it.
  std::set<std::string> taken;
  for (const gemmi::Chain& ch : model.chains) {
    for (const gemmi::Residue& r : ch.residues) taken.insert(r.subchain);
  }
  for (gemmi::Chain& ch : model.chains) {
    if (ch.name.empty() || chains_named[ch.name] != 1) continue;
    for (gemmi::Residue& r : ch.residues) {
      // Ligands and waters keep the subchain names gemmi gave them.
      if (r.entity_type != gemmi::EntityType::Polymer) continue;
      // The first residue of a subchain settles its new name and the others follow it. insert
      // reports true only for a name not yet taken.
      if (!asym_of.count(r.subchain)) {
        // Keep gemmi's name where the chain's is a subchain's already.
        asym_of[r.subchain] = taken.insert(ch.name).second ? ch.name : r.subchain;
      }
      r.subchain = asym_of[r.subchain];
    }
  }
  // Entities list their subchains by name. Without the same renaming, convert would no longer find
  // the entity of a renamed residue.
  for (gemmi::Entity& e : st.entities) {
    for (std::string& s : e.subchains) {
      const auto found = asym_of.find(s);
      if (found != asym_of.end()) s = found->second;
    }
  }
  // Entities numbered as wwPDB files do: polymers first, then branched,
  // non-polymer and water entities, each kind in the order of its first
  // subchain in the file.
  std::map<std::string, std::size_t> entity_of_subchain;
  // emplace keeps the first entity should two list the same subchain.
  for (std::size_t e = 0; e < st.entities.size(); ++e) {
    for (const std::string& sub : st.entities[e].subchains) entity_of_subchain.emplace(sub, e);
  }
  // Marks an entity none of whose subchains occurs in the model; it sorts last within its kind.
  const std::size_t never = std::numeric_limits<std::size_t>::max();
  std::vector<std::size_t> first_seen(st.entities.size(), never);
  // Counts residues through the whole model: if chain A has 100 residues, the first of the next
  // chain is at 100.
  std::size_t position = 0;
  for (const gemmi::Chain& ch : model.chains) {
    for (const gemmi::Residue& r : ch.residues) {
      const auto e = entity_of_subchain.find(r.subchain);
      if (e != entity_of_subchain.end() && first_seen[e->second] == never) first_seen[e->second] = position;
      ++position;
    }
  }
  auto rank = [](gemmi::EntityType t) {
    switch (t) {
      case gemmi::EntityType::Polymer: return 0;
      case gemmi::EntityType::Branched: return 1;
      case gemmi::EntityType::NonPolymer: return 2;
      case gemmi::EntityType::Water: return 3;
      default: return 4;
    }
  };
  std::vector<std::size_t> order(st.entities.size());
  for (std::size_t e = 0; e < order.size(); ++e) order[e] = e;
  // Sorts indices, by kind and then by first appearance. Being stable, it leaves entities that
  // both carry `never` in their former order.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const int ra = rank(st.entities[a].entity_type), rb = rank(st.entities[b].entity_type);
    return ra != rb ? ra < rb : first_seen[a] < first_seen[b];
  });
  std::vector<gemmi::Entity> ordered;
  for (std::size_t e : order) ordered.push_back(st.entities[e]);
  // Two polymers and a water entity become "1", "2" and "3", wherever the water stood before.
  // Residues are tied to entities through subchains in convert, so the new names need no change in
  // them.
  for (std::size_t k = 0; k < ordered.size(); ++k) ordered[k].name = std::to_string(k + 1);
  st.entities = std::move(ordered);
}

// gemmi needs a few _atom_site columns that the dictionary leaves out of
// minimal files (written by scripts, or trimmed for a viewer): they get the
// dictionary's defaults, the author numbering the label one.
void complete_atom_site(gemmi::cif::Block& block) {
  // (lower case: gemmi 0.5.7 compares this tag as given)
  auto* item = const_cast<gemmi::cif::Item*>(block.find_loop_item("_atom_site.cartn_x"));
  // Coordinates given as single tag-value pairs instead of a loop are left as they are.
  if (!item || item->type != gemmi::cif::ItemType::Loop) return;
  gemmi::cif::Loop& loop = item->loop;
  const std::size_t rows = loop.length();
  // New columns are collected here first and merged in one pass, because a gemmi loop keeps its
  // values row by row in one flat vector.
  std::vector<std::pair<std::string, std::vector<std::string>>> added;
  auto column = [&](const char* tag) -> const std::string* {
    const int k = loop.find_tag(tag);
    return k < 0 ? nullptr : &loop.tags[static_cast<std::size_t>(k)];
  };
  // Copies the column `tag`, or fills one with `fallback` where the loop lacks it. An empty tag
  // matches no column and so always gives the fallback.
  auto copy_of = [&](const char* tag, const std::string& fallback) {
    const int k = loop.find_tag(tag);
    std::vector<std::string> v(rows, fallback);
    if (k >= 0) {
      for (std::size_t r = 0; r < rows; ++r) v[r] = loop.val(r, static_cast<std::size_t>(k));
    }
    return v;
  };
  if (!column("_atom_site.id")) {
    std::vector<std::string> v(rows);
    // Atoms are numbered from 1 in row order.
    for (std::size_t r = 0; r < rows; ++r) v[r] = std::to_string(r + 1);
    added.emplace_back("_atom_site.id", std::move(v));
  }
  if (!column("_atom_site.type_symbol")) added.emplace_back("_atom_site.type_symbol", copy_of("", "?"));
  if (!column("_atom_site.label_alt_id")) added.emplace_back("_atom_site.label_alt_id", copy_of("", "."));
  if (!column("_atom_site.occupancy")) added.emplace_back("_atom_site.occupancy", copy_of("", "1"));
  if (!column("_atom_site.B_iso_or_equiv")) added.emplace_back("_atom_site.B_iso_or_equiv", copy_of("", "?"));
  if (!column("_atom_site.label_asym_id")) {
    // With neither chain column present, all atoms go to one chain "A".
    added.emplace_back("_atom_site.label_asym_id", copy_of("_atom_site.auth_asym_id", "A"));
  }
  if (!column("_atom_site.auth_seq_id")) {
    // The label numbering stands in for the author's; without it each row gets the null value ".".
    added.emplace_back("_atom_site.auth_seq_id", copy_of("_atom_site.label_seq_id", "."));
  }
  if (added.empty()) return;
  // Taken before any tag is added: the width follows from the number of tags, and loop.val finds
  // its value by it.
  const std::size_t width = loop.width();
  std::vector<std::string> values;
  values.reserve(rows * (width + added.size()));
  // Each old row is followed by its new values: 2 rows of 3 columns with 1 added turn 6 values
  // into 8, the new ones at indices 3 and 7.
  for (std::size_t r = 0; r < rows; ++r) {
    for (std::size_t k = 0; k < width; ++k) values.push_back(loop.val(r, k));
    for (const auto& a : added) values.push_back(a.second[r]);
  }
  // Only now, after the last loop.val, and in the order in which the values were appended to each
  // row.
  for (const auto& a : added) loop.tags.push_back(a.first);
  loop.values = std::move(values);
}

// Copies gemmi's first model and entities into the plain structs. It expects a model to exist and
// sets neither path, format, model count nor text, which parse_structure fills in.
Structure convert(const gemmi::Structure& st, const std::map<std::string, std::string>& description) {
  Structure out;
  const gemmi::Model& model = st.models.front();
  std::map<std::string, std::string> entity_of_asym;
  for (const gemmi::Entity& e : st.entities) {
    Entity entity;
    entity.id = e.name;
    entity.kind = kind_of(e.entity_type);
    if (e.entity_type == gemmi::EntityType::Polymer) entity.polymer_type = polymer_type_name(e.polymer_type);
    const auto d = description.find(e.name);
    if (d != description.end()) entity.description = d->second;
    // A sequence position may list several components, as in "SER,THR"; first_mon takes the first,
    // "SER".
    for (const std::string& mon : e.full_sequence) entity.sequence.push_back(gemmi::Entity::first_mon(mon));
    entity.asyms = e.subchains;
    // Links a residue to its entity by subchain name in the loop below.
    for (const std::string& s : e.subchains) entity_of_asym[s] = e.name;
    out.entities.push_back(std::move(entity));
  }
  for (const gemmi::Chain& ch : model.chains) {
    Chain chain;
    chain.name = ch.name;
    for (const gemmi::Residue& r : ch.residues) {
      Residue res;
      res.name = r.name;
      // A residue without an author number gets 0.
      res.number = r.seqid.num ? *r.seqid.num : 0;
      // A missing code is always a blank, the value that find_residue and residue_id expect.
      res.icode = r.seqid.icode == '\0' ? ' ' : r.seqid.icode;
      res.label_seq = r.entity_type == gemmi::EntityType::Polymer && r.label_seq ? *r.label_seq : 0;
      res.chain = ch.name;
      res.asym = r.subchain;
      const auto e = entity_of_asym.find(r.subchain);
      // A subchain that no entity lists leaves the residue's entity empty.
      if (e != entity_of_asym.end()) res.entity = e->second;
      const gemmi::ResidueInfo info = gemmi::find_tabulated_residue(r.name);
      res.kind = kind_of(info);
      // A component missing from gemmi's table gets a blank code, for which default_atom finds no
      // nucleotide atom.
      res.one_letter = info.found() ? info.one_letter_code : ' ';
      res.hetatm = r.het_flag == 'H';
      for (const gemmi::Atom& a : r.atoms) {
        // Stops values such as an mmCIF '?', which gemmi reads as NaN. The message lacks the
        // file's name, which parse_structure puts in front.
        if (!std::isfinite(a.pos.x) || !std::isfinite(a.pos.y) || !std::isfinite(a.pos.z)) {
          throw StructureError("the coordinates of atom " + a.name + " of " + r.name + " " + r.seqid.str() +
                               " (chain " + ch.name + ") are not numbers");
        }
        Atom atom;
        atom.name = a.name;
        atom.element = a.element == gemmi::El::X ? "X" : a.element.name();
        atom.x = a.pos.x;
        atom.y = a.pos.y;
        atom.z = a.pos.z;
        atom.occupancy = a.occ;
        atom.b_iso = a.b_iso;
        atom.serial = a.serial;
        res.atoms.push_back(std::move(atom));
      }
      chain.residues.push_back(std::move(res));
    }
    out.chains.push_back(std::move(chain));
  }
  // Author chain names per entity, each once, in file order.
  std::map<std::string, std::size_t> index_of;
  for (std::size_t e = 0; e < out.entities.size(); ++e) index_of[out.entities[e].id] = e;
  // Pairs of entity and chain name already written: a name shared by two chains of one entity is
  // listed once.
  std::set<std::pair<std::size_t, std::string>> listed;
  for (const Chain& ch : out.chains) {
    for (const Residue& r : ch.residues) {
      const auto e = index_of.find(r.entity);
      // The emplace runs only for a residue with a known entity, and reports true the first time a
      // pair comes up.
      if (e != index_of.end() && listed.emplace(e->second, ch.name).second) {
        out.entities[e->second].chains.push_back(ch.name);
      }
    }
  }
  return out;
}

// gemmi takes a PDB coordinate that is no number as 0: such a record is
// refused here, by its line.
void check_pdb_coordinates(const std::string& text, const std::string& name) {
  std::size_t pos = 0;
  int line_number = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    // The last line may lack its newline; it then ends with the text.
    if (end == std::string::npos) end = text.size();
    ++line_number;
    const std::string_view line(text.data() + pos, end - pos);
    pos = end + 1;
    // Other records, such as TER or REMARK, hold no coordinates to check. substr copes with lines
    // shorter than six characters.
    if (line.substr(0, 6) != "ATOM  " && line.substr(0, 6) != "HETATM") continue;
    // Columns 31-54 are indices 30 to 53, so a shorter line cannot hold all three fields.
    bool ok = line.size() >= 54;
    // Visits x, y and z at 30, 38 and 46, eight characters each, and ends at the first bad one.
    for (std::size_t c = 30; ok && c < 54; c += 8) {
      std::string field(line.substr(c, 8));
      const auto a = field.find_first_not_of(' ');
      const auto b = field.find_last_not_of(" \r");
      // A field of blanks alone is refused as well.
      if (a == std::string::npos) {
        ok = false;
        break;
      }
      field = field.substr(a, b - a + 1);
      char* stop = nullptr;
      const double v = std::strtod(field.c_str(), &stop);
      // strtod must use up the whole trimmed field: "12.3x" stops at the x and is refused. "nan"
      // is parsed in full, so isfinite has to catch it.
      ok = *stop == '\0' && std::isfinite(v);
    }
    if (!ok) {
      throw StructureError("the structure file " + name + ", line " + std::to_string(line_number) + ": the " +
                           std::string(line.substr(0, 6) == "ATOM  " ? "ATOM" : "HETATM") +
                           " record's coordinates (columns 31-54) are not numbers");
    }
  }
}

// Counts the atoms of one model; parse_structure uses it to find an empty model and to tell how
// many atoms the removal of alternatives took.
std::size_t atoms_in(const gemmi::Model& m) {
  std::size_t n = 0;
  for (const gemmi::Chain& ch : m.chains) {
    for (const gemmi::Residue& r : ch.residues) n += r.atoms.size();
  }
  return n;
}

}  // namespace

// The name decides before the content does: "/data/1ABC.CIF.gz" is lowered and cut to "1abc.cif",
// which gives mmcif without a look at the text.
std::string structure_format(const std::string& name, std::string_view text) {
  std::string base = lower(name);
  const auto slash = base.rfind('/');
  if (slash != std::string::npos) base = base.substr(slash + 1);
  if (ends_with(base, ".gz")) base.resize(base.size() - 3);
  if (ends_with(base, ".cif") || ends_with(base, ".mmcif")) return "mmcif";
  if (ends_with(base, ".pdb") || ends_with(base, ".ent")) return "pdb";
  // By the content: the first record that tells.
  std::size_t pos = 0;
  while (pos < text.size()) {
    auto end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    // The first telling line wins, so an mmCIF file is known by its data_ line before its atom
    // rows, which may begin with ATOM too, are reached.
    if (line.substr(0, 5) == "data_" || line.substr(0, 11) == "_atom_site.") return "mmcif";
    if (line.substr(0, 6) == "ATOM  " || line.substr(0, 6) == "HETATM") return "pdb";
    pos = end + 1;
  }
  throw StructureError("the structure " + name + " is neither a PDB nor an mmCIF file (no atom records)");
}

// Checks the text, lets gemmi parse it, keeps the first model without alternatives, completes the
// entities and converts the result. The text is taken by value so that it can be moved into the
// structure at the end.
Structure parse_structure(std::string text, const std::string& name, const ReadOptions& options) {
  // read_structure has already applied this limit while reading; text passed in directly meets it
  // only here.
  if (text.size() > options.max_bytes) {
    throw StructureError("the structure file " + name + " passes the limit of " +
                         std::to_string(options.max_bytes) + " bytes for structure files");
  }
  if (text.empty()) throw StructureError("the structure file " + name + " is empty");
  if (text.find('\0') != std::string::npos) {
    throw StructureError("the structure file " + name + " holds a NUL byte: it is no text file");
  }
  const std::string format = structure_format(name, text);
  gemmi::Structure st;
  std::map<std::string, std::string> description;
  try {
    if (format == "pdb") {
      check_pdb_coordinates(text, name);
      st = gemmi::read_pdb_from_memory(text.data(), text.size(), name);
    } else {
      gemmi::cif::Document doc = gemmi::cif::read_memory(text.data(), text.size(), name.c_str());
      if (doc.blocks.empty()) throw StructureError("the structure file " + name + " holds no data block");
      // Changes the block in place, so it must run before make_structure reads the atom rows.
      complete_atom_site(doc.blocks.front());
      st = gemmi::make_structure(doc);
      description = descriptions(doc.blocks.front());
    }
  } catch (const StructureError&) {
    // StructureError is itself a std::exception: without this clause the next handler would wrap
    // its finished message in a second one.
    throw;
  } catch (const std::exception& e) {
    throw StructureError("cannot read the structure file " + name + " as " + (format == "pdb" ? "PDB" : "mmCIF") +
                         ": " + e.what());
  }
  // Counted before the other models are erased, so the result gives the number in the file.
  const int models = static_cast<int>(st.models.size());
  // An atomless file is judged by its first model alone. The structure returned has no chains or
  // entities, but keeps the format, the model count and, if wanted, the text.
  if ((models == 0 || atoms_in(st.models.front()) == 0) && options.allow_empty) {
    Structure empty;
    empty.path = name;
    empty.format = format;
    empty.models = models;
    if (options.keep_text) empty.text = std::move(text);
    return empty;
  }
  if (models == 0 || atoms_in(st.models.front()) == 0) {
    throw StructureError("the structure file " + name + " holds no atoms" +
                         (format == "pdb" ? " (no ATOM or HETATM records)" : " (no _atom_site rows)"));
  }
  // The checks above make sure of a first model, which begin() + 1 relies on.
  st.models.erase(st.models.begin() + 1, st.models.end());
  // Counted after the other models are gone, so that only dropped alternatives enter the
  // difference.
  const std::size_t before = atoms_in(st.models.front());
  // Residues are counted too, since an alternative can be a whole residue of another component at
  // the same position.
  std::size_t residues_before = 0;
  for (const gemmi::Chain& ch : st.models.front().chains) residues_before += ch.residues.size();
  gemmi::remove_alternative_conformations(st);
  std::size_t residues_after = 0;
  for (const gemmi::Chain& ch : st.models.front().chains) residues_after += ch.residues.size();
  const std::size_t removed = before - atoms_in(st.models.front());
  try {
    // Runs after the alternatives are gone, so subchains and entities are set up from the residues
    // that stay.
    gemmi::setup_entities(st);
    // Has to follow setup_entities, whose subchain names and entities it changes, and precede
    // convert, which copies them.
    if (format == "pdb") tidy_pdb_names(st);
    // Without SEQRES (entity_poly_seq) the sequence is that of the residues.
    for (gemmi::Entity& e : st.entities) {
      // Sequences given in the file are kept, as they may hold residues that have no coordinates.
      if (e.entity_type != gemmi::EntityType::Polymer || !e.full_sequence.empty()) continue;
      for (gemmi::Chain& ch : st.models.front().chains) {
        const gemmi::ConstResidueSpan polymer = static_cast<const gemmi::Chain&>(ch).get_polymer();
        // The first chain whose polymer belongs to the entity supplies the sequence; further
        // copies are not looked at.
        if (polymer && std::find(e.subchains.begin(), e.subchains.end(), polymer.subchain_id()) != e.subchains.end()) {
          e.full_sequence = polymer.extract_sequence();
          break;
        }
      }
    }
    // Numbers the residues by their place in full_sequence, so the loop above must have filled the
    // missing sequences. `true` renumbers even where numbers are present.
    gemmi::assign_label_seq_id(st, true);
  } catch (const std::exception& e) {
    throw StructureError("cannot set up the entities of the structure file " + name + ": " + e.what());
  }
  Structure out;
  try {
    out = convert(st, description);
  } catch (const StructureError& e) {
    // convert names only the atom and residue at fault; the file's name is added here.
    throw StructureError("the structure file " + name + ": " + e.what());
  }
  out.path = name;
  out.format = format;
  out.models = models;
  // Atoms and whole residues are added up: going from 1010 atoms in 100 residues to 1000 in 99
  // gives 10 + 1 = 11.
  out.alternatives_removed = static_cast<int>(removed + (residues_before - residues_after));
  // The move empties `text`, so it stands after its last use.
  if (options.keep_text) out.text = std::move(text);
  return out;
}

// read_file_text inflates the data before parsing, so parse_structure sees plain text and cannot
// know of the gzip; the flag is carried over here.
Structure read_structure(const std::string& path, const ReadOptions& options) {
  FileText file = read_file_text(path, options.max_bytes);
  // Only the text is moved out of `file`; its gzipped flag is still good on the next line.
  Structure s = parse_structure(std::move(file.text), path, options);
  s.gzipped = file.gzipped;
  return s;
}

}  // namespace quorlance::structure
