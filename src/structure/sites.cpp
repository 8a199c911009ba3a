/*
 * Turns the split fields of a label row into a SiteRow and finds the residue and atom it means.
 * parse_site_row checks only the form of the row; resolve_site looks it up in a Structure and asks
 * default_atom when the row names no atom. The resolved site points into the Structure, which must
 * outlive it and keep its vectors unchanged.
 */
#include "structure/sites.hpp"

#include <cctype>
#include <cstdlib>

namespace quorlance::structure {

namespace {

// "52", "52A", "-3", "+7b": number and insertion code; false when not one.
bool parse_residue(const std::string& s, int& number, char& icode) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
  const std::size_t digits = i;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
  // At least one digit, and at most nine, so that the value (up to 999999999) fits a 32-bit int.
  if (i == digits || i - digits > 9) return false;
  icode = ' ';
  if (i < s.size()) {
    // Just one letter may follow the digits: "52A" passes, "52AB" and "52-" do not.
    if (i + 1 != s.size() || !std::isalpha(static_cast<unsigned char>(s[i]))) return false;
    icode = s[i];
  }
  number = static_cast<int>(std::strtol(s.substr(0, i).c_str(), nullptr, 10));
  return true;
}

// "LYS" becomes "Lys"; the first character stays as it is.
std::string capitalised(const std::string& name) {
  std::string s = name;
  for (std::size_t i = 1; i < s.size(); ++i) s[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
  return s;
}

}  // namespace

bool is_dye_field(std::string_view field) { return field.find('=') != std::string_view::npos; }

SiteRow parse_site_row(const std::vector<std::string>& fields) {
  if (fields.empty()) throw StructureError("an empty row");
  SiteRow row;
  row.label = fields[0];
  const std::string who = "label " + row.label;
  if (fields.size() < 3) throw StructureError(who + ": expected label, chain, residue[ins] and an optional atom");
  row.chain = fields[1] == "." ? std::string() : fields[1];
  if (!parse_residue(fields[2], row.residue, row.icode)) {
    throw StructureError(who + ": the residue \"" + fields[2] +
                         "\" is not a residue number with an optional insertion code (52, 52A, -3)");
  }
  std::size_t next = 3;
  // The atom may be left out before a dye: in "K6 A 6 dye=X" the fourth field holds '=', so atom
  // stays empty and the field goes to dye.
  if (next < fields.size() && !is_dye_field(fields[next])) row.atom = fields[next++];
  if (next < fields.size() && is_dye_field(fields[next])) row.dye = fields[next++];
  if (next < fields.size()) {
    throw StructureError(who + ": unexpected field \"" + fields[next] +
                         "\" (a row is label, chain, residue[ins], [atom], [dye])");
  }
  return row;
}

// The one-letter code is raised to upper case, so a modified base, tabulated in lower case, gets
// the same atom as its standard one. An empty result makes resolve_site ask for a named atom.
std::string default_atom(const Residue& r) {
  const char code = static_cast<char>(std::toupper(static_cast<unsigned char>(r.one_letter)));
  // Both tests must hold for CA: a modified glycine with code 'g' but another name gets CB.
  if (r.kind == ResidueKind::amino_acid) return code == 'G' && r.name == "GLY" ? "CA" : "CB";
  if (r.kind == ResidueKind::dna || r.kind == ResidueKind::rna) {
    if (code == 'C' || code == 'T' || code == 'U') return "C5";
    if (code == 'A' || code == 'G' || code == 'I') return "C8";
  }
  return "";
}

std::string residue_text(const Residue& r) {
  std::string s = r.chain.empty() ? std::string("blank chain") : "chain " + r.chain;
  s.append(" ").append(capitalised(r.name)).append(std::to_string(r.number));
  if (r.icode != ' ') s += r.icode;
  return s;
}

ResolvedSite resolve_site(const Structure& st, const SiteRow& row) {
  const std::string who = "label " + row.label;
  const std::string where = residue_id(row.chain, row.residue, row.icode);
  // Asked apart from the residue, so the message tells a missing chain from a missing residue.
  if (!st.has_chain(row.chain)) {
    throw StructureError(who + ": the structure " + st.path + " has no chain " +
                         (row.chain.empty() ? std::string("blank (\".\")") : row.chain) + " (residue " + where + ")");
  }
  ResolvedSite site;
  site.residue = st.find_residue(row.chain, row.residue, row.icode);
  if (!site.residue) throw StructureError(who + ": the structure " + st.path + " has no residue " + where);
  const Residue& r = *site.residue;
  std::string atom = row.atom;
  if (atom.empty()) {
    site.default_atom = true;
    atom = default_atom(r);
    if (atom.empty()) {
      throw StructureError(who + ": residue " + residue_text(r) + " has no default atom; name the atom in the row");
    }
    // Only a default CB gives way to CA; a CB named in the row is an error if missing. Without a
    // CA as well, the error below names CB.
    if (atom == "CB" && !r.find_atom("CB") && r.find_atom("CA")) {
      site.warning = who + ": residue " + residue_text(r) + " has no CB atom; its CA is taken";
      atom = "CA";
    }
  }
  site.atom = r.find_atom(atom);
  if (!site.atom) throw StructureError(who + ": residue " + residue_text(r) + " has no atom " + atom);
  return site;
}

}  // namespace quorlance::structure
