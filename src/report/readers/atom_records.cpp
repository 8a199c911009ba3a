/*
 * Collects atom positions and distinct chain names, either from raw PDB or mmCIF text or from a
 * structure already parsed. read_atom_records picks the text parser by format and holds the C
 * locale while it runs; both parsers convert fields with number_of and register chains through
 * add_chain. atom_records fills the same AtomRecords from the parsed structure, and free_chain
 * works on the resulting chain names.
 */
#include "report/readers/atom_records.hpp"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "quorlance/core/c_locale.hpp"

namespace quorlance::report {

namespace {

// Trims spaces, then demands that strtod use up the rest: " 12.500" passes, while "1.2x", a blank
// field, "nan" and an out-of-range value give false. v may have been written even then.
bool number_of(const std::string& text, double& v) {
  std::size_t a = text.find_first_not_of(' ');
  if (a == std::string::npos) return false;
  std::size_t b = text.find_last_not_of(' ');
  const std::string t = text.substr(a, b - a + 1);
  char* end = nullptr;
  errno = 0;
  v = std::strtod(t.c_str(), &end);
  return end == t.c_str() + t.size() && errno == 0 && std::isfinite(v);
}

// Keeps the first occurrence, so the order of appearance survives; the linear search runs once per
// atom.
void add_chain(AtomRecords& r, const std::string& chain) {
  for (const std::string& c : r.chains) {
    if (c == chain) return;
  }
  r.chains.push_back(chain);
}

AtomRecords pdb_atoms(const std::string& text) {
  AtomRecords atoms;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.compare(0, 6, "ENDMDL") == 0) break;  // the first model only
    if (line.compare(0, 6, "ATOM  ") != 0 && line.compare(0, 6, "HETATM") != 0) continue;
    // The z field takes offsets 46 to 53, so a shorter line cannot hold all three coordinates;
    // this also keeps the substr calls and line[21] in range.
    if (line.size() < 54) continue;
    AtomPosition p{};
    if (number_of(line.substr(30, 8), p[0]) && number_of(line.substr(38, 8), p[1]) &&
        number_of(line.substr(46, 8), p[2])) {
      atoms.positions.push_back(p);
      add_chain(atoms, std::string(1, line[21]));
    }
  }
  return atoms;
}

// Whitespace-separated values, quoted ones kept whole.
std::vector<std::string> tokens(const std::string& line) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    if (i >= line.size()) break;
    if (line[i] == '\'' || line[i] == '"') {
      const char q = line[i];
      std::size_t j = i + 1;
      while (j < line.size() && !(line[j] == q && (j + 1 == line.size() || line[j + 1] == ' ' || line[j + 1] == '\t'))) ++j;
      out.push_back(line.substr(i + 1, j - i - 1));
      i = j + 1;
    } else {
      std::size_t j = i;
      while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
      out.push_back(line.substr(i, j - i));
      i = j;
    }
  }
  return out;
}

// Finds the coordinate loop by its item names, then reads its rows by column index. An index of -1
// means the item has not been seen. Reading stops at the end of that loop or where the model
// number changes.
AtomRecords mmcif_atoms(const std::string& text) {
  AtomRecords atoms;
  std::istringstream lines(text);
  std::string line;
  std::vector<std::string> items;
  bool in_loop = false, in_rows = false;
  int x = -1, y = -1, z = -1, model = -1, chain = -1;
  std::string first_model;
  std::vector<std::string> row;
  while (std::getline(lines, line)) {
    const std::vector<std::string> t = tokens(line);
    // A blank or '#' line ends the rows once they have begun, but is skipped anywhere before.
    if (t.empty() || t.front()[0] == '#') {
      if (in_rows) break;
      continue;
    }
    if (t.front() == "loop_") {
      if (in_rows) break;
      in_loop = true;
      items.clear();
      continue;
    }
    if (in_loop && !in_rows && t.front()[0] == '_') {
      if (t.front().compare(0, 11, "_atom_site.") == 0) {
        const std::string item = t.front().substr(11);
        // The number of items seen so far is this item's column in every row, so items outside
        // _atom_site must be counted as well.
        const int k = static_cast<int>(items.size());
        if (item == "Cartn_x") x = k;
        if (item == "Cartn_y") y = k;
        if (item == "Cartn_z") z = k;
        if (item == "pdbx_PDB_model_num") model = k;
        // auth_asym_id wins in either order: it overwrites an earlier label_asym_id, and a later
        // label_asym_id finds chain already set.
        if (item == "auth_asym_id" || (item == "label_asym_id" && chain < 0)) chain = k;
      }
      items.push_back(t.front());
      continue;
    }
    if (in_loop && !in_rows) {
      // The first line that is not an item name ends the loop's header. Without all three
      // coordinate columns the loop is dropped, and its rows are passed over until the next
      // "loop_".
      if (x < 0 || y < 0 || z < 0) {  // a loop of something else
        in_loop = false;
        x = y = z = model = chain = -1;
        continue;
      }
      in_rows = true;
    }
    if (!in_rows) continue;
    if (t.front()[0] == '_' || t.front().compare(0, 5, "data_") == 0) break;
    row.insert(row.end(), t.begin(), t.end());
    // Once past this test the row has a value for each item, so the column indices below are in
    // range.
    if (row.size() < items.size()) continue;  // a row may span lines
    if (model >= 0) {
      if (first_model.empty()) first_model = row[static_cast<std::size_t>(model)];
      if (row[static_cast<std::size_t>(model)] != first_model) break;
    }
    AtomPosition p{};
    if (number_of(row[static_cast<std::size_t>(x)], p[0]) && number_of(row[static_cast<std::size_t>(y)], p[1]) &&
        number_of(row[static_cast<std::size_t>(z)], p[2])) {
      atoms.positions.push_back(p);
      if (chain >= 0) add_chain(atoms, row[static_cast<std::size_t>(chain)]);
    }
    row.clear();
  }
  return atoms;
}

}  // namespace

AtomRecords read_atom_records(const std::string& text, const std::string& format) {
  const quorlance::CLocaleScope c_locale;  // strtod's decimal point
  // Any format other than "mmcif" is read as PDB.
  return format == "mmcif" ? mmcif_atoms(text) : pdb_atoms(text);
}

AtomRecords atom_records(const structure::Structure& s) {
  AtomRecords atoms;
  for (const structure::Chain& ch : s.chains) {
    for (const structure::Residue& r : ch.residues) {
      for (const structure::Atom& a : r.atoms) atoms.positions.push_back({a.x, a.y, a.z});
    }
    // An unnamed chain is recorded as a blank, the same name pdb_atoms takes from an empty chain
    // column.
    if (!ch.residues.empty()) add_chain(atoms, ch.name.empty() ? std::string(" ") : ch.name);
  }
  return atoms;
}

// Only one-letter names can block a candidate: with chains "L", "A" and "BB" the result is 'B'.
char free_chain(const std::vector<std::string>& chains) {
  static const char order[] = "LABCDEFGHIJKMNOPQRSTUVWXYZ0123456789";
  for (const char* c = order; *c != 0; ++c) {
    bool used = false;
    for (const std::string& name : chains) used = used || name == std::string(1, *c);
    if (!used) return *c;
  }
  return 0;
}

}  // namespace quorlance::report
