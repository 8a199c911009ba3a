/*
 * Turns the search header lines of the ensembles into counts of distinct starts per cluster, and
 * words the convergence advice and the reports from them. read_searched pools the models in file
 * order, and a cluster's members index that pooled list. searched_before compares clusters
 * straight from the pooled models, so it works before any counting. count_cluster_starts must run
 * after the clusters are in their final order, because searched_converged, searched_summary and
 * searched_json match its results to clusters by position.
 */
#include "report/analysis/searched.hpp"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>

#include "report/analysis/report.hpp"

namespace quorlance::report {

namespace {

// Start 7 of the third file (index 2) becomes id 2000007, so equal start numbers in different
// files stay distinct.
constexpr long long file_stride = 1000000;  // start numbers stay below it
constexpr std::size_t shown_clusters = 8;

std::string printf_string(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Text beyond 255 characters is cut, so this serves for rows of numbers; paths and commands are
// joined as std::string instead.
std::string printf_string(const char* format, ...) {
  char buffer[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

// models reaches only to the highest model number named in the header, so it can be shorter than
// the file's model count.
struct FileHeader {
  bool searched = false;
  int planned = 0, finished = 0;
  bool time_limited = false;
  std::vector<SearchedModel> models;  // by model number - 1
};

// The whole text must be consumed: "12x" fails. Empty text needs its own test, since strtoll would
// stop at its end and look successful. Signs are accepted, so callers check ranges themselves.
bool whole_number(const std::string& text, long long& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  out = std::strtoll(text.c_str(), &end, 10);
  return *end == 0;
}

// The marker line must come first: keyword lines before it are ignored, so a file without it
// yields a header with searched false.
FileHeader parse_header(const Ensemble& e, long long file) {
  FileHeader h;
  auto bad = [&](const std::string& line) {
    return EnsembleError(e.path + ": the search header line \"" + line + "\" is malformed");
  };
  for (const std::string& line : e.remarks) {
    std::istringstream in(line);
    std::string word, kind;
    in >> word >> kind;
    if (word != "REMARK" || kind != "250") continue;
    std::vector<std::string> t;
    while (in >> word) t.push_back(word);
    if (t.size() >= 1 && t[0] == "QUORLANCE-SEARCH") {
      h.searched = true;
      continue;
    }
    if (!h.searched || t.empty()) continue;
    long long v = 0;
    if (t[0] == "SEED") {
      // The line is read as key and value pairs: "SEED 5 STARTS 20 FINISHED 18" gives planned 20
      // and finished 18. The values of unused keys must be whole numbers too.
      for (std::size_t i = 0; i + 1 < t.size(); i += 2) {
        if (!whole_number(t[i + 1], v)) throw bad(line);
        if (t[i] == "STARTS") h.planned = static_cast<int>(v);
        if (t[i] == "FINISHED") h.finished = static_cast<int>(v);
      }
    } else if (t[0] == "TIME") {
      h.time_limited = true;
    } else if (t[0] == "MODEL") {
      if (t.size() < 3 || !whole_number(t[1], v) || v < 1 || v > e.n_models) throw bad(line);
      // Taken now because v is reused below for twin and start numbers. The range check above also
      // bounds the resize.
      const auto m = static_cast<std::size_t>(v - 1);
      // Grows only, so MODEL lines may come in any order; numbers passed over keep default
      // entries.
      if (h.models.size() <= m) h.models.resize(m + 1);
      SearchedModel& model = h.models[m];
      for (std::size_t i = 2; i + 1 < t.size(); i += 2) {
        if (t[i] == "METHOD") model.method = t[i + 1];
        if (t[i] == "TWIN" && t[i + 1] == "OF" && i + 2 < t.size()) {
          if (!whole_number(t[i + 2], v) || v < 1 || v > e.n_models) throw bad(line);
          model.twin_of = static_cast<int>(v);
          // TWIN OF n is three words, so one extra step keeps the pairs aligned: in "TWIN OF 2
          // STARTS 3,7" the next key read is STARTS.
          ++i;
        }
        if (t[i] == "STARTS") {
          std::stringstream list(t[i + 1]);
          std::string item;
          while (std::getline(list, item, ',')) {
            // An empty item, as in "3,,7", is malformed. The upper bound keeps an id inside its
            // own file's range.
            if (!whole_number(item, v) || v < 1 || v >= file_stride) throw bad(line);
            model.starts.push_back(file * file_stride + v);
          }
        }
      }
    }
  }
  return h;
}

// The set merges repeated ids: a model with starts 3 and 7 and its twin with the same two count as
// 2, not 4.
std::vector<long long> cluster_starts(const Searched& s, const std::vector<int>& members) {
  std::set<long long> all;
  for (int m : members) {
    const auto& st = s.models[static_cast<std::size_t>(m)].starts;
    all.insert(st.begin(), st.end());
  }
  return {all.begin(), all.end()};
}

}  // namespace

Searched read_searched(const std::vector<Ensemble>& ensembles) {
  Searched s;
  std::vector<FileHeader> headers;
  // The headers are parsed before any model is pooled, because a run file may precede the first
  // searched one and its models are listed only if some file was searched.
  for (std::size_t f = 0; f < ensembles.size(); ++f) {
    headers.push_back(parse_header(ensembles[f], static_cast<long long>(f)));
    s.searched = s.searched || headers.back().searched;
  }
  if (!s.searched) return s;
  // Counts down across the files; ids from headers are positive, so the two kinds cannot collide.
  long long run_id = -1;
  for (std::size_t f = 0; f < ensembles.size(); ++f) {
    FileHeader& h = headers[f];
    if (h.searched) {
      if (s.path.empty()) s.path = ensembles[f].path;
      s.planned += h.planned;
      s.finished += h.finished;
      s.time_limited = s.time_limited || h.time_limited;
    }
    for (int m = 0; m < ensembles[f].n_models; ++m) {
      SearchedModel model;
      if (h.searched && static_cast<std::size_t>(m) < h.models.size()) model = h.models[static_cast<std::size_t>(m)];
      if (!h.searched) model.method = "run";
      // Every model of a run, and any searched model without a start, is a start of its own.
      if (model.starts.empty()) model.starts.push_back(run_id--);
      if (model.method.empty()) model.method = "lift";
      s.models.push_back(std::move(model));
    }
    // A twin's starts are those of its model, and count by its method.
    const std::size_t first = s.models.size() - static_cast<std::size_t>(ensembles[f].n_models);
    // A second pass, because a twin may name a model that comes later in its file.
    for (std::size_t m = first; m < s.models.size(); ++m) {
      SearchedModel& model = s.models[m];
      model.start_method = model.method;
      if (model.method == "twin" && model.twin_of > 0) {
        model.start_method = s.models[first + static_cast<std::size_t>(model.twin_of - 1)].method;
      }
    }
  }
  return s;
}

// A strict order, as sorting needs: clusters equal in all three keys give false both ways. Starts
// are gathered only when the chi2 values tie.
bool searched_before(const Searched& s, const ClusterRow& a, const ClusterRow& b) {
  if (a.chi2_min != b.chi2_min) return a.chi2_min < b.chi2_min;
  const std::size_t sa = cluster_starts(s, a.members).size(), sb = cluster_starts(s, b.members).size();
  if (sa != sb) return sa > sb;
  return a.members.size() > b.members.size();
}

void count_cluster_starts(Report& r) {
  Searched& s = r.searched;
  // Cleared first so that a repeated call replaces the counts instead of appending to them.
  s.clusters.clear();
  if (!s.searched) return;
  for (const ClusterRow& c : r.clusters) {
    SearchedCluster out;
    // A start counts by the method of the model that stands for it; a twin
    // stands for its model's starts.
    std::set<long long> lift, beam, run, all;
    for (int m : c.members) {
      const SearchedModel& model = s.models[static_cast<std::size_t>(m)];
      // The twin itself is counted by its own method, while its starts below go by start_method. A
      // start with none of the three methods enters the total alone.
      if (model.method == "twin") ++out.twins;
      for (long long id : model.starts) {
        all.insert(id);
        if (model.start_method == "beam") beam.insert(id);
        if (model.start_method == "lift") lift.insert(id);
        if (model.start_method == "run") run.insert(id);
      }
    }
    out.starts = static_cast<int>(all.size());
    out.lift = static_cast<int>(lift.size());
    out.beam = static_cast<int>(beam.size());
    out.run = static_cast<int>(run.size());
    s.clusters.push_back(out);
  }
}

// Without counts the number reached is taken as 0. When the result is false, r.clusters must hold
// at least one cluster, since its chi2 is quoted.
bool searched_converged(Report& r) {
  const Searched& s = r.searched;
  const int reached = s.clusters.empty() ? 0 : s.clusters.front().starts;
  if (reached >= min_search_starts) return true;
  const int finished = std::max(s.finished, 1);
  // Doubles the larger of planned and finished, with a floor of 8: 20 planned starts suggest 40,
  // and 3 suggest 8.
  const int more = std::max(2 * std::max(s.planned, finished), 8);
  char chi2[32];
  std::snprintf(chi2, sizeof chi2, "%.1f", r.clusters.front().chi2_min);
  // Set before the advice, which quotes it.
  r.next_command = "quorlance-search --starts " + std::to_string(more) + " " + r.options.control +
                   ", then quorlance-report " + r.options.control + " " + s.path;
  r.advice = "The best cluster (chi2 " + std::string(chi2) + ") was reached by only " + std::to_string(reached) +
             " of the " + std::to_string(finished) + " search starts" +
             (s.time_limited ? " that finished within the time limit" : "") +
             ": nothing says that no better arrangement exists. Search again with more starts: " + r.next_command +
             ".";
  return false;
}

std::string searched_summary(const Report& r) {
  const Searched& s = r.searched;
  std::string out = printf_string("Search: %d of %d starts finished%s\n", s.finished, s.planned,
                                  s.time_limited ? " (stopped at the time limit)" : "");
  out += printf_string("  Clusters by best chi2; converged when %d or more starts reached the first.\n",
                       min_search_starts);
  out += "  cluster    chi2_min  models  starts  lift  beam   run  twins\n";
  for (std::size_t k = 0; k < r.clusters.size() && k < shown_clusters && k < s.clusters.size(); ++k) {
    const ClusterRow& c = r.clusters[k];
    const SearchedCluster& sc = s.clusters[k];
    out += printf_string("  %7d %11.2f %7zu %7d %5d %5d %5d %6d\n", c.rank, c.chi2_min, c.members.size(), sc.starts,
                         sc.lift, sc.beam, sc.run, sc.twins);
  }
  // Counts what the table left out: 11 clusters give 8 rows and "3 more".
  if (r.clusters.size() > shown_clusters) {
    out += printf_string("  ... %zu more clusters\n", r.clusters.size() - shown_clusters);
  }
  return out;
}

std::string searched_json(const Report& r) {
  const Searched& s = r.searched;
  if (!s.searched) return "null";
  std::string out = printf_string("{\"planned_starts\":%d,\"finished_starts\":%d,\"time_limited\":%s,"
                                  "\"min_starts\":%d,\"clusters\":[",
                                  s.planned, s.finished, s.time_limited ? "true" : "false", min_search_starts);
  // Lists the clusters without the table's limit; k + 1 is the cluster's rank. The values are
  // numbers and booleans, so nothing needs escaping.
  for (std::size_t k = 0; k < s.clusters.size(); ++k) {
    const SearchedCluster& c = s.clusters[k];
    out += printf_string("%s{\"cluster\":%zu,\"starts\":%d,\"lift\":%d,\"beam\":%d,\"run\":%d,\"twins\":%d}",
                         k > 0 ? "," : "", k + 1, c.starts, c.lift, c.beam, c.run, c.twins);
  }
  return out + "]}";
}

}  // namespace quorlance::report
