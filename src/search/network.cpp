/*
 * Turns the job's label and distance tables into the index-based network. Labels are read first,
 * because the pairs are translated through the map from label number to index built there. Each
 * pair then goes to the measured or the hard list by the sign of its error, and the per-label
 * lists are filled from the measured ones only.
 */
#include "search/network.hpp"

#include <algorithm>
#include <unordered_map>

namespace quorlance::search {

Network make_network(const JobInput& input) {
  const LabelTable& labels = input.labels;
  const DistanceTable& table = input.distances;
  Network net;
  net.n = labels.n_labels;
  std::unordered_map<int, int> index_of;
  for (int i = 0; i < net.n; ++i) {
    net.numbers.push_back(labels.label_id[i]);
    const bool known = labels.label_known[i] == 1;
    net.known.push_back(known);
    net.known_xyz.push_back(known ? static_cast<double>(labels.known_x[i]) : 0.0);
    net.known_xyz.push_back(known ? static_cast<double>(labels.known_y[i]) : 0.0);
    net.known_xyz.push_back(known ? static_cast<double>(labels.known_z[i]) : 0.0);
    if (known) net.known_list.push_back(i);
    index_of[labels.label_id[i]] = i;
  }
  net.fit_list = labels.fit_list;
  if (net.fit_list.size() < 3) {
    net.fit_list.clear();
    for (int i = 0; i < net.n; ++i) net.fit_list.push_back(i);
  }
  net.incident.resize(static_cast<std::size_t>(net.n));
  net.partners.resize(static_cast<std::size_t>(net.n));
  std::vector<double> lengths;
  for (int p = 0; p < table.n_pairs; ++p) {
    Restraint r;
    // A label number absent from the label table makes at() throw std::out_of_range.
    r.a = index_of.at(table.pair_label_a[p]);
    r.b = index_of.at(table.pair_label_b[p]);
    if (r.a == r.b) continue;
    r.distance = static_cast<double>(table.pair_distance[p]);
    const double sigma = static_cast<double>(table.pair_error[p]);
    if (sigma > 0.0) {
      r.sigma = sigma;
      // Taken before the push_back below, so k is the index this restraint will have in
      // net.measured.
      const int k = static_cast<int>(net.measured.size());
      net.incident[static_cast<std::size_t>(r.a)].push_back(k);
      net.incident[static_cast<std::size_t>(r.b)].push_back(k);
      net.partners[static_cast<std::size_t>(r.a)].push_back(r.b);
      net.partners[static_cast<std::size_t>(r.b)].push_back(r.a);
      net.measured.push_back(r);
      lengths.push_back(r.distance);
    } else {
      net.hard.push_back(r);
      lengths.push_back(r.distance);
    }
  }
  for (auto& p : net.partners) {
    // unique drops only adjacent repeats, hence the sort; incident still keeps every repeated
    // pair.
    std::sort(p.begin(), p.end());
    p.erase(std::unique(p.begin(), p.end()), p.end());
  }
  if (!lengths.empty()) {
    std::sort(lengths.begin(), lengths.end());
    // Hard pairs count here too. Lengths 10, 20, 30, 40 give index 2, so 30; the floor is 1.
    net.typical_distance = std::max(1.0, lengths[lengths.size() / 2]);
  }
  return net;
}

}  // namespace quorlance::search
