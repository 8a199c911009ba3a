// The report on ensembles in memory or in files: the network is the job's,
// the coordinates those the PDB file holds, so that the figures are the
// ones quorlance-report gives for the files of the same run. Tables come out
// column by column, named as in the report's TSV files.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "core.hpp"
#include "report_box.hpp"
#include "report/analysis/parallel.hpp"
#include "report/cli/command_line.hpp"
#include "report/cli/option_checks.hpp"
#include "report/readers/anchors_file.hpp"
#include "report/readers/structure_input.hpp"
#include "report/readers/ensemble_file.hpp"
#include "report/readers/network_input.hpp"
#include "report/writers/output_files.hpp"
#include "report/analysis/report.hpp"
#include "report/analysis/suggest.hpp"
#include "report/writers/suggest_writer.hpp"
#include "report/writers/writers.hpp"
#include "quorlance/core/c_locale.hpp"

namespace quorlance::python {

namespace {

// The network of a job, as load_network() makes it of the job's files.
rp::Network network_of(const Input& in) {
  // Labels keep the order of the job's table, because later code addresses them by position. Pairs
  // get both the label numbers and the positions those numbers resolve to, so the labels must be
  // gone through first.
  const JobInput& job = in.job;
  rp::Network net;
  net.control_path = job.control_path;
  net.positions_path = job.params.positions_path;
  net.distances_path = job.params.distances_path;
  net.pdb_path = job.params.output_path;
  net.fluctuation = job.params.fluctuation_on();
  net.n_configs = job.params.n_configs;
  const LabelTable& t = job.labels;
  std::unordered_map<int, int> index_of;  // a repeated number resolves to the later label
  for (int i = 0; i < t.n_labels; ++i) {
    // A flag counts as set when it equals 1; another value reads as false.
    net.labels.push_back({t.label_id[i], t.label_known[i] == 1, t.label_fit[i] == 1, static_cast<double>(t.known_x[i]),
                          static_cast<double>(t.known_y[i]), static_cast<double>(t.known_z[i])});
    // Plain assignment overwrites an earlier entry, where emplace would keep it. With the numbers
    // 7, 9, 7 the map ends as 7 to 2 and 9 to 1.
    index_of[t.label_id[i]] = i;
  }
  const DistanceTable& d = job.distances;
  for (int p = 0; p < d.n_pairs; ++p) {
    // at() throws std::out_of_range when a pair names a number that is not in the label table,
    // instead of adding an entry that points at label 0. The last field is true for pairs past
    // file_pairs: with 10 file pairs and 12 in the table, those at p = 10 and p = 11.
    net.pairs.push_back({d.pair_label_a[p], d.pair_label_b[p], index_of.at(d.pair_label_a[p]),
                         index_of.at(d.pair_label_b[p]), static_cast<double>(d.pair_distance[p]),
                         static_cast<double>(d.pair_error[p]), p >= job.file_pairs});
  }
  return net;
}

// A coordinate as the PDB writer prints it ("%8.3f") and a reader takes it back.
double as_printed(double v) {
  // The buffer holds a sign, the point, three decimals and up to 59 digits before the point.
  char text[64];
  // to_chars and from_chars ignore the locale, so the decimal separator stays a point on both
  // ways. 12.34567 becomes the text 12.346 and comes back as the double nearest to 12.346.
  const auto end = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, 3).ptr;
  double back = 0.0;
  std::from_chars(text, end, back);
  return back;
}

// Copies the coordinates of a result in memory into the same type that read_ensemble fills,
// rounding each through as_printed. Without the rounding, figures from memory could differ in the
// last digits from those of the saved file.
rp::Ensemble ensemble_of(const Result& r, const std::string& name) {
  rp::Ensemble e;
  e.path = name;
  e.n_models = r.n_models();
  e.n_labels = r.n_labels();
  // The cast comes first so that the product is formed in size_t and not in int. Two models of
  // three labels need 2 * 3 * 3 = 18 doubles.
  e.xyz.resize(static_cast<std::size_t>(e.n_models) * e.n_labels * 3);
  const Ensemble& tables = r.job().ensemble();
  for (int m = 0; m < e.n_models; ++m) {
    double* out = e.model(m);
    for (int l = 0; l < e.n_labels; ++l) {
      // The job's tables are indexed by label and then by model, while an ensemble runs model by
      // model with x, y, z side by side. Label 2 of a model therefore fills places 6, 7 and 8.
      out[3 * l] = as_printed(tables.ens_x[l][m]);
      out[3 * l + 1] = as_printed(tables.ens_y[l][m]);
      out[3 * l + 2] = as_printed(tables.ens_z[l][m]);
    }
  }
  return e;
}

// Makes a one-dimensional NumPy array by calling value(i) for the rows 0 to n - 1 in order. T
// fixes the dtype, so a table without rows still has typed columns of length 0. The callback runs
// before column returns, so lambdas may capture locals by reference.
template <typename T, typename F>
py::array_t<T> column(std::size_t n, F&& value) {
  py::array_t<T> out(static_cast<py::ssize_t>(n));
  // Unchecked access skips the bounds test per element; the loop stays inside because the array
  // was made with the same n.
  auto o = out.template mutable_unchecked<1>();
  for (std::size_t i = 0; i < n; ++i) o(static_cast<py::ssize_t>(i)) = value(i);
  return out;
}

// Text cells; None where the file says NA.
template <typename F>
py::array text_column(std::size_t n, F&& value) {
  py::list items;
  for (std::size_t i = 0; i < n; ++i) {
    const std::optional<std::string> v = value(i);
    // Both branches are wrapped as py::object because the conditional operator needs one common
    // type.
    items.append(v ? py::object(py::str(*v)) : py::object(py::none()));
  }
  // The object dtype keeps the cells as Python str and None. Left to choose, NumPy would turn a
  // column of pure text into fixed-width strings, and the dtype would then depend on the data.
  return py::module_::import("numpy").attr("array")(items, py::arg("dtype") = "object");
}

// Names a pair by the numbers of its two labels, as in 12-47, not by their positions. A negative
// index stands for no pair and gives None in the column.
std::optional<std::string> pair_name(const rp::Report& r, int p) {
  if (p < 0) return std::nullopt;
  const rp::PairRow& row = r.pairs[static_cast<std::size_t>(p)];
  return std::to_string(row.number_a) + "-" + std::to_string(row.number_b);
}

// One row per model of the pooled ensembles, in the order the report keeps them. Columns are built
// one after another from the same rows, so row i means the same model in each of them.
py::dict models_table(const ReportBox& b) {
  const auto& rows = b.report.models;
  const std::size_t n = rows.size();
  py::dict t;
  // The stored number goes out unchanged, whereas the model positions in clusters_table and
  // placed_models count from zero and get one added.
  t["model"] = column<int>(n, [&](std::size_t i) { return rows[i].model; });
  t["file"] = text_column(n, [&](std::size_t i) -> std::optional<std::string> {
    // The row holds a position in the list of names given to make_report. Beyond the end of that
    // list the cell falls back to the position plus one: file 2 with two names reads 3. A negative
    // value would turn into a huge size_t and take the fallback as well.
    const auto f = static_cast<std::size_t>(rows[i].file);
    return f < b.run.ensembles.size() ? b.run.ensembles[f] : std::to_string(f + 1);
  });
  t["file_model"] = column<int>(n, [&](std::size_t i) { return rows[i].file_model; });
  t["chi2"] = column<double>(n, [&](std::size_t i) { return rows[i].chi2; });
  t["n"] = column<int>(n, [&](std::size_t i) { return rows[i].n; });
  t["p"] = column<double>(n, [&](std::size_t i) { return rows[i].p; });
  t["good"] = column<bool>(n, [&](std::size_t i) { return rows[i].good; });
  t["rms_dev_A"] = column<double>(n, [&](std::size_t i) { return rows[i].rms_dev; });
  t["worst_pair"] = text_column(n, [&](std::size_t i) { return pair_name(b.report, rows[i].worst_pair); });
  // Without a worst pair there is no value to show, so NaN goes with the None that pair_name gives
  // in worst_pair.
  t["worst_z"] = column<double>(n, [&](std::size_t i) {
    return rows[i].worst_pair < 0 ? std::numeric_limits<double>::quiet_NaN() : rows[i].worst_z;
  });
  t["max_hard_dev_A"] = column<double>(n, [&](std::size_t i) { return rows[i].max_hard_dev; });
  t["cluster"] = column<int>(n, [&](std::size_t i) { return rows[i].cluster; });
  t["rmsd_best_A"] = column<double>(n, [&](std::size_t i) { return rows[i].rmsd_best; });
  t["known_rmsd_A"] = column<double>(n, [&](std::size_t i) { return rows[i].known_rmsd; });
  t["known_rmsd_mirror_A"] = column<double>(n, [&](std::size_t i) { return rows[i].known_rmsd_mirror; });
  t["anchor_rmsd_A"] = column<double>(n, [&](std::size_t i) { return rows[i].anchor_rmsd; });
  t["anchor_rmsd_mirror_A"] = column<double>(n, [&](std::size_t i) { return rows[i].anchor_rmsd_mirror; });
  t["rmsd_front_A"] = column<double>(n, [&](std::size_t i) { return rows[i].rmsd_front; });
  t["hand_vote"] = text_column(n, [&](std::size_t i) -> std::optional<std::string> {
    // The vote has three states: negative gives None, 1 gives mirror, and what remains, such as 0,
    // gives plain.
    if (rows[i].hand_vote < 0) return std::nullopt;
    return std::string(rows[i].hand_vote == 1 ? "mirror" : "plain");
  });
  return t;
}

// One row per pair in the report's order. That order matters outside the table too, since the
// missed, deciding and unchecked pairs in report_facts point to these rows by number.
py::dict pairs_table(const ReportBox& b) {
  const auto& rows = b.report.pairs;
  const std::size_t n = rows.size();
  py::dict t;
  // The number is the row position plus one, the same count that plus_one applies to the pair
  // lists of report_facts.
  t["pair"] = column<int>(n, [&](std::size_t i) { return static_cast<int>(i + 1); });
  t["label_a"] = column<int>(n, [&](std::size_t i) { return rows[i].number_a; });
  t["label_b"] = column<int>(n, [&](std::size_t i) { return rows[i].number_b; });
  t["kind"] = text_column(n, [&](std::size_t i) -> std::optional<std::string> { return rp::name(rows[i].kind); });
  t["appended"] = column<bool>(n, [&](std::size_t i) { return rows[i].appended; });
  t["distance_A"] = column<double>(n, [&](std::size_t i) { return rows[i].distance; });
  t["sigma_A"] = column<double>(n, [&](std::size_t i) { return rows[i].sigma; });
  t["known_distance_A"] = column<double>(n, [&](std::size_t i) { return rows[i].known_distance; });
  t["known_dev_sigma"] = column<double>(n, [&](std::size_t i) { return rows[i].known_dev_sigma; });
  t["d_best_A"] = column<double>(n, [&](std::size_t i) { return rows[i].d_best; });
  t["z_best"] = column<double>(n, [&](std::size_t i) { return rows[i].z_best; });
  t["leverage"] = column<double>(n, [&](std::size_t i) { return rows[i].leverage; });
  t["mde_A"] = column<double>(n, [&](std::size_t i) { return rows[i].mde; });
  t["studentized"] = column<double>(n, [&](std::size_t i) { return rows[i].studentized; });
  t["mean_A"] = column<double>(n, [&](std::size_t i) { return rows[i].mean; });
  t["sd_A"] = column<double>(n, [&](std::size_t i) { return rows[i].sd; });
  t["mean_good_A"] = column<double>(n, [&](std::size_t i) { return rows[i].mean_good; });
  t["sd_good_A"] = column<double>(n, [&](std::size_t i) { return rows[i].sd_good; });
  t["within_1s"] = column<double>(n, [&](std::size_t i) { return rows[i].within_1s; });
  t["within_2s"] = column<double>(n, [&](std::size_t i) { return rows[i].within_2s; });
  t["median_abs_z"] = column<double>(n, [&](std::size_t i) { return rows[i].median_abs_z; });
  t["max_dev_A"] = column<double>(n, [&](std::size_t i) { return rows[i].max_dev; });
  t["status"] = text_column(n, [&](std::size_t i) -> std::optional<std::string> { return rp::name(rows[i].status); });
  // The column exists just when suggestions were computed, so a reader of the table must not count
  // on the key. loss_if_dropped is indexed by pair row and must have an entry for each of them.
  if (b.suggestions) {
    t["loss_if_dropped_A2"] = column<double>(n, [&](std::size_t i) { return b.suggestions->loss_if_dropped[i]; });
  }
  return t;
}

// Joins with commas and no spaces, so 3 and 8 give 3,8. An empty list gives a dash, which keeps it
// apart from the None of a missing value.
std::string list_text(const std::vector<std::string>& items) {
  std::string s;
  for (std::size_t i = 0; i < items.size(); ++i) s.append(i ? "," : "").append(items[i]);
  return s.empty() ? "-" : s;
}

std::string four_decimals(double v) {
  // NaN is caught before formatting so that the cell reads NA and not whatever text the formatter
  // gives for it.
  if (std::isnan(v)) return "NA";
  return quorlance::fixed_text(v, 4);
}

// The gain of a pick is measured differently under each rule, so the numbers of the gain column
// compare only between rows with the same unit.
const char* gain_unit(rp::SuggestRule rule) {
  // There is no default branch, so a compiler can warn when an enumerator is added and not handled
  // here. The return after the switch covers values outside the enumeration.
  switch (rule) {
    case rp::SuggestRule::free_motion: return "free_motions";
    case rp::SuggestRule::disagreement: return "sd_A";
    case rp::SuggestRule::linearized: return "sum_sigma_lin2_drop_A2";
  }
  return "";
}

// The pairs to measure next, one row per pick in order.
py::object suggestions_table(const ReportBox& b) {
  // make_report fills the suggestions when its suggest argument is above 0. Otherwise Python gets
  // None here, which differs from a table with no rows, where suggestions were asked for and no
  // pick was made.
  if (!b.suggestions) return py::none();
  const auto& picks = b.suggestions->picks;
  const std::size_t n = picks.size();
  // Picks refer to labels by position in the network; the table shows the label numbers a user
  // knows.
  auto number = [&](int l) { return std::to_string(b.net.labels[static_cast<std::size_t>(l)].number); };
  py::dict t;
  t["label_a"] = column<int>(n, [&](std::size_t i) { return picks[i].number_a; });
  t["label_b"] = column<int>(n, [&](std::size_t i) { return picks[i].number_b; });
  t["order"] = column<int>(n, [&](std::size_t i) { return static_cast<int>(i + 1); });
  t["rule"] = text_column(n, [&](std::size_t i) -> std::optional<std::string> { return rp::name(picks[i].rule); });
  t["d_best_A"] = column<double>(n, [&](std::size_t i) { return picks[i].d_best; });
  t["d_median_A"] = column<double>(n, [&](std::size_t i) { return picks[i].d_median; });
  t["d_p10_A"] = column<double>(n, [&](std::size_t i) { return picks[i].d_p10; });
  t["d_p90_A"] = column<double>(n, [&](std::size_t i) { return picks[i].d_p90; });
  t["expected_A"] = column<double>(n, [&](std::size_t i) { return picks[i].expected; });
  t["spread_A"] = column<double>(n, [&](std::size_t i) { return picks[i].spread; });
  t["sigma_A"] = column<double>(n, [&](std::size_t i) { return picks[i].sigma; });
  t["gain"] = column<double>(n, [&](std::size_t i) { return picks[i].gain; });
  // The unit is given row by row because picks of one run may follow different rules.
  t["gain_unit"] = text_column(n, [&](std::size_t i) -> std::optional<std::string> { return gain_unit(picks[i].rule); });
  t["sum_sigma_lin2_before_A2"] = column<double>(n, [&](std::size_t i) { return picks[i].sum_sigma_lin2_before; });
  t["sum_sigma_lin2_after_A2"] = column<double>(n, [&](std::size_t i) { return picks[i].sum_sigma_lin2_after; });
  t["free_motions_after"] = column<int>(n, [&](std::size_t i) { return picks[i].free_motions_after; });
  // Turns a function from a pick to a list of strings into a text column, one comma-joined cell
  // per pick. An empty list becomes a dash through list_text, so these columns hold no None.
  auto texts = [&](auto&& items) {
    return text_column(n, [&](std::size_t i) -> std::optional<std::string> { return list_text(items(picks[i])); });
  };
  t["improved_labels"] = texts([&](const rp::Suggestion& p) {
    std::vector<std::string> v;
    for (int l : p.improved) v.push_back(number(l));
    return v;
  });
  // Values follow the order stored in the pick, unsorted, and NaN entries stay in the list as NA,
  // so that the count of items is kept.
  t["sigma_lin_before_A"] = texts([&](const rp::Suggestion& p) {
    std::vector<std::string> v;
    for (double x : p.improved_before) v.push_back(four_decimals(x));
    return v;
  });
  t["sigma_lin_after_A"] = texts([&](const rp::Suggestion& p) {
    std::vector<std::string> v;
    for (double x : p.improved_after) v.push_back(four_decimals(x));
    return v;
  });
  t["fixed_labels"] = texts([&](const rp::Suggestion& p) {
    std::vector<std::string> v;
    for (int l : p.fixed_labels) v.push_back(number(l));
    return v;
  });
  return t;
}

py::object suggestion_facts(const ReportBox& b) {
  // Follows the same condition as suggestions_table, so the two are either both None or both
  // filled.
  if (!b.suggestions) return py::none();
  const rp::Suggestions& s = *b.suggestions;
  py::dict d;
  d["made"] = s.made;
  d["requested"] = s.requested;
  d["sigma_A"] = s.sigma;
  d["range_A"] = py::make_tuple(s.range_lo, s.range_hi);
  d["candidates"] = s.candidates;
  d["in_range"] = s.in_range;
  d["sum_sigma_lin2_A2"] = s.sum_sigma_lin2;
  d["sum_sigma_lin2_final_A2"] = s.sum_sigma_lin2_final;
  d["determined_labels"] = s.determined_labels;
  d["judging_models"] = s.judging_models;
  d["condition_number"] = s.condition_number;
  d["near_singular"] = s.near_singular;
  d["linearized_voters"] = s.linearized_voters;
  d["free_motions_left"] = s.free_motions_left;
  // Positions become label numbers; when no label is left flexible the entry is an empty list and
  // not None.
  py::list flexible;
  for (int l : s.still_flexible) flexible.append(b.net.labels[static_cast<std::size_t>(l)].number);
  d["still_flexible"] = flexible;
  d["rule_text"] = s.rule_text;
  return d;
}

// One row per cluster in the report's order, which is also the order of the cluster_members list
// in report_facts.
py::dict clusters_table(const ReportBox& b) {
  const auto& rows = b.report.clusters;
  const std::size_t n = rows.size();
  // The label numbers are laid out by position once, so that the cells below can look them up
  // directly.
  std::vector<int> number(b.net.labels.size());
  for (std::size_t l = 0; l < number.size(); ++l) number[l] = b.net.labels[l].number;
  // Builds both cells on the differing labels: with by false their numbers, with by true the
  // amounts in differing_by. One loop over the labels serves both, so item k of one cell belongs
  // to item k of the other; differing_by must be at least as long as differing_labels.
  auto joined = [&](const rp::ClusterRow& c, bool by) -> std::optional<std::string> {
    std::string s;
    for (std::size_t k = 0; k < c.differing_labels.size(); ++k) {
      if (k > 0) s += ',';
      if (by) {
        s += quorlance::fixed_text(c.differing_by[k], 3);
      } else {
        s += std::to_string(number[static_cast<std::size_t>(c.differing_labels[k])]);
      }
    }
    // The dash is wrapped in an optional so that both branches have one type; an empty list is
    // shown as a dash and not as None.
    return s.empty() ? std::optional<std::string>("-") : s;
  };
  py::dict t;
  t["cluster"] = column<int>(n, [&](std::size_t i) { return rows[i].rank; });
  t["size"] = column<int>(n, [&](std::size_t i) { return static_cast<int>(rows[i].members.size()); });
  // Best and medoid are zero-based positions in the pooled models; adding one gives the numbers
  // used on the Python side.
  t["best_model"] = column<int>(n, [&](std::size_t i) { return rows[i].best + 1; });
  t["chi2_min"] = column<double>(n, [&](std::size_t i) { return rows[i].chi2_min; });
  t["p"] = column<double>(n, [&](std::size_t i) { return rows[i].p; });
  t["medoid"] = column<int>(n, [&](std::size_t i) { return rows[i].medoid + 1; });
  t["precision_A"] = column<double>(n, [&](std::size_t i) { return rows[i].precision; });
  t["alternative"] = column<bool>(n, [&](std::size_t i) { return rows[i].alternative; });
  t["odd"] = column<int>(n, [&](std::size_t i) { return rows[i].odd; });
  t["even"] = column<int>(n, [&](std::size_t i) { return rows[i].even; });
  t["hand"] = text_column(n, [&](std::size_t i) -> std::optional<std::string> { return rp::name(rows[i].hand); });
  t["hand_decided"] = column<bool>(n, [&](std::size_t i) { return rows[i].hand_decided; });
  t["hand_margin_A"] = column<double>(n, [&](std::size_t i) { return rows[i].hand_margin; });
  t["differing_labels"] = text_column(n, [&](std::size_t i) { return joined(rows[i], false); });
  t["differing_by_A"] = text_column(n, [&](std::size_t i) { return joined(rows[i], true); });
  return t;
}

py::dict labels_table(const ReportBox& b) {
  const auto& rows = b.report.labels;
  const std::size_t n = rows.size();
  py::dict t;
  t["label"] = column<int>(n, [&](std::size_t i) { return rows[i].number; });
  // The position in the network, counted from one. It differs from the label column, which holds
  // the number the user gave, and it still tells two labels apart when their numbers repeat.
  t["index"] = column<int>(n, [&](std::size_t i) { return rows[i].index + 1; });
  t["known"] = column<bool>(n, [&](std::size_t i) { return rows[i].known; });
  t["fit"] = column<bool>(n, [&](std::size_t i) { return rows[i].fit; });
  t["partners"] = column<int>(n, [&](std::size_t i) { return rows[i].partners; });
  t["spread_all_A"] = column<double>(n, [&](std::size_t i) { return rows[i].spread_all; });
  t["spread_cluster_A"] = column<double>(n, [&](std::size_t i) { return rows[i].spread_cluster; });
  for (int k = 0; k < 3; ++k) {
    // The three axes become the columns axis1_A, axis2_A and axis3_A. Capturing k by reference
    // works because column calls the lambda before the loop moves on.
    t[py::str("axis" + std::to_string(k + 1) + "_A")] =
        column<double>(n, [&](std::size_t i) { return rows[i].axes[static_cast<std::size_t>(k)]; });
  }
  t["sigma_lin_A"] = column<double>(n, [&](std::size_t i) { return rows[i].sigma_lin; });
  t["flexible"] = column<bool>(n, [&](std::size_t i) { return rows[i].flexible; });
  t["anchor_distance_A"] = column<double>(n, [&](std::size_t i) { return rows[i].anchor_distance; });
  t["beyond_reach"] = column<bool>(n, [&](std::size_t i) { return rows[i].beyond_reach; });
  t["sigma_firm_A"] = column<double>(n, [&](std::size_t i) { return rows[i].sigma_firm; });
  t["spread_good_A"] = column<double>(n, [&](std::size_t i) { return rows[i].spread_good; });
  t["precision_A"] = column<double>(n, [&](std::size_t i) { return rows[i].precision; });
  return t;
}

// One row per cutoff tried, in the order the report holds them. The values are copied as they
// stand, with nothing computed here.
py::dict profile_table(const ReportBox& b) {
  const auto& rows = b.report.profile;
  const std::size_t n = rows.size();
  py::dict t;
  t["cutoff_A"] = column<double>(n, [&](std::size_t i) { return rows[i].cutoff; });
  t["clusters"] = column<int>(n, [&](std::size_t i) { return rows[i].clusters; });
  t["clustered_models"] = column<int>(n, [&](std::size_t i) { return rows[i].clustered_models; });
  t["population"] = column<double>(n, [&](std::size_t i) { return rows[i].population; });
  t["chi2"] = column<double>(n, [&](std::size_t i) { return rows[i].chi2; });
  t["dof"] = column<int>(n, [&](std::size_t i) { return rows[i].dof; });
  t["p"] = column<double>(n, [&](std::size_t i) { return rows[i].p; });
  t["cramers_v"] = column<double>(n, [&](std::size_t i) { return rows[i].cramers_v; });
  t["pass"] = column<bool>(n, [&](std::size_t i) { return rows[i].pass; });
  return t;
}

// Shared by the two comparisons in report_facts: the one on known positions, which is present in
// each report, and the one on anchors, which is present when anchors were given.
py::dict hand_check(const rp::HandCheck& h) {
  py::dict d;
  d["points"] = h.points;
  d["planarity"] = h.planarity;
  d["decidable"] = h.decidable;
  d["plain_rmsd_A"] = h.plain_rmsd;
  d["mirror_rmsd_A"] = h.mirror_rmsd;
  d["margin_A"] = h.margin;
  d["decided"] = h.decided;
  d["hand"] = rp::name(h.hand);
  return d;
}

py::dict network_facts(const rp::NetworkFacts& f) {
  py::dict d;
  d["labels"] = f.labels;
  d["known"] = f.known;
  d["fit"] = f.fit;
  d["pairs"] = f.pairs;
  d["measured"] = f.measured;
  d["hard"] = f.hard;
  d["self"] = f.self;
  d["appended"] = f.appended;
  d["distinct"] = f.distinct;
  d["distinct_hard"] = f.distinct_hard;
  d["rank"] = f.rank;
  d["free_motions"] = f.free_motions;
  d["dof"] = f.dof;
  d["fluctuation"] = f.fluctuation;
  return d;
}

// Packs the placed models into arrays, k models by n labels by 3 for the coordinates and k by n
// for the B-factors. The first axis follows the cluster, model and hand columns, the second
// follows label_numbers. With nothing placed the arrays have a first dimension of 0 but keep the
// others.
py::dict placed_models(const ReportBox& b) {
  const auto& placed = b.report.placed;
  const auto k = static_cast<py::ssize_t>(placed.size());
  const auto n = static_cast<py::ssize_t>(b.net.labels.size());
  py::array_t<double> xyz({k, n, static_cast<py::ssize_t>(3)});
  py::array_t<double> bfactor({k, n});
  // These accessors check no bounds, so the loops rely on the shapes given above; each placed
  // model must hold 3 * n coordinates and n B-factors.
  auto x = xyz.mutable_unchecked<3>();
  auto bf = bfactor.mutable_unchecked<2>();
  for (py::ssize_t c = 0; c < k; ++c) {
    const rp::PlacedModel& p = placed[static_cast<std::size_t>(c)];
    for (py::ssize_t l = 0; l < n; ++l) {
      // The stored coordinates are flat, three per label: for label 2, axis 1 the source place is
      // 3 * 2 + 1 = 7.
      for (py::ssize_t a = 0; a < 3; ++a) x(c, l, a) = p.xyz[static_cast<std::size_t>(3 * l + a)];
      bf(c, l) = p.bfactor[static_cast<std::size_t>(l)];
    }
  }
  py::dict d;
  d["cluster"] = column<int>(placed.size(), [&](std::size_t i) { return placed[i].cluster; });
  d["model"] = column<int>(placed.size(), [&](std::size_t i) { return placed[i].model + 1; });
  d["hand"] = text_column(placed.size(), [&](std::size_t i) -> std::optional<std::string> {
    return rp::name(placed[i].hand);
  });
  d["xyz"] = xyz;
  d["bfactor"] = bfactor;
  // Names the second axis of both arrays, so that a caller can find a label's column without the
  // labels table.
  d["label_numbers"] = column<int>(b.net.labels.size(), [&](std::size_t i) { return b.net.labels[i].number; });
  return d;
}

// Turns zero-based positions into numbers counted from one: 0 and 4 become 1 and 5. The order is
// kept, and an empty vector gives an empty list.
py::list plus_one(const std::vector<int>& v) {
  py::list out;
  for (int i : v) out.append(i + 1);
  return out;
}

// Everything but the tables, in one dict.
py::dict report_facts(const ReportBox& b) {
  const rp::Report& r = b.report;
  py::dict d;
  d["verdict"] = rp::name(r.verdict);
  d["advice"] = r.advice;
  d["network"] = network_facts(r.network);
  d["chi2_limit"] = r.chi2_limit;
  d["best_model"] = r.best_model + 1;
  d["good_models"] = r.good_models;
  d["clustered_good"] = r.clustered_good;
  d["halves_agree"] = r.halves_agree;
  d["known_hand"] = hand_check(r.known_hand);
  // Without anchors the comparison has no content, so None is given in place of a dict of unset
  // figures. Both branches are cast to py::object to have one type.
  d["anchor_hand"] = r.anchors_given ? py::object(hand_check(r.anchor_hand)) : py::object(py::none());
  d["frame"] = rp::name(r.frame);
  d["hand"] = rp::name(r.hand);
  d["hand_decided"] = r.hand_decided;
  // Pairs by their number in the pairs table, labels by their label number.
  d["missed_pairs"] = plus_one(r.missed_pairs);
  d["deciding_pairs"] = plus_one(r.deciding_pairs);
  d["unchecked_pairs"] = plus_one(r.unchecked_pairs);
  py::list flexible;
  for (int l : r.flexible_labels) flexible.append(b.net.labels[static_cast<std::size_t>(l)].number);
  d["flexible_labels"] = flexible;
  py::list members;
  // One integer array per cluster, holding its models counted from one; the arrays differ in
  // length, which is why they sit in a list and not in one matrix.
  for (const rp::ClusterRow& c : r.clusters) {
    members.append(column<int>(c.members.size(), [&](std::size_t i) { return c.members[i] + 1; }));
  }
  d["cluster_members"] = members;
  py::dict timings;
  timings["statistics"] = r.timings.statistics;
  timings["rmsd"] = r.timings.rmsd;
  timings["rank"] = r.timings.rank;
  timings["pseudo_inverse"] = r.timings.pseudo_inverse;
  timings["clusters"] = r.timings.clusters;
  timings["labels"] = r.timings.labels;
  timings["total"] = r.timings.total;
  d["timings"] = timings;
  d["suggestion_facts"] = suggestion_facts(b);
  return d;
}

// ensembles: Ensemble objects (with their names) or paths of PDB files.
ReportBox make_report(const Input& in, const py::list& sources, const std::vector<std::string>& names,
                      double cutoff, double alpha, double dchi2, double reach, const std::vector<long long>& anchor_labels,
                      const std::vector<double>& anchor_xyz, const std::string& anchors_path, int threads, int suggest,
                      std::optional<std::pair<double, double>> suggest_range, std::optional<double> suggest_sigma,
                      const std::string& structure_path) {
  // The work runs in a fixed order: network, options, anchors, ensembles, then the computation
  // without the GIL, and last the facts that summary and save need. Errors in the input reach
  // Python as InputError, a label mismatch as ValueError, and a failure to start threads as
  // RuntimeError.
  ReportBox box;
  // The network comes first because the anchors, the label check on ensembles and the file reader
  // are all measured against it.
  box.net = network_of(in);
  rp::Options options;
  options.cutoff = cutoff;
  options.alpha = alpha;
  options.dchi2 = dchi2;
  options.reach = reach;
  options.threads = threads;
  if (!in.job.control_path.empty()) options.control = in.job.control_path;  // for the next command the advice names
  rp::SuggestOptions so;
  so.count = suggest;
  if (suggest_range) {
    so.range_lo = suggest_range->first;
    so.range_hi = suggest_range->second;
    // The flag records that the caller chose the range, which the numbers alone could not tell
    // from the defaults. The sigma below is handled the same way.
    so.range_given = true;
  }
  if (suggest_sigma) {
    so.sigma = *suggest_sigma;
    so.sigma_given = true;
  }
  so.threads = threads;
  // The command's rules for its options, and for the rows of an anchors file.
  try {
    // The options are tested before an ensemble is copied or read, so a bad value fails at once
    // and not after the long work.
    rp::check_report_options(options, rp::OptionNames::python);
    rp::check_suggest_options(so, rp::OptionNames::python);
    rp::AnchorList list(box.net);
    for (std::size_t k = 0; k < anchor_labels.size(); ++k) {
      // The coordinates arrive flat, three per label, so anchor_xyz must be three times as long as
      // anchor_labels. Row 2 has k = 1 and takes the places 3, 4 and 5; messages count rows from
      // one.
      rp::add_anchor(list, anchor_labels[k], anchor_xyz[3 * k], anchor_xyz[3 * k + 1], anchor_xyz[3 * k + 2],
                     "anchors: row " + std::to_string(k + 1));
    }
    options.anchors = std::move(list.anchors);
    if (!structure_path.empty()) {
      // The structure is read before the anchors file because that reader takes a pointer to it.
      // Without a structure path the pointer passed there is null.
      box.structure = std::make_shared<const quorlance::structure::Structure>(rp::read_structure_file(structure_path));
    }
    if (!anchors_path.empty()) {
      rp::AnchorsFile file = rp::read_anchors_file(anchors_path, box.net, box.structure.get());
      // Anchors from a file replace the ones given as rows; the two are not merged. Residues and
      // dyes are filled from the file alone.
      options.anchors = std::move(file.anchors);
      box.residues = std::move(file.residues);
      box.dyes = std::move(file.dyes);
    }
  } catch (const std::exception& e) {
    raise_program_error("InputError", e.what());
  }

  // An ensemble in memory is taken now; a file is read with the GIL released.
  std::vector<rp::Ensemble> ensembles(sources.size());
  // A slot has a path when its source is a file and stays empty for a result in memory. The
  // reading loop uses this to fill the gaps, so ensembles keep the order of the sources and of
  // their names.
  std::vector<std::optional<std::string>> paths(sources.size());
  for (std::size_t k = 0; k < sources.size(); ++k) {
    const py::handle source = sources[k];
    if (py::isinstance<Result>(source)) {
      const Result& r = source.cast<const Result&>();
      const LabelTable& labels = r.job().input().labels;
      // Coordinates are matched to labels by position, so the count and the order of the numbers
      // must both agree. A result with the labels 8, 5 is refused for a job with 5, 8.
      bool same = labels.n_labels == static_cast<int>(box.net.labels.size());
      // The test of same in the condition stops at the first difference and keeps the loop from
      // running at all when the counts differ, where an index could go past the shorter table.
      for (int l = 0; same && l < labels.n_labels; ++l) same = labels.label_id[l] == box.net.labels[l].number;
      if (!same) throw py::value_error("ensemble " + names[k] + " is not of this job's labels");
      // names is indexed like sources and must be at least as long.
      ensembles[k] = ensemble_of(r, names[k]);
    } else {
      paths[k] = source.cast<std::string>();
    }
  }
  // Python errors may not be raised while the GIL is released, so the message is kept as text and
  // raised after the block has ended.
  std::optional<std::string> failure;
  std::optional<std::string> thread_failure;
  {
    // From here to the end of the block no Python object may be touched; the code works on C++
    // copies made above.
    py::gil_scoped_release release;
    try {
      // Names and repeated paths are checked before the first file is opened, so such a mistake
      // costs no reading time.
      rp::check_tsv_names(names);
      std::vector<std::string> files;
      for (const auto& p : paths) {
        if (p) files.push_back(*p);
      }
      rp::refuse_repeated_files(files);
      for (std::size_t k = 0; k < ensembles.size(); ++k) {
        // Slots already filled from memory are skipped.
        if (paths[k]) ensembles[k] = rp::read_ensemble(*paths[k], box.net);
      }
      box.report = rp::make_report(box.net, ensembles, options);
      if (suggest > 0) {
        // Suggestions build on the finished report, so this must follow make_report. They use the
        // same ensembles, which therefore cannot be moved into the box yet.
        box.suggestions = std::make_unique<rp::Suggestions>(rp::suggest_pairs(box.net, ensembles, box.report, so));
      }
    } catch (const rp::ThreadStartError& e) {
      // Kept apart from the other failures because it is a matter of the machine and not of the
      // input, and ends as a RuntimeError.
      thread_failure = e.what();
    } catch (const std::exception& e) {
      failure = e.what();
    }
  }
  if (thread_failure) throw std::runtime_error(*thread_failure);
  if (failure) raise_program_error("InputError", *failure);

  // save compares its output names with this list before writing. Paths that were not given stay
  // in it as empty strings.
  box.inputs = {in.job.control_path, box.net.positions_path, box.net.distances_path, anchors_path, structure_path};
  for (const auto& p : paths) {
    if (p) box.inputs.push_back(*p);
  }
  // The vector is empty for practical purposes after the move, so the loop over model counts below
  // reads from the box.
  box.ensembles = std::move(ensembles);  // for the deposition file
  box.run.version = quorlance::version;
  box.run.control = in.job.control_path;
  box.run.ensembles = names;
  box.run.anchors = anchors_path;
  for (const rp::Ensemble& e : box.ensembles) box.run.ensemble_models.push_back(e.n_models);
  box.run.prefix = names.empty() ? std::string("report") : names.front();
  // The default prefix is the first name without its ending: run1.pdb gives run1. The length test
  // leaves a name that is just .pdb as it is, since cutting it would leave an empty prefix.
  if (box.run.prefix.size() > 4 && box.run.prefix.ends_with(".pdb")) box.run.prefix.resize(box.run.prefix.size() - 4);
  return box;
}

}  // namespace

// The properties build their tables anew at each access, so a caller who needs one repeatedly
// should keep it, and changes to a returned dict do not reach the report.
void bind_report(py::module_& m) {
  py::class_<ReportBox>(m, "ReportData", "A report as computed (see quorlance.report).")
      .def_property_readonly("models", &models_table)
      .def_property_readonly("pairs", &pairs_table)
      .def_property_readonly("clusters", &clusters_table)
      .def_property_readonly("labels", &labels_table)
      .def_property_readonly("profile", &profile_table)
      .def_property_readonly("suggestions", &suggestions_table)
      .def_property_readonly("placed", &placed_models)
      .def_property_readonly("facts", &report_facts)
      .def(
          "summary",
          [](const ReportBox& b, const std::string& prefix) {
            // Works on a copy, so a prefix given here holds for this call and the stored one
            // stays.
            rp::RunInfo run = b.run;
            if (!prefix.empty()) run.prefix = prefix;
            return rp::summary_text(b.report, b.net, run, b.suggestions.get());
          },
          py::arg("prefix") = "")
      .def(
          "save",
          [](const ReportBox& b, const std::string& prefix) {
            rp::RunInfo run = b.run;
            // Here the prefix is taken as given, even when empty; summary falls back to the stored
            // one instead.
            run.prefix = prefix;
            // The names are used by position below, so the order and count of report_outputs must
            // match the list of files: eight, and a ninth when there are suggestions.
            const std::vector<std::string> names = rp::report_outputs(prefix, false, b.suggestions != nullptr);
            const rp::Report& r = b.report;
            const rp::Suggestions* suggestions = b.suggestions.get();
            std::vector<std::string> written;
            std::optional<std::string> failure;
            {
              py::gil_scoped_release release;
              try {
                // Runs before a text is built or written, so a refused name leaves the disk
                // untouched.
                rp::check_outputs(names, b.inputs);
                // The command's files, in its order.
                std::vector<std::pair<std::string, std::string>> files{
                    {names[0], rp::models_tsv(r, run)},
                    {names[1], rp::pairs_tsv(r, suggestions)},
                    {names[2], rp::clusters_tsv(r)},
                    {names[3], rp::labels_tsv(r)},
                    {names[4], rp::report_json(r, b.net, run, suggestions)},
                    {names[5], rp::placed_pdb(r, b.net)},
                    {names[6], rp::funnel_svg(r)},
                    {names[7], rp::labels_svg(r)}};
                // The list holds eight entries at this point, so the index picks names[8], the
                // ninth name.
                if (suggestions) files.emplace_back(names[files.size()], rp::suggest_tsv(*suggestions, b.net));
                // Writing starts after the texts have been built, so an error while making one of
                // them leaves no file written. The returned names are collected once write_files
                // has come back without an exception.
                rp::write_files(files);
                for (const auto& f : files) written.push_back(f.first);
              } catch (const std::exception& e) {
                failure = e.what();
              }
            }
            // The GIL is held again here, which raising a Python error requires.
            if (failure) raise_program_error("OutputError", *failure);
            return written;
          },
          py::arg("prefix"));

  // With the defaults for the last arguments no suggestions are computed and no structure is read;
  // the arguments before them must be passed.
  m.def("make_report", &make_report, py::arg("input"), py::arg("sources"), py::arg("names"), py::arg("cutoff"),
        py::arg("alpha"), py::arg("dchi2"), py::arg("reach"), py::arg("anchor_labels"), py::arg("anchor_xyz"),
        py::arg("anchors_path"), py::arg("threads"), py::arg("suggest") = 0, py::arg("suggest_range") = py::none(),
        py::arg("suggest_sigma") = py::none(), py::arg("structure_path") = "",
        "The report on pooled ensembles of one job.");
}

}  // namespace quorlance::python
