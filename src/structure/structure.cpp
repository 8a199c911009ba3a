/*
 * Looks up entities, residues and atoms by linear search through the nested vectors, where the
 * first match wins; the pointers returned lead into those vectors and end with any change that
 * moves their elements.
 */
#include "structure/structure.hpp"

namespace quorlance::structure {

const Atom* Residue::find_atom(std::string_view atom_name) const {
  for (const Atom& a : atoms) {
    if (a.name == atom_name) return &a;
  }
  return nullptr;
}

const Entity* Structure::find_entity(std::string_view id) const {
  for (const Entity& e : entities) {
    if (e.id == id) return &e;
  }
  return nullptr;
}

const Residue* Structure::find_residue(std::string_view chain, int number, char icode) const {
  for (const Chain& c : chains) {
    // The search goes on past a chain of the right name that lacks the residue, because several
    // chains may share a name.
    if (c.name != chain) continue;
    for (const Residue& r : c.residues) {
      if (r.number == number && r.icode == icode) return &r;
    }
  }
  return nullptr;
}

bool Structure::has_chain(std::string_view chain) const {
  for (const Chain& c : chains) {
    if (c.name == chain) return true;
  }
  return false;
}

std::size_t Structure::atom_count() const {
  std::size_t n = 0;
  for (const Chain& c : chains) {
    for (const Residue& r : c.residues) n += r.atoms.size();
  }
  return n;
}

// Gives "A 52A", or ". -3" for a blank chain without insertion code.
std::string residue_id(std::string_view chain, int number, char icode) {
  std::string s = chain.empty() ? std::string(".") : std::string(chain);
  s += ' ';
  s += std::to_string(number);
  if (icode != ' ') s += icode;
  return s;
}

}  // namespace quorlance::structure
