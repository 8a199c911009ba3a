/*
 * Turns dye descriptions into Dye values and back into text. A field either names a row of a fixed
 * table, which is copied as it stands, or spells out its parameters, which are split, parsed and
 * then passed through the range checks. Failures are thrown as AvError with the caller's own
 * prefix, so the message points at the site or option concerned. The text functions go the other
 * way, one for people to read and one in the syntax the parser takes.
 */
#include "av/dye.hpp"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace quorlance::av {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char is needed because tolower is undefined for negative char values,
  // which bytes above 127 can be.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string number_text(double v) {
  char buf[32];
  // Six significant digits without trailing zeros: 5.0 becomes "5" and 4.5 stays "4.5".
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

// Accepts text only if strtod consumes all of it, so "4.5A" fails. The copy supplies the
// terminating null that a string_view need not have. The isfinite test is needed because strtod
// also reads "inf" and "nan". On failure out may already have been overwritten.
bool parse_number(std::string_view text, double& out) {
  const std::string s(text);
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size() && errno != ERANGE && std::isfinite(out);
}

// Empty pieces are kept: "5//1" gives three parts and an empty string gives one. The views point
// into the caller's text, which must outlive them.
std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = s.find(sep, start);
    parts.push_back(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

std::string radii_text(const Dye& dye) {
  std::string s;
  for (double r : dye.radii) {
    if (!s.empty()) s += '/';
    s += number_text(r);
  }
  return s;
}

}  // namespace

const std::vector<Dye>& dye_table() {
  // Built once on the first call and not changed afterwards, so the pointers find_dye returns stay
  // valid while the program runs.
  static const std::vector<Dye> table{
      {"Alexa488", 20.5, 4.5, {5.0, 4.5, 1.5}, 14,
       "Kalinin et al. 2012 Nat Methods 9:1218 (AV3 parameters of Alexa Fluor 488 C5-maleimide)"},
  };
  return table;
}

const Dye* find_dye(std::string_view name) {
  const std::string key = lower(name);
  for (const Dye& d : dye_table()) {
    if (lower(d.name) == key) return &d;
  }
  return nullptr;
}

void check_dye(const Dye& dye, std::string_view who) {
  const std::string w(who);
  auto positive = [&](double v, const char* what) {
    // Written as a negated "finite and above 0" so that NaN is refused too.
    if (!(std::isfinite(v) && v > 0.0)) throw AvError(w + ": the dye's " + what + " must be above 0 A");
  };
  positive(dye.linker_length, "linker length L");
  positive(dye.linker_width, "linker width w");
  // The limit itself is allowed: 50 passes and 50.1 does not.
  if (dye.linker_length > max_linker_length) {
    throw AvError(w + ": the dye's linker length L " + number_text(dye.linker_length) + " A is above " +
                  number_text(max_linker_length) + " A");
  }
  if (dye.radii.size() != 1 && dye.radii.size() != 3) {
    throw AvError(w + ": a dye has one radius (AV1) or three (AV3)");
  }
  for (double r : dye.radii) positive(r, "radius R");
}

Dye parse_dye(std::string_view field, std::string_view who) {
  const std::string w(who);
  const std::string text(field);
  // With a start position of 0, rfind matches only at the beginning, so this is a prefix test; the
  // 4 below is the length of "dye=".
  if (text.rfind("dye=", 0) == 0) {
    const std::string name = text.substr(4);
    const Dye* d = find_dye(name);
    if (!d) {
      std::string names;
      for (const Dye& t : dye_table()) {
        if (!names.empty()) names += ", ";
        names += t.name;
      }
      throw AvError(w + ": no dye \"" + name + "\" in the dye table (" + names +
                    "); or give it as L=..,w=..,R=..[/../..]");
    }
    return *d;
  }
  Dye dye;
  bool have_l = false, have_w = false, have_r = false, have_atoms = false;
  // Commas separate the keys and slashes separate the radii, so "L=20.5,w=4.5,R=5.0/4.5/1.5" gives
  // three parts, the last with three radii. A trailing comma leaves an empty part, which is
  // refused as having no value.
  for (std::string_view part : split(field, ',')) {
    const std::size_t eq = part.find('=');
    const std::string key = eq == std::string_view::npos ? std::string(part) : std::string(part.substr(0, eq));
    const std::string_view value = eq == std::string_view::npos ? std::string_view() : part.substr(eq + 1);
    // Builds the exception and leaves the throw to the caller, so that each message quotes the
    // whole field.
    auto bad = [&](const std::string& why) -> AvError {
      return AvError(w + ": the dye field \"" + text + "\": " + why +
                     " (expected dye=NAME or L=..,w=..,R=..[/../..])");
    };
    if (eq == std::string_view::npos) throw bad("\"" + key + "\" has no value");
    // Picks the flag that belongs to the key; null means an unknown key. Keys are case-sensitive,
    // unlike dye names, so "l=20" is refused.
    bool* seen = key == "L" ? &have_l : key == "w" ? &have_w : key == "R" ? &have_r : key == "atoms" ? &have_atoms : nullptr;
    if (!seen) throw bad("unknown key \"" + key + "\"");
    if (*seen) throw bad(key + " given twice");
    *seen = true;
    if (key == "R") {
      for (std::string_view r : split(value, '/')) {
        double v = 0.0;
        if (!parse_number(r, v)) throw bad("R needs numbers, one or three separated by '/'");
        dye.radii.push_back(v);
      }
      if (dye.radii.size() != 1 && dye.radii.size() != 3) throw bad("R needs one radius (AV1) or three (AV3)");
    } else if (key == "atoms") {
      double v = 0.0;
      // The range test comes before the cast to int, so the value fits, and the floor comparison
      // turns away fractions such as 12.5.
      if (!parse_number(value, v) || v < 1.0 || v > 1000.0 || v != std::floor(v)) {
        throw bad("atoms needs a whole number from 1 to 1000");
      }
      dye.linker_atoms = static_cast<int>(v);
    } else {
      double v = 0.0;
      if (!parse_number(value, v)) throw bad(key + " needs a number");
      (key == "L" ? dye.linker_length : dye.linker_width) = v;
    }
  }
  // The atom count is the one optional key; left out, it stays 0.
  if (!have_l || !have_w || !have_r) {
    throw AvError(w + ": the dye field \"" + text + "\" needs L, w and R (e.g. L=20.5,w=4.5,R=5.0/4.5/1.5)");
  }
  // Signs and the length limit are tested only here: "w=-3" parses as a number above and is
  // refused by this call.
  check_dye(dye, who);
  return dye;
}

std::string dye_text(const Dye& dye) {
  const std::string radii = radii_text(dye);
  std::string s = "L " + number_text(dye.linker_length) + ", w " + number_text(dye.linker_width) + ", R " + radii + " A";
  return dye.name.empty() ? s : dye.name + " (" + s + ")";
}

std::string dye_field(const Dye& dye) {
  if (!dye.name.empty()) return "dye=" + dye.name;
  const std::string radii = radii_text(dye);
  std::string s = "L=" + number_text(dye.linker_length) + ",w=" + number_text(dye.linker_width) + ",R=" + radii;
  // A count of 0 is left out because parse_dye accepts atoms only from 1 up.
  if (dye.linker_atoms > 0) s += ",atoms=" + std::to_string(dye.linker_atoms);
  return s;
}

}  // namespace quorlance::av
