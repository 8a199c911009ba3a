// The report on fuzzed files: an ensemble for a fixed network of five
// labels (three known, so the models are placed and a structure is drawn),
// optionally followed by a line "@@@" and a structure file. The ensemble
// reader either refuses with a message or gives finite coordinates within
// 1e7 A; the structure reader (gemmi) either refuses or gives text of a known
// format, as the file holds it (inflated when gzipped). When both read, the
// whole report is made, with the 3D page, and written as one set: its tables
// have one cell per column on every row, its JSON and page are UTF-8, its
// pictures have numbers where numbers go.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.hpp"
#include "job_files.hpp"
#include "structure/file_text.hpp"
#include "report/analysis/report.hpp"
#include "report/analysis/structure_check.hpp"
#include "report/readers/atom_records.hpp"
#include "report/readers/ensemble_file.hpp"
#include "report/readers/network_input.hpp"
#include "report/writers/output_files.hpp"
#include "report/writers/view_data.hpp"
#include "report/writers/writers.hpp"
#include "view/utf8.hpp"
#include "view/view_page.hpp"

using namespace quorlance;
using namespace quorlance::report;
using quorlance::fuzzing::require;

namespace {

constexpr std::string_view separator = "\n@@@\n";

const char* const positions =
    "# label known fit [x y z]\n"
    "     4  1  1     12.257    41.029    19.831\n"
    "    19  1  1    -10.464    37.089     1.318\n"
    "    35  0  1\n"
    "    43  1  1      6.614     7.418   -17.941\n"
    "    72  0  1\n"
    "     0  0  0\n";
const char* const distances =
    "# a b d sigma\n"
    "    19      4    26.0   2.0\n"
    "     4     35    41.0   1.6\n"
    "     4     72    36.6   1.7\n"
    "    19     72    24.3   2.4\n"
    "    35     43    33.5   1.6\n"
    "    35     72    28.1   1.9\n"
    "    43     72    30.2   1.5\n"
    "    19     35    37.7   1.8\n"
    "     4     43    36.0   2.2\n"
    "-9999  0  0.0  0.0\n";

const Network& network() {
  static const Network net = [] {
    support::write_text_file(fuzzing::scratch_file("positions.dat"), positions);
    support::write_text_file(fuzzing::scratch_file("distances.dat"), distances);
    const support::ControlFile control{.positions = fuzzing::scratch_file("positions.dat"),
                                       .distances = fuzzing::scratch_file("distances.dat"),
                                       .output = fuzzing::scratch_file("run"),
                                       .configs = "5"};
    support::write_text_file(fuzzing::scratch_file("run.inp"), control.text());
    return load_network(fuzzing::scratch_file("run.inp"), fuzzing::quiet_console());
  }();
  return net;
}

bool valid_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = view::utf8_length(text, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

// Every row has as many cells as the header.
bool rectangular(const std::string& tsv) {
  std::size_t columns = std::string::npos, at = 0;
  while (at < tsv.size()) {
    const std::size_t end = tsv.find('\n', at);
    if (end == std::string::npos) return false;
    std::size_t tabs = 0;
    for (std::size_t i = at; i < end; ++i) tabs += tsv[i] == '\t';
    if (columns == std::string::npos) columns = tabs;
    if (tabs != columns) return false;
    at = end + 1;
  }
  return columns != std::string::npos;
}

// No attribute of a picture holds a value that is no number.
bool numbers_in_attributes(const std::string& svg) {
  for (const char* bad : {"=\"nan", "=\"-nan", "=\"inf", "=\"-inf"}) {
    if (svg.find(bad) != std::string::npos) return false;
  }
  return svg.ends_with("</svg>\n");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Network& net = network();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = bytes.find(separator);
  const std::string_view ensemble_bytes = bytes.substr(0, cut);
  const std::string ensemble_path = fuzzing::scratch_file("run.pdb");
  fuzzing::write_bytes(ensemble_path, reinterpret_cast<const std::uint8_t*>(ensemble_bytes.data()),
                       ensemble_bytes.size());

  Ensemble e;
  try {
    e = read_ensemble(ensemble_path, net);
  } catch (const EnsembleError& error) {
    require(std::strlen(error.what()) > 0, "an ensemble refused without a message");
    return 0;
  }
  const int n = static_cast<int>(net.labels.size());
  require(e.n_models >= 1 && e.n_labels == n, "ensemble shape");
  require(e.xyz.size() == static_cast<std::size_t>(e.n_models) * static_cast<std::size_t>(n) * 3, "ensemble size");
  for (const double v : e.xyz) require(std::isfinite(v) && std::fabs(v) <= 1e7, "coordinate out of range");

  ViewInput view_input;
  char chain = 0;
  if (cut != std::string_view::npos) {
    const std::string_view structure = bytes.substr(cut + separator.size());
    const std::string structure_path = fuzzing::scratch_file("structure.pdb");
    fuzzing::write_bytes(structure_path, reinterpret_cast<const std::uint8_t*>(structure.data()), structure.size());
    try {
      view_input = read_structure(structure_path);
    } catch (const InputError& error) {
      require(std::strlen(error.what()) > 0, "a structure refused without a message");
      return 0;
    }
    // The text as read, or inflated when the bytes are gzip's.
    const bool gzipped = quorlance::structure::is_gzip(std::string(structure.substr(0, 2)));
    require(gzipped ? view_input.structure_text ==
                          quorlance::structure::gunzip(std::string(structure), structure_path, std::size_t{512} << 20)
                    : view_input.structure_text == structure,
            "structure text");
    require(view_input.structure_format == "pdb" || view_input.structure_format == "mmcif", "structure format");
    // Its atoms, measured against the known labels before anything is claimed.
    const AtomRecords atoms = read_atom_records(view_input.structure_text, view_input.structure_format);
    for (const auto& a : atoms.positions) {
      require(std::isfinite(a[0]) && std::isfinite(a[1]) && std::isfinite(a[2]), "an atom's coordinates");
    }
    const StructureCheck check = check_structure(atoms.positions, net, {}, 20.0);
    require(!check.sentence.empty() && (check.matches || check.sentence.find("does not match") != std::string::npos),
            "the structure check");
    view_input.structure_checked = true;
    view_input.structure_matches = check.matches;
    view_input.structure_check = check.sentence;
    chain = free_chain(atoms.chains);
  }

  Options options;
  options.threads = 1;
  const std::vector<Ensemble> ensembles{e};
  const Report r = make_report(net, ensembles, options);
  require(r.models.size() == static_cast<std::size_t>(e.n_models), "one row per model");
  view_input.control = net.control_path;
  view_input.ensembles = {ensemble_path};
  const std::string page = view::make_view_page(make_view_data(r, net, ensembles, view_input));
  require(valid_utf8(page) && page.ends_with("</html>\n"), "the page");

  RunInfo run;
  run.version = "fuzz";
  run.control = net.control_path;
  run.ensembles = {ensemble_path};
  run.ensemble_models = {e.n_models};
  run.prefix = fuzzing::scratch_file("out");
  const std::vector<std::string> names = report_outputs(run.prefix, true, false);
  const std::vector<std::pair<std::string, std::string>> files{
      {names[0], models_tsv(r, run)}, {names[1], pairs_tsv(r)},       {names[2], clusters_tsv(r)},
      {names[3], labels_tsv(r)},      {names[4], report_json(r, net, run)}, {names[5], placed_pdb(r, net, chain)},
      {names[6], funnel_svg(r)},      {names[7], labels_svg(r)},      {names[8], page}};
  for (int k = 0; k < 4; ++k) require(rectangular(files[static_cast<std::size_t>(k)].second), "a table's rows");
  require(valid_utf8(files[4].second), "the JSON file");
  require(numbers_in_attributes(files[6].second) && numbers_in_attributes(files[7].second), "a picture");
  write_files(files);
  return 0;
}
