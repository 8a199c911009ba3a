// A searched ensemble: one that quorlance-search wrote, whose header
// (REMARK 250 lines) says what every model stands for. A search piles its
// starts onto the minima it finds and keeps one copy of each, so how many
// models a cluster holds says nothing about how likely its arrangement is.
// For such an ensemble the report therefore
// - ranks the clusters by their best chi2 (then by the starts that reached
//   them, then by size), so the first cluster is the best-fitting one;
// - counts for a cluster the distinct starts its models stand for (a twin
//   the starts of the model it was made from);
// - replaces the population and odd/even tests of the verdict: the search
//   has converged when the first cluster was reached by at least
//   min_search_starts starts; AMBIGUOUS is decided as for any ensemble, by
//   the next clusters' chi2 against the first one's (within --dchi2, p >= alpha);
// - says in the summary which method found each cluster.
// Models of a run's file pooled with a searched one count as one start
// each, with method "run".
#pragma once

#include <string>
#include <vector>

#include "report/readers/ensemble_file.hpp"

namespace quorlance::report {

struct ClusterRow;
struct Report;

// A searched ensemble's best cluster must be reached by this many starts.
inline constexpr int min_search_starts = 2;

struct SearchedModel {
  std::string method;             // lift, beam, twin; run for a model of a run's file
  std::string start_method;       // the method of its starts: its own, or a twin's model's
  int twin_of = 0;                // a twin: its model's number in its file
  std::vector<long long> starts;  // ids of the starts it stands for, unique over the pooled files
};

struct SearchedCluster {
  int starts = 0;                  // distinct starts its models stand for
  int lift = 0, beam = 0, run = 0;  // of those, by the method of the start
  int twins = 0;                   // its models that are twins
};

struct Searched {
  bool searched = false;              // some ensemble was written by quorlance-search
  std::string path;                   // the first searched file
  std::vector<SearchedModel> models;  // per pooled model; empty unless searched
  int planned = 0, finished = 0;      // starts over the searched files
  bool time_limited = false;          // a search stopped at its time limit
  std::vector<SearchedCluster> clusters;  // by cluster rank (index 0: cluster 1)
};

// From the ensembles' header lines; a file without a search header
// contributes run models. Throws EnsembleError on a malformed one.
Searched read_searched(const std::vector<Ensemble>& ensembles);

// The cluster order for a searched ensemble.
bool searched_before(const Searched& s, const ClusterRow& a, const ClusterRow& b);

// Fills s.clusters from the ranked clusters.
void count_cluster_starts(Report& r);

// Whether the search converged on its first cluster; when not, sets the
// advice and the next command.
bool searched_converged(Report& r);

// The summary's section on the search, and its JSON value ("null" when the
// ensemble was not searched).
std::string searched_summary(const Report& r);
std::string searched_json(const Report& r);

}  // namespace quorlance::report
