#include "report/readers/network_input.hpp"

#include <unordered_map>

#include "quorlance/core/error.hpp"
#include "quorlance/run/job.hpp"

namespace quorlance::report {

namespace {

// The program's message in one line: its blank lines and the closing
// "terminated" line left out, its lines joined.
std::string one_line(const std::string& text) {
  std::string message;
  std::size_t pos = 0;
  while (pos < text.size()) {
    auto end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
    const auto first = line.find_first_not_of(' ');
    if (first == std::string::npos || line.find("terminated with fatal error") != std::string::npos) continue;
    if (!message.empty()) message += ' ';
    message += line.substr(first);
  }
  return message.empty() ? "could not read the network" : message;
}

}  // namespace

Network load_network(const std::string& path, const Console& console) {
  JobInput job;
  try {
    job = read_job(path, console);
  } catch (const Error& e) {
    throw InputError(one_line(e.what()));
  }
  // As the program says them, once every check has passed.
  for (const InputWarning& w : run_warnings(job)) {
    console.write("\n");
    console.write(warning_line(w));
  }
  const Parameters& params = job.params;
  const LabelTable& labels = job.labels;
  const DistanceTable& distances = job.distances;
  Network net;
  net.control_path = path;
  net.positions_path = params.positions_path;
  net.distances_path = params.distances_path;
  net.pdb_path = params.output_path;  // ".pdb" already appended by the reader
  net.fluctuation = params.fluctuation_on();
  net.n_configs = params.n_configs;
  std::unordered_map<int, int> index_of;
  for (int i = 0; i < labels.n_labels; ++i) {
    net.labels.push_back({labels.label_id[i], labels.label_known[i] == 1, labels.label_fit[i] == 1,
                          static_cast<double>(labels.known_x[i]), static_cast<double>(labels.known_y[i]),
                          static_cast<double>(labels.known_z[i])});
    index_of[labels.label_id[i]] = i;  // the later of repeated numbers wins, as in the program
  }
  for (int p = 0; p < distances.n_pairs; ++p) {
    net.pairs.push_back({distances.pair_label_a[p], distances.pair_label_b[p], index_of.at(distances.pair_label_a[p]),
                         index_of.at(distances.pair_label_b[p]), static_cast<double>(distances.pair_distance[p]),
                         static_cast<double>(distances.pair_error[p]), p >= job.file_pairs});
  }
  return net;
}

}  // namespace quorlance::report
