#include "report/cli/command_line.hpp"

#include "quorlance/core/c_locale.hpp"
#include "quorlance/core/capacity.hpp"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unordered_map>

namespace quorlance::report {

namespace {

double number_value(const std::string& option, const std::string& text) {
  const quorlance::CLocaleScope c_locale;
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(begin, &end);
  if (text.empty() || end != begin + text.size() || errno == ERANGE || !std::isfinite(v)) {
    throw UsageError("option " + option + " needs a number, not \"" + text + "\"");
  }
  return v;
}

bool ends_with(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

std::string usage_text() {
  return "Usage: quorlance-report [options] CONTROL [ENSEMBLE.pdb ...]\n"
         "\n"
         "Reports on the ensemble a run wrote: the fit of every model, whether the\n"
         "network fixes the labels, which distances nothing else checks, the clusters,\n"
         "the precision of every label and which mirror image the known labels choose.\n"
         "The ensemble defaults to the PDB output of the control file; several\n"
         "ensembles of the same network are pooled in the order given.\n"
         "\n"
         "Options:\n"
         "  --cutoff A      clustering cutoff on the RMSD over the fit labels (5)\n"
         "  --alpha P       a model is good when its p-value is at least P (0.05)\n"
         "  --dchi2 D       a cluster within D of the first one's chi2 is an alternative (4)\n"
         "  --anchors FILE  label, x, y, z of the attachment atom of each label (TSV)\n"
         "  --reach A       flag labels farther than A from their anchor (20)\n"
         "  --out PREFIX    prefix of the files written (the first ensemble without .pdb)\n"
         "  --threads N     threads to use (one per hardware thread)\n"
         "  --view          also write PREFIX_view.html: the models, means, spreads and\n"
         "                  pairs in 3D, one file that opens offline in a browser\n"
         "  --structure FILE  PDB or mmCIF file of the molecule, drawn on that page\n"
         "                  when the known labels (or anchors) place the models\n"
         "  --suggest K     also suggest the next K pairs to measure (PREFIX_suggest.tsv)\n"
         "  --range LO HI   distances measurable in A, for --suggest (the range of the\n"
         "                  measured distances); also --range=LO,HI\n"
         "  --sigma A       uncertainty assumed for a suggested pair (the median sigma of\n"
         "                  the measured pairs)\n"
         "  --replicas K    pool the ensembles of K replicas (quorlance --replicas K):\n"
         "                  the PDB files of the seeds N .. N+K-1; their halves (odd and\n"
         "                  even replicas) are compared for convergence\n"
         "  --seed N        the ensemble of the run with seed N (its PDB file carries\n"
         "                  _sN), or the first seed of --replicas (1566)\n"
         "  --help          this text\n"
         "  --version       the version\n"
         "\n"
         "Writes PREFIX_models.tsv, _pairs.tsv, _clusters.tsv, _labels.tsv, _report.json,\n"
         "_placed.pdb, _funnel.svg and _labels.svg; the summary goes to standard output.\n";
}

CommandLine parse_command_line(int argc, const char* const* argv) {
  CommandLine c;
  std::vector<std::string> files;
  bool options_done = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (options_done || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
      if (!options_done && arg.size() > 1 && arg[0] == '-') throw UsageError("unknown option " + arg);
      files.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_done = true;
      continue;
    }
    std::string value;
    bool inline_value = false;
    const auto eq = arg.find('=');
    if (eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      inline_value = true;
    }
    if (arg == "--help" || arg == "--version" || arg == "--view") {
      if (inline_value) throw UsageError("option " + arg + " takes no value");
      (arg == "--help" ? c.help : arg == "--version" ? c.version : c.view) = true;
      continue;
    }
    static const char* const with_value[] = {"--cutoff", "--alpha", "--dchi2", "--anchors",
                                             "--reach",  "--out",   "--threads", "--structure",
                                             "--suggest", "--range", "--sigma", "--replicas", "--seed"};
    bool known = false;
    for (const char* o : with_value) known = known || arg == o;
    if (!known) throw UsageError("unknown option " + arg);
    if (!inline_value) {
      if (i + 1 >= argc) throw UsageError("option " + arg + " needs a value");
      value = argv[++i];
    }
    if (arg == "--cutoff") {
      c.options.cutoff = number_value(arg, value);
      if (!(c.options.cutoff > 0.0)) throw UsageError("--cutoff must be above 0 A");
    } else if (arg == "--alpha") {
      c.options.alpha = number_value(arg, value);
      if (!(c.options.alpha > 0.0 && c.options.alpha < 1.0)) throw UsageError("--alpha must lie between 0 and 1");
    } else if (arg == "--dchi2") {
      c.options.dchi2 = number_value(arg, value);
      if (!(c.options.dchi2 >= 0.0)) throw UsageError("--dchi2 must not be negative");
    } else if (arg == "--reach") {
      c.options.reach = number_value(arg, value);
      if (!(c.options.reach > 0.0)) throw UsageError("--reach must be above 0 A");
    } else if (arg == "--threads") {
      const double v = number_value(arg, value);
      if (!(v >= 1.0 && v <= 1024.0 && v == std::floor(v))) throw UsageError("--threads must be a whole number from 1 to 1024");
      c.options.threads = static_cast<int>(v);
    } else if (arg == "--replicas") {
      const double v = number_value(arg, value);
      if (!(v >= 1.0 && v <= 100000.0 && v == std::floor(v))) throw UsageError("--replicas needs a whole number, 1 or more");
      c.replicas = static_cast<int>(v);
    } else if (arg == "--seed") {
      const double v = number_value(arg, value);
      if (!(v == std::floor(v) && quorlance::seed_accepted(static_cast<long long>(v)))) {
        throw UsageError("--seed must be a seed quorlance accepts (0 to 150889 or 301779 to 864913)");
      }
      c.seed = static_cast<long long>(v);
    } else if (arg == "--suggest") {
      const double v = number_value(arg, value);
      if (!(v >= 1.0 && v <= 100000.0 && v == std::floor(v))) throw UsageError("--suggest needs a whole number of pairs, 1 or more");
      c.suggest.count = static_cast<int>(v);
    } else if (arg == "--sigma") {
      c.suggest.sigma = number_value(arg, value);
      if (!(c.suggest.sigma > 0.0)) throw UsageError("--sigma must be above 0 A");
      c.suggest.sigma_given = true;
    } else if (arg == "--range") {
      std::string hi;
      const auto comma = value.find(',');
      if (inline_value && comma != std::string::npos) {
        hi = value.substr(comma + 1);
        value.resize(comma);
      } else if (!inline_value && i + 1 < argc) {
        hi = argv[++i];
      } else {
        throw UsageError("option --range needs two values, LO HI (or --range=LO,HI)");
      }
      c.suggest.range_lo = number_value(arg, value);
      c.suggest.range_hi = number_value(arg, hi);
      if (!(c.suggest.range_lo >= 0.0 && c.suggest.range_hi > c.suggest.range_lo)) {
        throw UsageError("--range needs 0 <= LO < HI (A)");
      }
      c.suggest.range_given = true;
    } else if (arg == "--structure") {
      if (value.empty()) throw UsageError("option --structure needs a value");
      c.structure_path = value;
    } else if (arg == "--anchors" || arg == "--out") {
      if (value.empty()) throw UsageError("option " + arg + " needs a value");
      (arg == "--anchors" ? c.anchors_path : c.out_prefix) = value;
    }
  }
  if (c.help || c.version) return c;
  if (!c.structure_path.empty() && !c.view) throw UsageError("--structure needs --view");
  if ((c.suggest.range_given || c.suggest.sigma_given) && c.suggest.count == 0) {
    throw UsageError(c.suggest.range_given ? "--range needs --suggest" : "--sigma needs --suggest");
  }
  if (files.empty()) throw UsageError("no control file given");
  c.control = files.front();
  c.ensembles.assign(files.begin() + 1, files.end());
  if (c.replicas > 0 && !c.ensembles.empty()) throw UsageError("--replicas names the ensembles: give none with it");
  if (c.replicas > 0 && !quorlance::seed_accepted(c.seed + c.replicas - 1)) {
    throw UsageError("--seed and --replicas reach a seed quorlance does not accept");
  }
  return c;
}

std::string output_prefix(const CommandLine& command, const std::string& first_ensemble) {
  if (!command.out_prefix.empty()) return command.out_prefix;
  std::string s = first_ensemble;
  if (ends_with(s, ".pdb")) s.resize(s.size() - 4);
  return s;
}

std::vector<Anchor> read_anchors(const std::string& path, const Network& net) {
  std::ifstream in(path);
  if (!in) throw InputError("cannot open the anchors file " + path);
  std::unordered_map<int, int> index_of;
  for (std::size_t i = 0; i < net.labels.size(); ++i) index_of[net.labels[i].number] = static_cast<int>(i);
  std::vector<Anchor> anchors;
  std::unordered_map<int, int> seen;
  std::string line;
  int line_number = 0;
  bool first_data = true;
  while (std::getline(in, line)) {
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    std::istringstream fields(line);
    std::string label_text, x, y, z, extra;
    fields >> label_text >> x >> y >> z;
    const std::string where = path + ": line " + std::to_string(line_number);
    char* end = nullptr;
    const long number = std::strtol(label_text.c_str(), &end, 10);
    const bool numeric = !label_text.empty() && *end == 0;
    if (!numeric && first_data) {
      first_data = false;  // a header line
      continue;
    }
    first_data = false;
    if (!numeric || z.empty() || (fields >> extra && !extra.empty() && extra[0] != '#')) {
      throw InputError(where + ": expected label, x, y, z");
    }
    Anchor a{};
    try {
      a.x = number_value("anchor x", x);
      a.y = number_value("anchor y", y);
      a.z = number_value("anchor z", z);
    } catch (const UsageError&) {
      throw InputError(where + ": the coordinates are not numbers");
    }
    const auto found = index_of.find(static_cast<int>(number));
    if (found == index_of.end()) throw InputError(where + ": label " + label_text + " is not in the positions file");
    if (!seen.emplace(found->second, line_number).second) {
      throw InputError(where + ": label " + label_text + " has an anchor already");
    }
    a.label = found->second;
    anchors.push_back(a);
  }
  return anchors;
}

}  // namespace quorlance::report
