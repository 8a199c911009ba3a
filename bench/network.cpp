/*
 * Builds a random network from a seed and delivers it in two forms: filled straight into a run's
 * label and distance tables, or printed as the three text files of a job. Both forms start from
 * one Network, whose distances and errors are already rounded to the decimals the files print, so
 * the two agree. Nothing is kept between calls. The engine is local to make_network, so adding,
 * dropping or reordering a draw there changes the network a seed gives.
 */
#include "network.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>

#include "job_files.hpp"
#include "quorlance/core/capacity.hpp"

namespace quorlance::bench {

namespace {

// std::mt19937_64's raw output is fixed by the standard; the distributions
// are not, so the conversion to [0, 1) is done here.
double unit(std::mt19937_64& engine) { return static_cast<double>(engine() >> 11) * 0x1.0p-53; }

// Points lie within this radius of the origin, so no pair distance exceeds 80.
constexpr double cloud_radius = 40.0;

}  // namespace

Network make_network(int labels, int pairs, std::uint64_t seed) {
  // Widened before multiplying, since labels * (labels - 1) overflows a 32-bit int from 46342
  // labels on. For 399 labels it gives 79401.
  const long long possible = static_cast<long long>(labels) * (labels - 1) / 2;
  // The spanning tree needs labels - 1 pairs, and a count above `possible` would keep the fill
  // loop below running forever.
  if (labels < 2 || pairs < labels - 1 || pairs > possible) throw std::invalid_argument("make_network: bad size");
  std::mt19937_64 engine(seed);
  Network net;
  for (int i = 0; i < labels; ++i) {
    double px, py, pz;
    // Draws in the cube are repeated until one falls inside the ball, which keeps the density
    // even. The ball fills about 52 % of the cube, so a point takes about two tries.
    do {
      px = (2.0 * unit(engine) - 1.0) * cloud_radius;
      py = (2.0 * unit(engine) - 1.0) * cloud_radius;
      pz = (2.0 * unit(engine) - 1.0) * cloud_radius;
    } while (px * px + py * py + pz * pz > cloud_radius * cloud_radius);
    net.id.push_back(i + 1);
    net.x.push_back(px);
    net.y.push_back(py);
    net.z.push_back(pz);
  }
  std::set<std::pair<int, int>> used;
  auto add = [&](int i, int j) {
    if (i == j) return false;
    // The key is ordered, so (3, 7) and (7, 3) count as one pair, while a and b keep the order
    // drawn. A refused pair returns before the error is drawn and leaves the arrays as they were.
    if (!used.insert({std::min(i, j), std::max(i, j)}).second) return false;
    const double dx = net.x[i] - net.x[j];
    const double dy = net.y[i] - net.y[j];
    const double dz = net.z[i] - net.z[j];
    net.a.push_back(net.id[i]);
    net.b.push_back(net.id[j]);
    // Rounded as a distance file would hold it, so the loaded table and the
    // written file agree.
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", std::sqrt(dx * dx + dy * dy + dz * dz));
    net.distance.push_back(std::strtof(text, nullptr));
    // An error between 1.00 and 3.00.
    std::snprintf(text, sizeof text, "%.2f", 1.0 + 2.0 * unit(engine));
    net.error.push_back(std::strtof(text, nullptr));
    return true;
  };
  // Each point is joined to an earlier one: at i = 5 a deviate of 0.5 picks j = 2. Since j < i, no
  // pair here repeats or joins a point to itself, and exactly labels - 1 pairs result.
  for (int i = 1; i < labels; ++i) add(i, static_cast<int>(unit(engine) * i));
  // Counts the pairs held, not the tries, so refused draws are made up for.
  while (static_cast<int>(net.a.size()) < pairs) {
    add(static_cast<int>(unit(engine) * labels), static_cast<int>(unit(engine) * labels));
  }
  return net;
}

LoadedNetwork load_network(const Network& net) {
  // Checked before the loops below, which write to the tables by index.
  if (static_cast<int>(net.id.size()) > max_labels || static_cast<int>(net.a.size()) > max_pairs) {
    throw std::invalid_argument("load_network: network exceeds a run's capacity");
  }
  LoadedNetwork loaded;
  LabelTable& labels = loaded.labels;
  labels.n_labels = static_cast<int>(net.id.size());
  for (int i = 0; i < labels.n_labels; ++i) {
    labels.label_id[i] = net.id[i];
    labels.label_known[i] = 0;
    labels.label_fit[i] = 1;
  }
  // Comes after the count and the fit switches are set, as the list is drawn from them.
  labels.list_fit_labels();
  DistanceTable& distances = loaded.distances;
  distances.n_pairs = static_cast<int>(net.a.size());
  for (int p = 0; p < distances.n_pairs; ++p) {
    // Label numbers, not indices: the point at index 0 is label 1.
    distances.pair_label_a[p] = net.a[p];
    distances.pair_label_b[p] = net.b[p];
    distances.pair_distance[p] = net.distance[p];
    distances.pair_error[p] = net.error[p];
  }
  return loaded;
}

void write_job(const Network& net, const std::string& dir, const JobOptions& options) {
  char line[96];
  support::ControlFile control;
  std::snprintf(line, sizeof line, "# generated network: %zu labels, %zu pairs\n", net.id.size(), net.a.size());
  control.comment = line;
  control.positions = "positions.dat";
  control.distances = "distances.dat";
  control.output = "job";
  control.configs = std::to_string(options.n_configs);
  std::snprintf(line, sizeof line, "%g", options.grad_threshold);
  control.threshold = line;
  control.fluctuation = support::switch_word(options.fluctuation);
  control.steps = "100";
  control.mirror = support::switch_word(options.mirror);
  control.povray = support::switch_word(options.povray);
  support::write_text_file(dir + "/job.inp", control.text());

  std::string positions = "# label  known  fit\n";
  for (int id : net.id) {
    std::snprintf(line, sizeof line, "%6d  0  1\n", id);
    positions += line;
  }
  // A row with label 0 closes the positions list; the distances list ends with -9999 instead.
  positions += "     0  0  0\n";
  support::write_text_file(dir + "/positions.dat", positions);

  std::string distances = "# label_a  label_b  distance  uncertainty\n";
  for (std::size_t p = 0; p < net.a.size(); ++p) {
    std::snprintf(line, sizeof line, "%6d %6d %9.3f %5.2f\n", net.a[p], net.b[p], net.distance[p], net.error[p]);
    distances += line;
  }
  distances += " -9999\n";
  support::write_text_file(dir + "/distances.dat", distances);
}

}  // namespace quorlance::bench
