/*
 * Names, checks and writes the files of a finished search: a model file, an optional mirror image
 * and a table. The paths are derived once and passed to both the check and the writer, and an
 * empty mirror path means that no mirror is wanted. The header and the table are built as strings
 * from the same result, numbering models from 1 in the order of r.models, so their rows can be
 * matched.
 */
#include <algorithm>
#include <cstdio>
#include <memory>

#include "quorlance/core/error.hpp"
#include "quorlance/core/paths.hpp"
#include "quorlance/model/ensemble.hpp"
#include "quorlance/output/model_writer.hpp"
#include "quorlance/output/text_writer.hpp"
#include "quorlance/search/search.hpp"
#include "quorlance/version.hpp"

namespace quorlance::search {

namespace {

// Ceiling on the chi2 share stored per label: a share of 250 is stored as 99.99.
constexpr double max_bfactor = 99.99;
// Start numbers per header line, so that a record stays within 80 columns.
constexpr std::size_t starts_per_line = 8;

// Drops the last four characters when the ending is found, so run.pdb with _search.pdb gives
// run_search.pdb; otherwise the suffix is simply appended.
std::string searched_name(const std::string& pdb_path, const std::string& suffix) {
  std::string base = pdb_path;
  if (ends_with_first(base, ".pdb")) base.resize(base.size() - 4);
  return base + suffix;
}

// Joins at most `count` starts from index `from`, stopping at the end of the list: with 20 starts,
// from 16 and count 8 give the last four. A `from` past the end gives an empty string.
std::string start_list(const std::vector<int>& starts, std::size_t from, std::size_t count) {
  std::string s;
  for (std::size_t i = from; i < starts.size() && i < from + count; ++i) {
    if (!s.empty()) s += ',';
    s += std::to_string(starts[i]);
  }
  return s;
}

std::string seconds_text(double s) { return format_text("%.0f", s); }

}  // namespace

SearchPaths search_paths(const JobInput& input, long long seed) {
  SearchPaths p;
  // The limit is applied as long long before the cast, so a large seed cannot overflow int. Only
  // the file name uses the limited value; the header prints the seed in full.
  const int shown_seed = seed == default_seed ? default_seed : static_cast<int>(std::min<long long>(seed, max_seed));
  p.pdb = seeded_file_name(searched_name(input.params.output_path, "_search.pdb"), ".pdb", shown_seed);
  if (input.params.mirror_on()) p.mirror = mirror_file_name(p.pdb);
  // Built from p.pdb after the seed has gone into it, so that the table and the model file share a
  // stem.
  p.tsv = searched_name(p.pdb, ".tsv");
  return p;
}

void check_search_outputs(const JobInput& input, const SearchPaths& paths) {
  const std::string* const inputs[] = {&input.control_path, &input.params.positions_path,
                                       &input.params.distances_path};
  const std::string* const outputs[] = {&paths.pdb, &paths.mirror, &paths.tsv};
  for (const std::string* output : outputs) {
    if (output->empty()) continue;
    for (const std::string* in : inputs) {
      // Tested before output_problem, so that a clash with an input is reported as such and not as
      // a write failure.
      if (names_input(*output, *in)) {
        fail_fatal("\n\nERROR: Output file %s is the input file %s\n", output->c_str(), in->c_str());
      }
    }
    if (output_problem(*output) != 0) fail_fatal("\n\nERROR: Could not write to file %s\n", output->c_str());
  }
}

// The mirror file's header differs from the main one by a single line; the chi2 values and starts
// are the same for both.
std::string search_header(const SearchResult& r, const SearchOptions& o, bool mirror) {
  std::string h;
  h += format_text("REMARK 250 QUORLANCE-SEARCH %s\n", version);
  h += format_text("REMARK 250 SEED %lld STARTS %d FINISHED %d LIFT %d BEAM %d WIDTH %d DIMENSIONS %d\n", o.seed,
                   static_cast<int>(r.starts.size()), r.finished, r.lift_starts, r.beam_starts, o.beam, o.dimensions);
  if (r.time_limit_reached) {
    h += format_text("REMARK 250 TIME LIMIT %s S REACHED: %d OF %d STARTS FINISHED\n",
                     seconds_text(o.time_limit).c_str(), r.finished, static_cast<int>(r.starts.size()));
  }
  if (mirror) h += "REMARK 250 MIRROR IMAGE: X NEGATED\n";
  for (std::size_t m = 0; m < r.models.size(); ++m) {
    const SearchModel& model = r.models[m];
    std::string line = format_text("REMARK 250 MODEL %4d CHI2 %12.3f METHOD %s START %d", static_cast<int>(m + 1),
                                   model.chi2, name(model.method), model.start);
    if (model.method == Method::twin) line += format_text(" TWIN OF %d", model.twin_of);
    h += line + "\n";
    // 20 starts take three records of 8, 8 and 4, each repeating the model number; a model without
    // starts gets none.
    for (std::size_t i = 0; i < model.starts.size(); i += starts_per_line) {
      h += format_text("REMARK 250 MODEL %4d STARTS %s\n", static_cast<int>(m + 1),
                       start_list(model.starts, i, starts_per_line).c_str());
    }
  }
  return h;
}

// One row of nine tab-separated columns per model. The starts column holds how many there are and
// stands_for lists them; twin labels are written as the input's label numbers, not as indices.
// Fields without a value read NA.
std::string search_table(const JobInput& input, const SearchResult& r) {
  std::string t = "model\tchi2\tmax_hard_dev_A\tmethod\tstart\tstarts\ttwin_of\ttwin_labels\tstands_for\n";
  for (std::size_t m = 0; m < r.models.size(); ++m) {
    const SearchModel& model = r.models[m];
    std::string twins;
    for (int l : model.twin_labels) {
      if (!twins.empty()) twins += ',';
      twins += std::to_string(input.labels.label_id[l]);
    }
    // The temporary strings behind these c_str() pointers live until the whole statement ends, so
    // they stay valid during the call. Columns must keep the order of the heading above.
    t += format_text("%d\t%.3f\t%.4f\t%s\t%d\t%d\t%s\t%s\t%s\n", static_cast<int>(m + 1), model.chi2,
                     model.max_hard_deviation, name(model.method), model.start, static_cast<int>(model.starts.size()),
                     model.twin_of > 0 ? std::to_string(model.twin_of).c_str() : "NA", twins.empty() ? "NA" : twins.c_str(),
                     start_list(model.starts, 0, model.starts.size()).c_str());
  }
  return t;
}

void write_search_outputs(const JobInput& input, const SearchOptions& options, const SearchResult& r,
                          const SearchPaths& paths, const Console& console, TempFileWatch* watch) {
  const int n = static_cast<int>(r.models.size());
  // Comes before any file is opened, so an empty result leaves no output from this function.
  if (n == 0) fail("\n\nERROR: No start finished within the time limit: nothing to write.\n\n");
  const LabelTable& labels = input.labels;
  auto ensemble = std::make_unique<Ensemble>();
  for (int m = 0; m < n; ++m) {
    const SearchModel& model = r.models[static_cast<std::size_t>(m)];
    for (int l = 0; l < labels.n_labels; ++l) {
      // The ensemble is indexed by label first and model second, while each model's xyz is one
      // flat array.
      ensemble->ens_x[l][m] = model.xyz[static_cast<std::size_t>(3 * l)];
      ensemble->ens_y[l][m] = model.xyz[static_cast<std::size_t>(3 * l + 1)];
      ensemble->ens_z[l][m] = model.xyz[static_cast<std::size_t>(3 * l + 2)];
      // Because of the cap, the stored shares of a poorly fitting model can add up to less than
      // the chi2 in its header.
      ensemble->ens_energy[l][m] = std::min(model.label_chi2[static_cast<std::size_t>(l)], max_bfactor);
    }
  }
  write_model_file(paths.pdb, models_announcement, 1.0, n, labels, *ensemble, console, watch,
                   search_header(r, options, false));
  if (!paths.mirror.empty()) {
    // Reuses the same ensemble; the factor -1.0 and the header's mirror flag have to change
    // together.
    write_model_file(paths.mirror, mirror_announcement, -1.0, n, labels, *ensemble, console, watch,
                     search_header(r, options, true));
  }
  TextWriter table(paths.tsv, watch);
  if (!table.is_open()) fail_fatal("\n\nERROR: Could not write to file %s\n", paths.tsv.c_str());
  console.say("  Writing the models' table to  %s  .\n", paths.tsv.c_str());
  table.text(search_table(input, r));
  // The result of close() is checked as well, so that a write failing late does not pass for a
  // complete table.
  if (!table.close()) fail_fatal("\n\nERROR: Could not write to file %s\n", paths.tsv.c_str());
}

}  // namespace quorlance::search
