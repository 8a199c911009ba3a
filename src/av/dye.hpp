// A dye on a flexible linker, as the accessible-volume (AV) model sees it: a
// linker of length L and width w ending in a dye of one radius (AV1) or three
// (AV3). Dyes come from the table below by name or are given explicitly.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quorlance::av {

// An input the AV tools refuse: a dye, a site, a sites or job file. The
// message names the site, label or line at fault.
class AvError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The bounds of a dye's parameters (Å): every length above 0, L at most this.
inline constexpr double max_linker_length = 50.0;

struct Dye {
  std::string name;            // the table's name; empty when given explicitly
  double linker_length = 0.0;  // L
  double linker_width = 0.0;   // w
  std::vector<double> radii;   // one (AV1) or three (AV3)
  int linker_atoms = 0;        // atoms from the attachment atom to the dye (0: not stated)
  std::string source;          // where the values come from
};

// The dye table, in the order docs/av.md lists it.
const std::vector<Dye>& dye_table();

// The table's dye of that name (case ignored), or null.
const Dye* find_dye(std::string_view name);

// The dye of a site's dye field: "dye=NAME" (a name of the table) or
// "L=20.5,w=4.5,R=5.0/4.5/1.5" (keys in any order, each once; R one value or
// three separated by '/'; an optional "atoms=N", the linker's atom count).
// Throws AvError starting with `who`.
Dye parse_dye(std::string_view field, std::string_view who);

// Throws AvError starting with `who` unless L, w and every R are finite and
// above 0, L at most max_linker_length, and there are one or three radii.
void check_dye(const Dye& dye, std::string_view who);

// "Alexa488 (L 20.5, w 4.5, R 5/4.5/1.5 A)" or "L 20.5, w 4.5, R 3.5 A".
std::string dye_text(const Dye& dye);

// The dye field that names this dye again ("dye=Alexa488" or the explicit form).
std::string dye_field(const Dye& dye);

}  // namespace quorlance::av
