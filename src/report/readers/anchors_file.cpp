/*
 * Turns a text table into one list of label anchors, each row giving either a position or a
 * residue to look up. Lines come one at a time from LineReader, are split into fields, and
 * coordinate_row picks the branch. Both branches go through add_anchor; a residue row then also
 * leaves a ResidueAnchor and, when it names a dye, a DyeAnchor. The anchors are moved into the
 * result only after the last line, so an error on any row returns nothing partial.
 */
#include "report/readers/anchors_file.hpp"

#include <cerrno>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "quorlance/core/c_locale.hpp"
#include "report/cli/option_checks.hpp"
#include "report/readers/bounded_input.hpp"
#include "structure/sites.hpp"

namespace quorlance::report {

namespace {

// An anchors file has a line per label (at most 399 of them): 16 MiB and
// 4 KiB lines leave room for comments and still stop a device or a binary.
constexpr std::uint64_t anchors_size_limit = std::uint64_t{16} << 20;
constexpr std::size_t anchors_line_limit = 4096;

// A number in a file, as strtod reads it in the C locale.
bool file_number(const std::string& text, double& out) {
  // strtod takes its decimal point from the locale: under one with a decimal comma, "1.5" would
  // stop at the point and be refused. It also accepts "nan" and "inf", which is why finite_number
  // tests further.
  const quorlance::CLocaleScope c_locale;
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return !text.empty() && *end == '\0';
}

bool finite_number(const std::string& text) {
  double v = 0.0;
  return file_number(text, v) && std::isfinite(v);
}

// Four numbers are coordinates; so is a row whose second field is a number,
// unless the structure has a chain of that name.
bool coordinate_row(const std::vector<std::string>& fields, const structure::Structure* st) {
  // Tested before the chain lookup, so "12 1 5.0 7.5" is read as coordinates even when the
  // structure has a chain "1".
  if (fields.size() == 4 && finite_number(fields[1]) && finite_number(fields[2]) && finite_number(fields[3])) {
    return true;
  }
  // With a chain "1" in the structure, "12 1 45" is a residue row; without that chain it counts as
  // coordinates, and the caller then reports the wrong field count.
  return finite_number(fields[1]) && !(st && st->has_chain(fields[1]));
}

}  // namespace

AnchorsFile read_anchors_file(const std::string& path, const Network& net, const structure::Structure* structure) {
  AnchorList list(net);
  AnchorsFile file;
  try {
    LineReader in(path, "anchors", anchors_size_limit, anchors_line_limit);
    std::string_view view;
    bool first_data = true;
    while (in.next(view)) {
      const int line_number = in.line_number();
      std::string line(view);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::istringstream split(line);
      std::vector<std::string> fields;
      for (std::string f; split >> f;) {
        // Only a '#' at the start of a field opens a comment; in "A#1" it stays part of the field.
        if (f[0] == '#') break;
        fields.push_back(f);
      }
      if (fields.empty()) continue;
      const std::string where = path + ": line " + std::to_string(line_number);
      char* end = nullptr;
      // strtoll reports an out-of-range number through errno and never clears it, so a stale value
      // would spoil a good label.
      errno = 0;
      const long long number = std::strtoll(fields[0].c_str(), &end, 10);
      const bool numeric = *end == 0 && errno == 0;
      // Blank and comment lines do not use up the header's chance, since they are skipped before
      // this test.
      if (!numeric && first_data) {
        first_data = false;  // a header line
        continue;
      }
      first_data = false;
      if (!numeric || fields.size() < 3) {
        throw InputError(where + ": expected label, x, y, z or label, chain, residue[ins] [atom]");
      }
      if (coordinate_row(fields, structure)) {
        if (fields.size() != 4) throw InputError(where + ": expected label, x, y, z");
        double v[3];
        for (int k = 0; k < 3; ++k) {
          if (!file_number(fields[static_cast<std::size_t>(k) + 1], v[k])) {
            throw InputError(where + ": the coordinates are not numbers");
          }
        }
        add_anchor(list, number, v[0], v[1], v[2], where);
        continue;
      }
      // A residue row.
      structure::SiteRow row;
      try {
        row = structure::parse_site_row(fields);
      } catch (const structure::StructureError& e) {
        throw InputError(where + ": " + e.what());
      }
      const std::string residue = structure::residue_id(row.chain, row.residue, row.icode);
      if (!structure) {
        throw InputError(where + ": label " + row.label + " is anchored to residue " + residue +
                         ", which needs the structure (--structure FILE)");
      }
      structure::ResolvedSite site;
      try {
        site = structure::resolve_site(*structure, row);
      } catch (const structure::StructureError& e) {
        throw InputError(where + ": " + e.what());
      }
      // A dye row enters with its attachment atom first; the dye branch then overwrites the
      // position through list.anchors.back(). That entry also supplies the label index below, so
      // nothing else may be appended in between.
      add_anchor(list, number, site.atom->x, site.atom->y, site.atom->z, where);
      if (!site.warning.empty()) file.warnings.push_back(where + ": " + site.warning);
      if (!row.dye.empty()) {
        // A dye: the label sits at its accessible volume's mean position.
        Anchor& a = list.anchors.back();
        DyeAnchor d = dye_anchor(*structure, row, a.label, static_cast<int>(number), where);
        a.x = d.mean[0];
        a.y = d.mean[1];
        a.z = d.mean[2];
        // dye_anchor has already put `where` in front of these. They are copied before d is moved
        // from.
        file.warnings.insert(file.warnings.end(), d.warnings.begin(), d.warnings.end());
        file.dyes.push_back(std::move(d));
      }
      // Dye rows reach this point too, so they are listed in both dyes and residues, here with the
      // attachment atom.
      ResidueAnchor r;
      r.label = list.anchors.back().label;
      r.chain = row.chain;
      r.number = row.residue;
      r.icode = row.icode;
      r.residue = site.residue->name;
      r.asym = site.residue->asym;
      r.entity = site.residue->entity;
      r.label_seq = site.residue->label_seq;
      r.atom = site.atom->name;
      r.element = site.atom->element;
      r.default_atom = site.default_atom;
      file.residues.push_back(std::move(r));
    }
  } catch (const BoundedInputError& e) {
    throw InputError(e.what());
  }
  file.anchors = std::move(list.anchors);
  return file;
}

}  // namespace quorlance::report
