// Writes the input files of a generated job:
//   quorlance_make_network <dir> [labels pairs configs seed]
// Defaults: the largest job, 399 labels, 1999 pairs, 2000 configurations,
// gradient threshold 0.05, fluctuation, mirror and scene on.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>

#include "network.hpp"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 6) {
    std::fprintf(stderr, "usage: %s <dir> [labels pairs configs seed]\n", argv[0]);
    return 2;
  }
  try {
    const int labels = argc > 2 ? std::atoi(argv[2]) : 399;
    const int pairs = argc > 3 ? std::atoi(argv[3]) : 1999;
    quorlance::bench::JobOptions options;
    if (argc > 4) options.n_configs = std::atoi(argv[4]);
    const auto seed = argc > 5 ? std::strtoull(argv[5], nullptr, 10) : 1ull;
    std::filesystem::create_directories(argv[1]);
    quorlance::bench::write_job(quorlance::bench::make_network(labels, pairs, seed), argv[1], options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
