/*
 * Builds the tab-separated text of the models, pairs, clusters and labels tables, and the names of
 * the report's files. Each table function gives a Table its header, streams the cells of one row
 * at a time, closes the row and then moves the finished text out. Numbers pass through the shared
 * formatters, so a value that does not exist becomes NA. Table does not compare a row with the
 * header, so a column added or moved in one must change in the other too.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include "report/writers/text_format.hpp"
#include "report/writers/writers.hpp"

namespace quorlance::report {

namespace {

class Table {
 public:
  // The header ends with its own newline and leaves line_start_ true, so the first cell streamed
  // afterwards gets no tab.
  explicit Table(std::initializer_list<const char*> columns) {
    bool first = true;
    for (const char* c : columns) {
      if (!first) text_ += '\t';
      text_ += c;
      first = false;
    }
    text_ += '\n';
  }
  // The tab goes before a cell rather than after it, so a row has no trailing tab. An empty cell
  // still clears line_start_ and keeps its column.
  Table& operator<<(const std::string& cell) {
    if (!line_start_) text_ += '\t';
    text_ += cell;
    line_start_ = false;
    return *this;
  }
  Table& operator<<(int v) { return *this << std::to_string(v); }
  void end_row() {
    text_ += '\n';
    line_start_ = true;
  }
  // Callable on an rvalue only, hence std::move(t).str() at the callers: the text is moved out and
  // the table is finished.
  std::string str() && { return std::move(text_); }

 private:
  std::string text_;
  bool line_start_ = true;
};

// p is a zero-based index into r.pairs, negative for no pair. A pair of labels numbered 12 and 40
// gives "12-40".
std::string pair_name(const Report& r, int p) {
  if (p < 0) return "NA";
  const PairRow& row = r.pairs[static_cast<std::size_t>(p)];
  return std::to_string(row.number_a) + "-" + std::to_string(row.number_b);
}

std::string flag(bool b) { return b ? "1" : "0"; }

}  // namespace

// Stops at the first name that cannot be a cell. The message spells tabs and line breaks as \t, \n
// and \r, so it stays on one line itself.
void check_tsv_names(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    if (name.find_first_of("\t\n\r") == std::string::npos) continue;
    std::string shown;
    for (const char c : name) shown += c == '\t' ? "\\t" : c == '\n' ? "\\n" : c == '\r' ? "\\r" : std::string(1, c);
    throw std::invalid_argument("the ensemble name \"" + shown +
                                "\" holds a tab or a line break, which no cell of a TSV file can hold");
  }
}

std::string models_tsv(const Report& r, const RunInfo& run) {
  // Checked before a row is built, because the names go into the file column unchanged.
  check_tsv_names(run.ensembles);
  Table t{"model", "file", "file_model", "chi2", "n", "p", "good", "rms_dev_A", "worst_pair", "worst_z",
          "max_hard_dev_A", "cluster", "rmsd_best_A", "known_rmsd_A", "known_rmsd_mirror_A", "anchor_rmsd_A",
          "anchor_rmsd_mirror_A", "rmsd_front_A", "hand_vote"};
  for (const ModelRow& m : r.models) {
    // A file index past the end of the names falls back to its one-based number: index 2 with two
    // names gives "3".
    const std::string file = static_cast<std::size_t>(m.file) < run.ensembles.size()
                                 ? run.ensembles[static_cast<std::size_t>(m.file)]
                                 : std::to_string(m.file + 1);
    // A model without a worst pair has NA for both the pair and its z. A negative hand_vote is NA,
    // 1 is mirror and other values are plain.
    t << m.model << file << m.file_model << fixed_or_na(m.chi2, 4) << m.n << general_or_na(m.p) << flag(m.good)
      << fixed_or_na(m.rms_dev, 4) << pair_name(r, m.worst_pair)
      << (m.worst_pair < 0 ? std::string("NA") : fixed_or_na(m.worst_z, 4)) << fixed_or_na(m.max_hard_dev, 4)
      << m.cluster << fixed_or_na(m.rmsd_best, 4) << fixed_or_na(m.known_rmsd, 4)
      << fixed_or_na(m.known_rmsd_mirror, 4) << fixed_or_na(m.anchor_rmsd, 4) << fixed_or_na(m.anchor_rmsd_mirror, 4)
      << fixed_or_na(m.rmsd_front, 4) << (m.hand_vote < 0 ? std::string("NA") : m.hand_vote == 1 ? "mirror" : "plain");
    t.end_row();
  }
  return std::move(t).str();
}

std::string pairs_tsv(const Report& r, const Suggestions* suggestions) {
  Table t{"pair", "label_a", "label_b", "kind", "appended", "distance_A", "sigma_A", "known_distance_A",
          "known_dev_sigma", "d_best_A", "z_best", "leverage", "mde_A", "studentized", "mean_A", "sd_A",
          "mean_good_A", "sd_good_A", "within_1s", "within_2s", "median_abs_z", "max_dev_A", "status"};
  for (std::size_t p = 0; p < r.pairs.size(); ++p) {
    const PairRow& row = r.pairs[p];
    t << static_cast<int>(p + 1) << row.number_a << row.number_b << name(row.kind) << flag(row.appended)
      << fixed_or_na(row.distance, 4) << fixed_or_na(row.sigma, 4) << fixed_or_na(row.known_distance, 4)
      << fixed_or_na(row.known_dev_sigma, 4) << fixed_or_na(row.d_best, 4) << fixed_or_na(row.z_best, 4)
      << fixed_or_na(row.leverage, 6) << fixed_or_na(row.mde, 4) << fixed_or_na(row.studentized, 4)
      << fixed_or_na(row.mean, 4) << fixed_or_na(row.sd, 4) << fixed_or_na(row.mean_good, 4)
      << fixed_or_na(row.sd_good, 4) << fixed_or_na(row.within_1s, 4) << fixed_or_na(row.within_2s, 4)
      << fixed_or_na(row.median_abs_z, 4) << fixed_or_na(row.max_dev, 4) << name(row.status);
    // The values are looked up by pair position, so loss_if_dropped needs one for each row of
    // r.pairs. The cell comes last, where the extra header name is put below.
    if (suggestions != nullptr) t << fixed_or_na(suggestions->loss_if_dropped[p], 4);
    t.end_row();
  }
  std::string text = std::move(t).str();
  // The first newline ends the header, so the name lands after "status". This holds with no pairs
  // too, since the constructor has already written that newline.
  if (suggestions != nullptr) text.insert(text.find('\n'), "\tloss_if_dropped_A2");
  return text;
}

std::string clusters_tsv(const Report& r) {
  Table t{"cluster", "size", "best_model", "chi2_min", "p", "medoid", "precision_A", "alternative", "odd", "even",
          "hand", "hand_decided", "hand_margin_A", "differing_labels", "differing_by_A"};
  // Maps a label's index to its number, because differing_labels holds indices while the table
  // shows numbers. r.labels may be in another order, so its position cannot serve as the index.
  std::vector<int> number(r.labels.size(), 0);
  for (const LabelRow& l : r.labels) number[static_cast<std::size_t>(l.index)] = l.number;
  for (const ClusterRow& c : r.clusters) {
    std::string labels, by;
    // Both lists are built in step, so the n-th distance belongs to the n-th label. Indices 0 and
    // 2 with numbers 5 and 9 give "5,9".
    for (std::size_t i = 0; i < c.differing_labels.size(); ++i) {
      if (i > 0) {
        labels += ',';
        by += ',';
      }
      labels += std::to_string(number[static_cast<std::size_t>(c.differing_labels[i])]);
      by += fixed_or_na(c.differing_by[i], 3);
    }
    // best and medoid are zero-based in the report and one-based here. An empty list becomes "-",
    // so the cell is not blank.
    t << c.rank << static_cast<int>(c.members.size()) << c.best + 1 << fixed_or_na(c.chi2_min, 4)
      << general_or_na(c.p) << c.medoid + 1 << fixed_or_na(c.precision, 4) << flag(c.alternative) << c.odd << c.even
      << name(c.hand) << flag(c.hand_decided) << fixed_or_na(c.hand_margin, 4) << (labels.empty() ? "-" : labels)
      << (by.empty() ? "-" : by);
    t.end_row();
  }
  return std::move(t).str();
}

std::string labels_tsv(const Report& r) {
  Table t{"label", "index", "known", "fit", "partners", "spread_all_A", "spread_cluster_A", "axis1_A", "axis2_A", "axis3_A",
          "sigma_lin_A", "flexible", "anchor_distance_A", "beyond_reach", "sigma_firm_A", "spread_good_A", "precision_A"};
  for (const LabelRow& l : r.labels) {
    t << l.number << l.index + 1 << flag(l.known) << flag(l.fit) << l.partners << fixed_or_na(l.spread_all, 4)
      << fixed_or_na(l.spread_cluster, 4) << fixed_or_na(l.axes[0], 4) << fixed_or_na(l.axes[1], 4)
      << fixed_or_na(l.axes[2], 4) << fixed_or_na(l.sigma_lin, 4) << flag(l.flexible)
      << fixed_or_na(l.anchor_distance, 4) << flag(l.beyond_reach) << fixed_or_na(l.sigma_firm, 4)
      << fixed_or_na(l.spread_good, 4) << fixed_or_na(l.precision, 4);
    t.end_row();
  }
  return std::move(t).str();
}

// The suffix is joined to the prefix as it stands, so "out/run" gives "out/run_models.tsv".
std::vector<std::string> report_file_names(const std::string& prefix) {
  return {prefix + "_models.tsv", prefix + "_pairs.tsv",  prefix + "_clusters.tsv", prefix + "_labels.tsv",
          prefix + "_report.json", prefix + "_placed.pdb", prefix + "_funnel.svg",  prefix + "_labels.svg"};
}

}  // namespace quorlance::report
