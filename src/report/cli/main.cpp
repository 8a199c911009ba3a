// quorlance-report: the report on the ensemble a run wrote.
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <string_view>
#include <thread>

#include "driver/process.hpp"
#include "quorlance/core/paths.hpp"
#include "quorlance/output/output_file.hpp"
#include "report/cli/command_line.hpp"
#include "report/readers/anchors_file.hpp"
#include "report/readers/ensemble_file.hpp"
#include "report/readers/fret_meta.hpp"
#include "report/readers/structure_input.hpp"
#include "report/readers/network_input.hpp"
#include "report/writers/output_files.hpp"
#include "report/analysis/report.hpp"
#include "report/analysis/structure_check.hpp"
#include "report/analysis/suggest.hpp"
#include "report/readers/atom_records.hpp"
#include "report/writers/suggest_writer.hpp"
#include "report/writers/ihm_writer.hpp"
#include "report/writers/view_clouds.hpp"
#include "report/writers/view_data.hpp"
#include "report/writers/writers.hpp"

namespace {

// For tests only: QUORLANCE_REPORT_TEST_PAUSE_MS=N pauses N ms after each
// file of the report is written and after each rename, so that a test can
// signal the report in mid-write.
std::function<void()> test_pause() {
  const char* text = std::getenv("QUORLANCE_REPORT_TEST_PAUSE_MS");
  const long ms = text == nullptr ? 0 : std::strtol(text, nullptr, 10);
  if (ms <= 0) return {};
  return [ms] { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quorlance::report;
  // As quorlance: no output takes the place of a closed standard stream, and
  // a signal removes the temporary files before it ends the process.
  quorlance::open_standard_descriptors();
  quorlance::remove_temp_files_on_signals();
  // The report's big matrices come and go on several threads; with glibc's
  // sliding threshold, blocks freed early would be kept in the threads'
  // heaps and the peak would add them all up. Blocks of a megabyte and
  // more go straight back to the kernel instead.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  try {
    CommandLine command = parse_command_line(argc, argv);
    if (command.help) {
      std::fputs(usage_text().c_str(), stdout);
      return 0;
    }
    if (command.version) {
      std::printf("quorlance-report %s\n", QUORLANCE_VERSION);
      return 0;
    }
    const auto start = std::chrono::steady_clock::now();
    RunInfo run;
    const quorlance::Console console([](std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); });
    const Network net = load_network(command.control, console);
    if (command.ensembles.empty()) {
      // The files quorlance writes for these seeds.
      const int count = std::max(1, command.replicas);
      for (int k = 0; k < count; ++k) {
        const int seed = static_cast<int>(command.seed) + k;
        command.ensembles.push_back(quorlance::seeded_file_name(net.pdb_path, ".pdb", seed));
      }
    }
    run.prefix = output_prefix(command, command.ensembles.front());
    // Before anything is read or computed: every output can be written, and
    // none would replace an input.
    std::vector<std::string> outputs = report_outputs(run.prefix, command.view, command.suggest.count > 0);
    if (!command.ihm_path.empty()) {
      // One file, one content: the IHM file may not take another output's place.
      for (const std::string& other : outputs) {
        if (quorlance::names_input(command.ihm_path, other)) {
          throw UsageError("--ihm names " + other + ", which the report writes already");
        }
      }
      outputs.push_back(command.ihm_path);
    }
    std::vector<std::string> inputs{command.control,     net.positions_path,     net.distances_path,
                                    command.anchors_path, command.structure_path, command.fret_meta_path};
    inputs.insert(inputs.end(), command.ensembles.begin(), command.ensembles.end());
    const std::string placed_good_path = run.prefix + "_placed_good.pdb";
    check_outputs(outputs, inputs);
    if (command.placed_good) check_outputs({placed_good_path}, inputs);
    refuse_repeated_files(command.ensembles);
    check_tsv_names(command.ensembles);

    Options options = command.options;
    options.control = command.control;
    options.replicas = command.replicas;
    options.seed = command.seed;
    std::unique_ptr<quorlance::structure::Structure> structure;
    if (!command.structure_path.empty()) {
      structure = std::make_unique<quorlance::structure::Structure>(read_structure_file(command.structure_path));
    }
    AnchorsFile anchors;
    if (!command.anchors_path.empty()) {
      anchors = read_anchors_file(command.anchors_path, net, structure.get());
      options.anchors = anchors.anchors;
      for (const std::string& w : anchors.warnings) std::fprintf(stderr, "quorlance-report: warning: %s\n", w.c_str());
      if (command.view_av && anchors.dyes.empty()) {
        throw UsageError("--view-av: no anchor in " + command.anchors_path + " has a dye (label chain residue [atom] dye=NAME)");
      }
    }
    std::unique_ptr<FretMeta> fret_meta;
    if (!command.fret_meta_path.empty()) fret_meta = std::make_unique<FretMeta>(read_fret_meta(command.fret_meta_path));
    ViewInput view_input;
    AtomRecords atoms;
    if (structure) {
      view_input = quorlance::report::view_input(*structure);
      atoms = atom_records(*structure);
    }
    std::vector<Ensemble> ensembles;
    for (const auto& path : command.ensembles) ensembles.push_back(read_ensemble(path, net));

    run.version = QUORLANCE_VERSION;
    run.control = command.control;
    run.ensembles = command.ensembles;
    for (const Ensemble& e : ensembles) run.ensemble_models.push_back(e.n_models);
    run.anchors = command.anchors_path;
    run.read_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.timings = command.timings;
    run.view = command.view;
    run.placed_good = command.placed_good;

    const Report report = make_report(net, ensembles, options);
    // Never say the structure lines up without measuring it.
    char chain = 0;
    if (!command.structure_path.empty()) {
      const StructureCheck check =
          check_structure(atoms.positions, net, options.anchors, options.reach, attachment_atoms(anchors.dyes));
      run.structure = command.structure_path;
      run.structure_matches = check.matches;
      run.structure_verdict = check.sentence;
      view_input.structure_checked = true;
      view_input.structure_matches = check.matches;
      view_input.structure_check = check.sentence;
      chain = free_chain(atoms.chains);
    }
    atoms = AtomRecords{};
    // Suggestions need the models: before the ensembles are released.
    std::unique_ptr<Suggestions> suggestions;
    if (command.suggest.count > 0) {
      SuggestOptions suggest = command.suggest;
      suggest.threads = options.threads;
      suggestions = std::make_unique<Suggestions>(suggest_pairs(net, ensembles, report, suggest));
    }
    std::string view_html;
    if (command.view) {
      view_input.control = command.control;
      view_input.ensembles = command.ensembles;
      quorlance::view::ViewData view_data = make_view_data(report, net, ensembles, view_input);
      mark_dye_anchors(view_data, anchors.dyes);
      if (command.view_av) view_data.clouds = view_clouds(anchors.dyes);
      view_html = quorlance::view::make_view_page(view_data);
    }
    IhmFile ihm;
    if (!command.ihm_path.empty()) {
      IhmInput in;
      in.net = &net;
      in.report = &report;
      in.ensembles = &ensembles;
      in.run = &run;
      in.structure = structure.get();
      in.residues = anchors.residues;
      in.dyes = &anchors.dyes;
      in.meta = fret_meta.get();
      in.all_models = command.ihm_all;
      ihm = ihm_file(in);
    }
    // The placed good models are written as they are made, from the
    // ensembles: those stay until then.
    std::vector<quorlance::StreamedOutput> streamed;
    if (command.placed_good) {
      streamed.push_back({placed_good_path, [&](const std::function<bool(const std::string&)>& write) {
                            placed_good_pdb(report, net, ensembles, chain,
                                            [&](const std::string& text) { write(text); });
                          }});
    } else {
      ensembles.clear();
    }

    const auto& names = outputs;
    std::vector<std::pair<std::string, std::string>> files{{names[0], models_tsv(report, run)},
                                                          {names[1], pairs_tsv(report, suggestions.get())},
                                                          {names[2], clusters_tsv(report)},
                                                          {names[3], labels_tsv(report)},
                                                          {names[4], report_json(report, net, run, suggestions.get())},
                                                          {names[5], placed_pdb(report, net, chain)},
                                                          {names[6], funnel_svg(report)},
                                                          {names[7], labels_svg(report)}};
    if (command.view) files.emplace_back(names[files.size()], std::move(view_html));
    if (suggestions) files.emplace_back(names[files.size()], suggest_tsv(*suggestions, net));
    if (!command.ihm_path.empty()) files.emplace_back(command.ihm_path, std::move(ihm.text));
    write_files(files, streamed, &quorlance::temp_file_list(), test_pause());
    std::string summary = summary_text(report, net, run, suggestions.get());
    if (!command.ihm_path.empty()) summary += ihm_summary(ihm, command.ihm_path);
    std::fwrite(summary.data(), 1, summary.size(), stdout);
    return 0;
  } catch (const UsageError& e) {
    std::fprintf(stderr, "quorlance-report: %s\nTry quorlance-report --help.\n", e.what());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quorlance-report: %s\n", e.what());
  }
  return 1;
}
