#include "report/readers/ensemble_file.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <utility>

#include "report/readers/bounded_input.hpp"

#include "quorlance/core/c_locale.hpp"

namespace quorlance::report {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Every coordinate must lie within this many Å of the origin.
constexpr double coordinate_limit = 1e7;

enum class Coordinate { ok, not_finite, too_large, malformed };

// One coordinate as quorlance writes it ("%8.3f", wider when the value does
// not fit): blanks, an optional minus sign, digits, a point and exactly
// three decimals. A field widened into its neighbour thus still reads
// right: "22635.24325270.2894981.068" is 22635.243, 25270.289, 4981.068.
// The value is the integer of all its digits divided by 1000, one correctly
// rounded division: the double strtod gives for the same text. `text` is
// set to what the coordinate was, for a message.
Coordinate parse_coordinate(std::string_view line, std::size_t& at, double& out, std::string_view& text) {
  while (at < line.size() && line[at] == ' ') ++at;
  const std::size_t start = at;
  const bool negative = at < line.size() && line[at] == '-';
  if (negative) ++at;
  // printf's spellings of the values that are no numbers.
  for (const std::string_view word : {"nan", "inf"}) {
    if (line.compare(at, word.size(), word) == 0) {
      at += word.size();
      text = line.substr(start, at - start);
      return Coordinate::not_finite;
    }
  }
  const std::size_t digits_start = at;
  while (at < line.size() && line[at] == '0' && at + 1 < line.size() && is_digit(line[at + 1])) ++at;
  const std::size_t significant_start = at;
  long long whole = 0;
  while (at < line.size() && is_digit(line[at])) {
    // Nine digits or more are past the limit; their value is never formed.
    if (at - significant_start < 9) whole = whole * 10 + (line[at] - '0');
    ++at;
  }
  const bool has_digits = at > digits_start;
  const bool too_long = at - significant_start > 8;
  bool three_decimals = has_digits && at < line.size() && line[at] == '.';
  long long decimals = 0;
  if (three_decimals) {
    ++at;
    for (int k = 0; k < 3; ++k, ++at) {
      if (at >= line.size() || !is_digit(line[at])) {
        three_decimals = false;
        break;
      }
      decimals = decimals * 10 + (line[at] - '0');
    }
  }
  text = line.substr(start, at - start);
  if (!three_decimals) return Coordinate::malformed;
  if (too_long) return Coordinate::too_large;
  const double v = static_cast<double>(whole * 1000 + decimals) / 1000.0;
  out = negative ? -v : v;
  return std::fabs(out) > coordinate_limit ? Coordinate::too_large : Coordinate::ok;
}

std::string where(const std::string& path, int model, int atom) {
  std::string s = path + ": model " + std::to_string(model);
  if (atom > 0) s += ", record " + std::to_string(atom);
  return s;
}

std::string line_at(const std::string& path, int line) { return path + ": line " + std::to_string(line); }

bool starts_with(std::string_view line, std::string_view word) { return line.substr(0, word.size()) == word; }

[[noreturn]] void malformed(std::string_view line, const std::string& place) {
  const std::string shown(line.substr(std::min<std::size_t>(30, line.size()), 40));
  throw EnsembleError(place + ": the coordinates are not three numbers of three decimals each, as quorlance writes "
                              "them (\"" + shown + "\")");
}

// The coordinates of one atom record, from just after its label number;
// `place` names the record in a message.
template <typename Place>
void read_coordinates(std::string_view line, std::size_t at, double* xyz, const Place& place) {
  static const char* const axis[] = {"x", "y", "z"};
  for (int k = 0; k < 3; ++k) {
    std::string_view text;
    switch (parse_coordinate(line, at, xyz[k], text)) {
      case Coordinate::ok:
        break;
      case Coordinate::not_finite:
        throw EnsembleError(place() + ": coordinate " + axis[k] + " is not a number (" + std::string(text) + ")");
      case Coordinate::too_large:
        throw EnsembleError(place() + ": coordinate " + axis[k] + " (" + std::string(text) +
                            ") lies beyond 1e7 A of the origin");
      case Coordinate::malformed:
        malformed(line, place());
    }
  }
  // Whatever follows the last decimal is a blank (or the record ends).
  if (at < line.size() && line[at] != ' ' && line[at] != '\r') malformed(line, place());
}

}  // namespace

Ensemble read_ensemble(const std::string& path, const Network& net) {
  const quorlance::CLocaleScope c_locale;  // as every reader: no locale reaches a number
  const int n = static_cast<int>(net.labels.size());
  Ensemble e;
  e.path = path;
  e.n_labels = n;
  try {
    LineReader lines(path, "ensemble", ensemble_size_limit, 511);
    // The records are 81 bytes each: the file size tells the model count
    // closely enough to reserve the table once instead of regrowing it.
    if (lines.size() > 0 && n > 0) {
      e.xyz.reserve((static_cast<std::size_t>(lines.size()) / (81 * (static_cast<std::size_t>(n) + 2)) + 1) * 3 * n);
    }
    bool in_model = false;
    int end_line = 0;  // the line of an END record, once one came
    int atoms = 0;
    double* slot = nullptr;
    std::string_view line;
    while (lines.next(line)) {
      const int line_number = lines.line_number();
      if (e.n_models == 0 && !in_model && starts_with(line, "REMARK")) {
        // The header: a searched ensemble says there what its models stand for.
        std::string_view remark = line;
        if (!remark.empty() && remark.back() == '\r') remark.remove_suffix(1);
        e.remarks.emplace_back(remark);
      } else if (starts_with(line, "MODEL ")) {
        if (in_model) throw EnsembleError(where(path, e.n_models, 0) + " has no ENDMDL record");
        // Two files run together: each must be given on its own, so that
        // nothing is pooled unasked.
        if (end_line > 0) {
          throw EnsembleError(line_at(path, line_number) + ": a MODEL after the END record of line " +
                              std::to_string(end_line) + " (files run together? give each one on its own)");
        }
        in_model = true;
        atoms = 0;
        ++e.n_models;
        e.xyz.resize(e.xyz.size() + static_cast<std::size_t>(n) * 3);
        slot = e.xyz.data() + (e.xyz.size() - static_cast<std::size_t>(n) * 3);
      } else if (starts_with(line, "ATOM  ") || starts_with(line, "HETATM")) {
        if (!in_model) throw EnsembleError(line_at(path, line_number) + " is an atom record outside MODEL/ENDMDL");
        ++atoms;
        if (atoms > n) {
          throw EnsembleError(where(path, e.n_models, 0) + " has more than the " + std::to_string(n) +
                              " labels of the positions file");
        }
        // Made only for a message: most records are read without one.
        const auto place = [&] { return where(path, e.n_models, atoms); };
        const int expected = net.labels[static_cast<std::size_t>(atoms - 1)].number;
        if (line.size() < 26) throw EnsembleError(place() + " is too short for an atom record");
        // The program writes the label number five wide from column 22
        // (wider for a larger number, which shifts what follows), where
        // other writers put a chain identifier.
        std::size_t at = 21;
        if ((line[at] >= 'A' && line[at] <= 'Z') || (line[at] >= 'a' && line[at] <= 'z')) ++at;
        while (at < line.size() && line[at] == ' ') ++at;
        const std::size_t number_start = at;
        if (at < line.size() && line[at] == '-') ++at;
        long long number = 0;
        bool overflow = false;
        while (at < line.size() && is_digit(line[at])) {
          overflow = overflow || number > 100000000000LL;
          if (!overflow) number = number * 10 + (line[at] - '0');
          ++at;
        }
        if (at == number_start || (line[number_start] == '-' && at == number_start + 1)) {
          throw EnsembleError(place() + " has no residue (label) number");
        }
        if (line[number_start] == '-') number = -number;
        if (overflow || number != expected) {
          throw EnsembleError(place() + " is label " + std::string(line.substr(number_start, at - number_start)) +
                              ", the positions file has label " + std::to_string(expected) + " there");
        }
        read_coordinates(line, at, slot + 3 * (atoms - 1), place);
      } else if (starts_with(line, "ENDMDL")) {
        if (!in_model) throw EnsembleError(line_at(path, line_number) + " is ENDMDL outside a model");
        if (atoms != n) {
          throw EnsembleError(where(path, e.n_models, 0) + " has " + std::to_string(atoms) +
                              " labels, the positions file has " + std::to_string(n));
        }
        in_model = false;
      } else if (starts_with(line, "END") && (line.size() == 3 || line[3] == ' ' || line[3] == '\r')) {
        if (in_model) {
          throw EnsembleError(line_at(path, line_number) + ": END inside model " + std::to_string(e.n_models) +
                              " (no ENDMDL before it)");
        }
        if (end_line == 0) end_line = line_number;
      }
    }
    if (in_model) throw EnsembleError(path + ": the file ends inside model " + std::to_string(e.n_models));
    if (e.n_models == 0) throw EnsembleError(path + ": the file holds no model");
  } catch (const BoundedInputError& error) {
    throw EnsembleError(error.what());
  }
  return e;
}

void refuse_repeated_files(const std::vector<std::string>& paths) {
  std::vector<std::pair<dev_t, ino_t>> seen;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    struct stat st {};
    if (stat(paths[i].c_str(), &st) != 0) {
      seen.emplace_back(0, 0);
      continue;  // the reading says why
    }
    for (std::size_t j = 0; j < i; ++j) {
      if (seen[j] != std::pair<dev_t, ino_t>(0, 0) && seen[j] == std::pair(st.st_dev, st.st_ino)) {
        throw EnsembleError("the ensembles " + paths[j] + " and " + paths[i] +
                            " are the same file: pooling it twice would make its models look converged");
      }
    }
    seen.emplace_back(st.st_dev, st.st_ino);
  }
}

std::string format_ensemble(const Ensemble& ensemble, const Network& net) {
  const quorlance::CLocaleScope c_locale;
  std::string out;
  char buffer[128];
  for (int m = 0; m < ensemble.n_models; ++m) {
    std::snprintf(buffer, sizeof buffer, "MODEL     %4d\n", m + 1);
    out += buffer;
    const double* x = ensemble.model(m);
    for (int l = 0; l < ensemble.n_labels; ++l) {
      std::snprintf(buffer, sizeof buffer, "ATOM  %5d  C   LYS %5d    %8.3f%8.3f%8.3f  1.00  0.00      A\n", l + 1,
                    net.labels[static_cast<std::size_t>(l)].number, x[3 * l], x[3 * l + 1], x[3 * l + 2]);
      out += buffer;
    }
    out += "ENDMDL\n";
  }
  out += "END\n";
  return out;
}

}  // namespace quorlance::report
