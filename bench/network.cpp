#include "network.hpp"

#include <cmath>
#include <cstdio>
#include <random>
#include <set>
#include <stdexcept>
#include <utility>

#include "driver/store.hpp"

namespace quorlance::bench {

namespace {

// std::mt19937_64's raw output is fixed by the standard; the distributions
// are not, so the conversion to [0, 1) is done here.
double unit(std::mt19937_64& engine) { return static_cast<double>(engine() >> 11) * 0x1.0p-53; }

constexpr double cloud_radius = 40.0;

}  // namespace

Network make_network(int labels, int pairs, std::uint64_t seed) {
  const long long possible = static_cast<long long>(labels) * (labels - 1) / 2;
  if (labels < 2 || pairs < labels - 1 || pairs > possible) throw std::invalid_argument("make_network: bad size");
  std::mt19937_64 engine(seed);
  Network net;
  for (int i = 0; i < labels; ++i) {
    double px, py, pz;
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
    std::snprintf(text, sizeof text, "%.2f", 1.0 + 2.0 * unit(engine));
    net.error.push_back(std::strtof(text, nullptr));
    return true;
  };
  for (int i = 1; i < labels; ++i) add(i, static_cast<int>(unit(engine) * i));
  while (static_cast<int>(net.a.size()) < pairs) {
    add(static_cast<int>(unit(engine) * labels), static_cast<int>(unit(engine) * labels));
  }
  return net;
}

void load_network(const Network& net, double threshold) {
  if (static_cast<int>(net.id.size()) > max_labels || static_cast<int>(net.a.size()) > max_pairs) {
    throw std::invalid_argument("load_network: network exceeds the store");
  }
  n_labels = static_cast<int>(net.id.size());
  for (int i = 0; i < n_labels; ++i) {
    label_id[i] = net.id[i];
    label_known[i] = 0;
    label_fit[i] = 1;
  }
  n_pairs = static_cast<int>(net.a.size());
  for (int p = 0; p < n_pairs; ++p) {
    pair_label_a[p] = net.a[p];
    pair_label_b[p] = net.b[p];
    pair_distance[p] = net.distance[p];
    pair_error[p] = net.error[p];
  }
  grad_threshold = threshold;
  rng_seed = 1566;
}

void write_job(const Network& net, const std::string& dir, const JobOptions& options) {
  auto open = [&](const char* name) {
    std::FILE* f = std::fopen((dir + "/" + name).c_str(), "w");
    if (f == nullptr) throw std::runtime_error("write_job: cannot write " + dir + "/" + name);
    return f;
  };
  auto word = [](bool on) { return on ? "TRUE" : "FALSE"; };
  std::FILE* f = open("job.inp");
  std::fprintf(f, "# generated network: %zu labels, %zu pairs\n", net.id.size(), net.a.size());
  std::fprintf(f, "positions.dat  ! positions file\n");
  std::fprintf(f, "distances.dat  ! distance file\n");
  std::fprintf(f, "job            ! PDB output\n");
  std::fprintf(f, "%d             ! configurations\n", options.n_configs);
  std::fprintf(f, "%g             ! gradient threshold\n", options.grad_threshold);
  std::fprintf(f, "%s             ! fluctuation analysis\n", word(options.fluctuation));
  std::fprintf(f, "100            ! diffusion steps\n");
  std::fprintf(f, "%s             ! mirror file\n", word(options.mirror));
  std::fprintf(f, "%s             ! POV-Ray scene\n", word(options.povray));
  std::fclose(f);

  f = open("positions.dat");
  std::fprintf(f, "# label  known  fit\n");
  for (int id : net.id) std::fprintf(f, "%6d  0  1\n", id);
  std::fprintf(f, "     0  0  0\n");
  std::fclose(f);

  f = open("distances.dat");
  std::fprintf(f, "# label_a  label_b  distance  uncertainty\n");
  for (std::size_t p = 0; p < net.a.size(); ++p) {
    std::fprintf(f, "%6d %6d %9.3f %5.2f\n", net.a[p], net.b[p], net.distance[p], net.error[p]);
  }
  std::fprintf(f, " -9999\n");
  std::fclose(f);
}

}  // namespace quorlance::bench
