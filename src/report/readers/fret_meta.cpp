/*
 * Turns a line-by-line key and value text into one FretMeta and answers look-ups on the result.
 * The reader makes a single pass: a line is trimmed, split into fields, checked for plain ASCII
 * and handed to the branch of its key, which checks the number of values before it uses them.
 * Rules that span lines, such as required keys and dye names, wait until the pass is over, so
 * lines may come in nearly any order. The look-ups scan the vectors in file order and return
 * pointers into them, valid only while the FretMeta lives and its vectors do not change.
 */
#include "report/readers/fret_meta.hpp"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>
#include <utility>

#include "report/readers/bounded_input.hpp"
#include "report/readers/network_input.hpp"

namespace quorlance::report {

namespace {

// Strips the carriage return too, so a file with CRLF line ends reads like one with LF. Blanks
// inside the text stay; a text of blanks alone gives an empty string.
std::string trim(const std::string& s) {
  const auto a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  const auto b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// TABs separate the fields; a line without any is split on blanks.
std::vector<std::string> fields_of(const std::string& line) {
  std::vector<std::string> out;
  // One TAB anywhere decides for the whole line: with a TAB after the key, "method_name" keeps a
  // value of two words as one field, while with blanks only the same line gives three fields and
  // fails the count of values.
  const char sep = line.find('\t') != std::string::npos ? '\t' : ' ';
  std::size_t pos = 0;
  // The last field sets pos to size + 1, which ends the loop; pos equal to size is still a valid
  // start for substr and gives an empty field.
  while (pos <= line.size()) {
    auto end = line.find(sep, pos);
    if (end == std::string::npos) end = line.size();
    const std::string f = trim(line.substr(pos, end - pos));
    // Empty fields are dropped, so a run of separators counts as one. An empty field between two
    // TABs therefore holds no place, and the values after it move up.
    if (!f.empty()) out.push_back(f);
    pos = end + 1;
  }
  return out;
}

bool is_ascii_text(const std::string& s) {
  for (const char c : s) {
    // Accepts 0x20 to 0x7e, so control characters and each byte of a UTF-8 letter such as Å are
    // refused.
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e) return false;
  }
  return true;
}

}  // namespace

const FretDye* FretMeta::find_dye(const std::string& name) const {
  for (const FretDye& d : dyes) {
    if (d.name == name) return &d;
  }
  return nullptr;
}

const FretLabel* FretMeta::find_label(int number) const {
  for (const FretLabel& l : labels) {
    if (l.number == number) return &l;
  }
  return nullptr;
}

// The direction counts: a radius listed as D to A is not found when asked for as A to D. roles()
// tries both ways itself.
const ForsterRadius* FretMeta::find_radius(const std::string& donor, const std::string& acceptor) const {
  for (const ForsterRadius& r : radii) {
    if (r.donor == donor && r.acceptor == acceptor) return &r;
  }
  return nullptr;
}

// Builds the dyes each label may carry and takes the first combination that has a radius. With
// donor_acceptor D A, a radius D to A and no fixed dyes, the candidates are {D, A} and {A, D}, and
// the first try makes the first label the donor. If the first label has A fixed, A with A finds
// nothing, then A with D matches in reverse: first_is_donor is false, donor D, acceptor A. On
// false, out is left untouched.
bool FretMeta::roles(int first, int second, Roles& out) const {
  auto options = [&](int label, bool donor_first) {
    std::vector<std::string> v;
    const FretLabel* l = find_label(label);
    // A label listed with "-" has an empty dye and is treated like one not listed at all. With no
    // default donor either, the list stays empty and roles() returns false.
    if (l && !l->dye.empty()) {
      v.push_back(l->dye);
    } else if (!default_donor.empty()) {
      v.push_back(donor_first ? default_donor : default_acceptor);
      v.push_back(donor_first ? default_acceptor : default_donor);
    }
    return v;
  };
  for (const std::string& a : options(first, true)) {
    for (const std::string& b : options(second, false)) {
      // The first label as donor is tried before the reverse, so it wins when the radii list both
      // directions.
      if (const ForsterRadius* r = find_radius(a, b)) {
        out = {true, a, b, r};
        return true;
      }
      if (const ForsterRadius* r = find_radius(b, a)) {
        out = {false, b, a, r};
        return true;
      }
    }
  }
  return false;
}

FretMeta read_fret_meta(const std::string& path) {
  FretMeta m;
  m.path = path;
  std::set<std::string> given;  // single-valued keys seen
  // The lifetime flag is false by default, which also means intensity-based, so it cannot show
  // whether the key was there.
  bool analysis_given = false;
  try {
    LineReader in(path, "FRET metadata", std::uint64_t{16} << 20, 4096);
    std::string_view view;
    while (in.next(view)) {
      const int line_number = in.line_number();
      const std::string t = trim(std::string(view));
      // Only a '#' that opens the line starts a comment; a later one belongs to the value, as in a
      // SMILES triple bond. A line that passes here has at least one field, so f[0] exists.
      if (t.empty() || t[0] == '#') continue;
      const std::vector<std::string> f = fields_of(t);
      const std::string& key = f[0];
      const std::string where = path + ": line " + std::to_string(line_number) + " (" + key + ")";
      for (const std::string& v : f) {
        if (!is_ascii_text(v)) throw InputError(where + ": use plain ASCII text (an mmCIF file holds no other)");
      }
      // Counts the values without the key. Each branch must call it before it reads f[1] and
      // beyond.
      auto need = [&](std::size_t low, std::size_t high, const char* form) {
        if (f.size() - 1 < low || f.size() - 1 > high) throw InputError(where + ": expected " + key + " " + form);
      };
      auto number = [&](const std::string& text, const char* what, bool positive) {
        const char* begin = text.c_str();
        char* end = nullptr;
        // strtod sets errno on a range error but does not clear it, so an old ERANGE would refuse
        // a good number.
        errno = 0;
        const double v = std::strtod(begin, &end);
        // The whole field must be used up: "0.5x" stops at the x and is refused. "1e999" fails as
        // out of range; "nan" and "inf" parse but are not finite.
        if (end != begin + text.size() || errno == ERANGE || !std::isfinite(v) || (positive ? !(v > 0.0) : false)) {
          throw InputError(where + ": " + what + " \"" + text + "\" is not " +
                           (positive ? "a number above 0" : "a number"));
        }
        return v;
      };
      // Also records the key for the check of required keys after the loop, so a required single
      // value whose branch skips this call would be reported as missing.
      auto once = [&] {
        if (!given.insert(key).second) throw InputError(where + ": given twice");
      };
      // Constant tables the reader owns: nothing initialised at run time.
      static constexpr std::pair<std::string_view, double FretMeta::*> calibration[] = {
          {"phi_acceptor", &FretMeta::phi_acceptor},
          {"alpha", &FretMeta::alpha},
          {"gG_gR_ratio", &FretMeta::gg_gr_ratio},
          {"gamma", &FretMeta::gamma},               {"delta", &FretMeta::delta}, {"a_b", &FretMeta::a_b},
          {"donor_only_fraction", &FretMeta::donor_only_fraction},
          {"chi_square_reduced", &FretMeta::chi_square_reduced}};
      static constexpr std::pair<std::string_view, std::string FretMeta::*> texts[] = {
          {"method_name", &FretMeta::method_name},
          {"peak_assignment", &FretMeta::peak_assignment},
          {"instrument", &FretMeta::instrument},
          {"instrument_setting", &FretMeta::instrument_setting},
          {"experiment_condition", &FretMeta::experiment_condition},
          {"sample_condition", &FretMeta::sample_condition}};
      // Gives the member to fill, or null when the key is not in the table. The return type is
      // spelled out because the two returns, a member pointer and nullptr, would not deduce to one
      // type.
      auto member_of = [&key](const auto& table) -> decltype(table[0].second) {
        for (const auto& [name, member] : table) {
          if (name == key) return member;
        }
        return nullptr;
      };
      double FretMeta::*number_member = member_of(calibration);
      std::string FretMeta::*text_member = member_of(texts);
      if (key == "dye") {
        need(1, 3, "NAME [chromophore name] [reactive probe name]");
        if (m.find_dye(f[1])) throw InputError(where + ": dye " + f[1] + " is defined twice");
        FretDye d;
        d.name = f[1];
        if (f.size() > 2) d.chromophore = f[2];
        if (f.size() > 3) d.reactive = f[3];
        m.dyes.push_back(d);
      } else if (key == "dye_smiles") {
        // The one key that depends on order: its dye must already be defined, since the SMILES
        // goes straight into that entry.
        need(2, 2, "NAME SMILES");
        bool found = false;
        for (FretDye& d : m.dyes) {
          if (d.name == f[1]) {
            d.smiles = f[2];
            found = true;
          }
        }
        if (!found) throw InputError(where + ": dye " + f[1] + " is not defined above (dye NAME ...)");
      } else if (key == "label") {
        need(2, 4, "LABEL DYE|- [mutated] [modified]");
        char* end = nullptr;
        const long n = std::strtol(f[1].c_str(), &end, 10);
        // strtol stops at the first character that is no digit, so "12a" leaves end on the a and
        // is refused.
        if (*end != 0 || f[1].empty()) throw InputError(where + ": \"" + f[1] + "\" is not a label number");
        if (m.find_label(static_cast<int>(n))) throw InputError(where + ": label " + f[1] + " has a dye already");
        FretLabel l;
        l.number = static_cast<int>(n);
        // An empty dye is stored for "-", yet the entry still keeps the mutated and modified
        // flags. Whether a named dye exists is checked after the loop.
        if (f[2] != "-") l.dye = f[2];
        for (std::size_t k = 3; k < f.size(); ++k) {
          if (f[k] == "mutated") {
            l.mutated = true;
          } else if (f[k] == "modified") {
            l.modified = true;
          } else {
            throw InputError(where + ": \"" + f[k] + "\" is neither mutated nor modified");
          }
        }
        m.labels.push_back(l);
      } else if (key == "donor_acceptor") {
        need(2, 2, "DONOR ACCEPTOR");
        once();
        m.default_donor = f[1];
        m.default_acceptor = f[2];
      } else if (key == "forster_radius") {
        need(4, 4, "DONOR ACCEPTOR R0 REDUCED_R0 (dye names, A)");
        // Only the same direction counts as a repeat; D to A and A to D may both be given.
        if (m.find_radius(f[1], f[2])) throw InputError(where + ": " + f[1] + " to " + f[2] + " is given twice");
        m.radii.push_back({f[1], f[2], number(f[3], "R0", true), number(f[4], "the reduced R0", true)});
      } else if (key == "analysis") {
        need(1, 1, "intensity-based | lifetime-based");
        once();
        if (f[1] != "intensity-based" && f[1] != "lifetime-based") {
          throw InputError(where + ": \"" + f[1] + "\" is neither intensity-based nor lifetime-based");
        }
        m.lifetime = f[1] == "lifetime-based";
        analysis_given = true;
      } else if (number_member != nullptr) {
        need(1, 1, "VALUE");
        once();
        m.*number_member = number(f[1], key.c_str(), false);
      } else if (key == "alpha_sd" || key == "beta") {
        // These two are optional<double>, which the table of plain double members cannot point to.
        // Left out, they stay without a value instead of reading as zero.
        need(1, 1, "VALUE");
        once();
        (key == "beta" ? m.beta : m.alpha_sd) = number(f[1], key.c_str(), false);
      } else if (text_member != nullptr) {
        need(1, 1, "TEXT");
        once();
        m.*text_member = f[1];
      } else if (key == "lifetime_fit_model") {
        need(1, 2, "NAME [description]");
        once();
        m.fit_model = f[1];
        if (f.size() > 2) m.fit_model_description = f[2];
      } else if (key == "reference_lifetime") {
        need(3, 3, "SPECIES FRACTION LIFETIME_NS");
        // May be repeated, one species a line, so once() is not called. The lifetime must be above
        // 0, the fraction only finite.
        m.reference.push_back({f[1], number(f[2], "the fraction", false), number(f[3], "the lifetime", true)});
      } else if (key == "distance_type") {
        need(1, 1, "R_mp | <R_DA> | <R_DA>_E");
        once();
        if (f[1] != "R_mp" && f[1] != "<R_DA>" && f[1] != "<R_DA>_E") {
          throw InputError(where + ": \"" + f[1] + "\" is none of R_mp, <R_DA>, <R_DA>_E");
        }
        m.distance_type = f[1];
      } else if (key == "measurement") {
        need(1, 1, "single-molecule | ensemble");
        once();
        if (f[1] != "single-molecule" && f[1] != "ensemble") {
          throw InputError(where + ": \"" + f[1] + "\" is neither single-molecule nor ensemble");
        }
        m.measurement = f[1];
      } else if (key == "solvent_phase") {
        need(1, 1, "liquid | vitrified | other");
        once();
        if (f[1] != "liquid" && f[1] != "vitrified" && f[1] != "other") {
          throw InputError(where + ": \"" + f[1] + "\" is none of liquid, vitrified, other");
        }
        m.solvent_phase = f[1];
      } else {
        // An error rather than a skipped line, so that a misspelt optional key does not vanish
        // unnoticed.
        throw InputError(where + ": unknown key (see the README's Deposition section for the keys)");
      }
    }
  } catch (const BoundedInputError& e) {
    // Callers then have one error type to catch for both the bounded reader and the checks here.
    throw InputError(e.what());
  }
  // What the dictionary requires and only the file can say.
  std::vector<std::string> missing;
  // Gathers every missing key before throwing, so one run names them all. A file with comments
  // alone lacks analysis, donor_only_fraction, chi_square_reduced, dye and forster_radius; the
  // keys of either analysis are asked for only once the analysis is known.
  if (!analysis_given) missing.push_back("analysis");
  for (const char* k : {"donor_only_fraction", "chi_square_reduced"}) {
    if (!given.count(k)) missing.push_back(k);
  }
  if (analysis_given && !m.lifetime) {
    for (const char* k : {"phi_acceptor", "alpha", "gG_gR_ratio", "gamma", "delta", "a_b"}) {
      if (!given.count(k)) missing.push_back(k);
    }
  }
  if (analysis_given && m.lifetime) {
    if (!given.count("lifetime_fit_model")) missing.push_back("lifetime_fit_model");
    // This key is not recorded in given, so the stored rows show whether it was there.
    if (m.reference.empty()) missing.push_back("reference_lifetime");
  }
  if (m.dyes.empty()) missing.push_back("dye");
  if (m.radii.empty()) missing.push_back("forster_radius");
  if (!missing.empty()) {
    std::string list;
    for (const std::string& k : missing) list += (list.empty() ? "" : ", ") + k;
    throw InputError("the FRET metadata file " + path + " lacks " + list);
  }
  for (const std::string& d : {m.default_donor, m.default_acceptor}) {
    if (!d.empty() && !m.find_dye(d)) {
      throw InputError(path + ": donor_acceptor names dye " + d + ", which no dye line defines");
    }
  }
  for (const FretLabel& l : m.labels) {
    if (!l.dye.empty() && !m.find_dye(l.dye)) {
      throw InputError(path + ": label " + std::to_string(l.number) + " carries dye " + l.dye +
                       ", which no dye line defines");
    }
  }
  // With this check passed, the dye names roles() hands out, which match a radius, are found by
  // find_dye.
  for (const ForsterRadius& r : m.radii) {
    for (const std::string& d : {r.donor, r.acceptor}) {
      if (!m.find_dye(d)) throw InputError(path + ": the Forster radius of " + r.donor + " to " + r.acceptor +
                                          " names dye " + d + ", which no dye line defines");
    }
  }
  return m;
}

}  // namespace quorlance::report
