#include "report/readers/ensemble_file.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "quorlance/core/c_locale.hpp"

namespace quorlance::report {

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

constexpr double powers_of_ten[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// One number from p, advancing p past it. Plain decimals of up to 15 digits
// (all the program writes) take the exact route: integer mantissa divided by
// an exact power of ten, one correctly rounded division, the same double as
// strtod gives. Anything else goes to strtod.
bool parse_number(const char*& p, double& out) {
  while (*p == ' ') ++p;
  const char* start = p;
  const char* q = p;
  bool negative = false;
  if (*q == '-' || *q == '+') negative = *q++ == '-';
  long long mantissa = 0;
  int digits = 0;
  int decimals = 0;
  while (is_digit(*q)) {
    mantissa = mantissa * 10 + (*q++ - '0');
    ++digits;
  }
  if (*q == '.') {
    ++q;
    while (is_digit(*q)) {
      mantissa = mantissa * 10 + (*q++ - '0');
      ++digits;
      ++decimals;
    }
  }
  if (digits > 0 && digits <= 15 && *q != 'e' && *q != 'E') {
    const double v = static_cast<double>(mantissa) / powers_of_ten[decimals];
    out = negative ? -v : v;
    p = q;
    return true;
  }
  char* end = nullptr;
  out = std::strtod(start, &end);
  if (end == start) return false;
  p = end;
  return true;
}

std::string where(const std::string& path, int model, int atom) {
  std::string s = path + ": model " + std::to_string(model);
  if (atom > 0) s += ", record " + std::to_string(atom);
  return s;
}

}  // namespace

Ensemble read_ensemble(const std::string& path, const Network& net) {
  const quorlance::CLocaleScope c_locale;  // strtod's decimal point
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) throw EnsembleError("cannot open the ensemble file " + path);
  const int n = static_cast<int>(net.labels.size());
  Ensemble e;
  e.path = path;
  e.n_labels = n;

  // The records are 81 bytes each: the file size tells the model count
  // closely enough to reserve the table once instead of regrowing it.
  if (std::fseek(file.get(), 0, SEEK_END) == 0) {
    const long size = std::ftell(file.get());
    std::rewind(file.get());
    if (size > 0 && n > 0) e.xyz.reserve((static_cast<std::size_t>(size) / (81 * (static_cast<std::size_t>(n) + 2)) + 1) * 3 * n);
  }
  char line[512];
  bool in_model = false;
  int atoms = 0;
  int line_number = 0;
  double* slot = nullptr;
  while (std::fgets(line, sizeof line, file.get()) != nullptr) {
    ++line_number;
    const std::size_t length = std::strlen(line);
    if (length == sizeof line - 1 && line[length - 1] != '\n') {
      throw EnsembleError(path + ": line " + std::to_string(line_number) + " is too long for a PDB record");
    }
    if (std::strncmp(line, "MODEL ", 6) == 0) {
      if (in_model) throw EnsembleError(where(path, e.n_models, 0) + " has no ENDMDL record");
      in_model = true;
      atoms = 0;
      ++e.n_models;
      e.xyz.resize(e.xyz.size() + static_cast<std::size_t>(n) * 3);
      slot = e.xyz.data() + (e.xyz.size() - static_cast<std::size_t>(n) * 3);
    } else if (std::strncmp(line, "ATOM  ", 6) == 0 || std::strncmp(line, "HETATM", 6) == 0) {
      if (!in_model) {
        throw EnsembleError(path + ": line " + std::to_string(line_number) + " is an atom record outside MODEL/ENDMDL");
      }
      ++atoms;
      if (atoms > n) {
        throw EnsembleError(where(path, e.n_models, 0) + " has more than the " + std::to_string(n) +
                            " labels of the positions file");
      }
      const int expected = net.labels[static_cast<std::size_t>(atoms - 1)].number;
      if (length < 27) throw EnsembleError(where(path, e.n_models, atoms) + " is too short for an atom record");
      // The program writes the label number five wide from column 22, where
      // other writers put a chain identifier.
      const char* field = line + 21;
      if ((*field >= 'A' && *field <= 'Z') || (*field >= 'a' && *field <= 'z')) ++field;
      char* end = nullptr;
      const long number = std::strtol(field, &end, 10);
      if (end == field) throw EnsembleError(where(path, e.n_models, atoms) + " has no residue (label) number");
      if (number != expected) {
        throw EnsembleError(where(path, e.n_models, atoms) + " is label " + std::to_string(number) +
                            ", the positions file has label " + std::to_string(expected) + " there");
      }
      const char* p = end;
      for (int k = 0; k < 3; ++k) {
        if (!parse_number(p, slot[3 * (atoms - 1) + k])) {
          throw EnsembleError(where(path, e.n_models, atoms) + " has no readable coordinates");
        }
      }
    } else if (std::strncmp(line, "ENDMDL", 6) == 0) {
      if (!in_model) throw EnsembleError(path + ": line " + std::to_string(line_number) + " is ENDMDL outside a model");
      if (atoms != n) {
        throw EnsembleError(where(path, e.n_models, 0) + " has " + std::to_string(atoms) +
                            " labels, the positions file has " + std::to_string(n));
      }
      in_model = false;
    } else if (std::strncmp(line, "END", 3) == 0 && (line[3] == '\n' || line[3] == '\r' || line[3] == ' ' || line[3] == 0)) {
      break;
    }
  }
  if (std::ferror(file.get())) throw EnsembleError("cannot read the ensemble file " + path);
  if (in_model) throw EnsembleError(path + ": the file ends inside model " + std::to_string(e.n_models));
  if (e.n_models == 0) throw EnsembleError(path + ": the file holds no model");
  return e;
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
