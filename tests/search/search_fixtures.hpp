// Small label networks for the search's tests, written as a job's files.
#pragma once

#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "test_support.hpp"

namespace quorlance::search::fixtures {

using Points = std::vector<std::array<double, 3>>;
using Pairs = std::vector<std::pair<int, int>>;

// Eleven labels on integer coordinates whose 46 pairs all have whole-number
// lengths, so that the distance file holds them exactly: the network is
// rigid with 19 redundant distances, and its exact embedding has chi2 0.
inline Points lattice() {
  return {{0, 1, 6},   {12, -3, -12}, {12, -3, 0}, {0, 1, -6}, {12, -3, 12}, {-12, -11, 0},
          {0, -7, -6}, {0, -7, 6},    {-12, 5, 0}, {-12, -3, 0}, {0, 9, -6}};
}
inline Pairs lattice_pairs() {
  return {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 7}, {0, 8}, {0, 9}, {1, 2}, {1, 3}, {1, 4}, {1, 5},
          {1, 6}, {1, 7}, {1, 8}, {1, 10}, {2, 3}, {2, 4}, {2, 6}, {2, 7}, {2, 9}, {2, 10}, {3, 4}, {3, 5},
          {3, 6}, {3, 8}, {3, 9}, {3, 10}, {4, 5}, {4, 6}, {4, 7}, {4, 8}, {5, 6}, {5, 7}, {5, 8}, {5, 9},
          {6, 7}, {6, 8}, {6, 9}, {6, 10}, {7, 8}, {7, 9}, {7, 10}, {8, 9}, {8, 10}, {9, 10}};
}
// A twelfth label with three whole-number distances (29, 25, 27) to labels
// 2, 4 and 8 (indices 1, 3, 7), 24.7 Å off their plane: its mirror image
// through that plane fits as exactly.
inline std::array<double, 3> twin_label() { return {12, 17, 9}; }
inline Pairs twin_pairs() { return {{11, 1}, {11, 3}, {11, 7}}; }

inline double length(const Points& p, int a, int b) {
  double s = 0.0;
  for (int k = 0; k < 3; ++k) s += (p[a][k] - p[b][k]) * (p[a][k] - p[b][k]);
  return std::sqrt(s);
}

struct JobFiles {
  Points truth;
  Pairs pairs;
  std::vector<int> known;          // label indices written with their coordinates
  std::vector<double> noise;       // added to each pair's distance (empty: none)
  double sigma = 1.0;
  std::string output = "out";      // the control file's PDB output value
  bool mirror = true;
};

inline JobFiles job_files(Points truth, Pairs pairs, std::vector<int> known = {}) {
  JobFiles j;
  j.truth = std::move(truth);
  j.pairs = std::move(pairs);
  j.known = std::move(known);
  return j;
}

// job.inp, positions.dat and distances.dat in `dir`; labels numbered from 1.
inline void write_job(const testing::TempDir& dir, const JobFiles& j) {
  dir.write("job.inp", "# search test\npositions.dat  ! positions\ndistances.dat  ! distances\n" + j.output +
                           "  ! output\n50  ! configurations\n0.05  ! threshold\nFALSE  ! fluctuation\n100  ! steps\n" +
                           std::string(j.mirror ? "TRUE" : "FALSE") + "  ! mirror\nFALSE  ! scene\n");
  std::string positions;
  char line[160];
  for (std::size_t l = 0; l < j.truth.size(); ++l) {
    bool known = false;
    for (int k : j.known) known = known || k == static_cast<int>(l);
    if (known) {
      std::snprintf(line, sizeof line, "%4zu 1 1 %10.3f %10.3f %10.3f\n", l + 1, j.truth[l][0], j.truth[l][1],
                    j.truth[l][2]);
    } else {
      std::snprintf(line, sizeof line, "%4zu 0 1\n", l + 1);
    }
    positions += line;
  }
  dir.write("positions.dat", positions + "   0 0 0\n");
  std::string distances;
  for (std::size_t p = 0; p < j.pairs.size(); ++p) {
    const auto [a, b] = j.pairs[p];
    const double d = length(j.truth, a, b) + (p < j.noise.size() ? j.noise[p] : 0.0);
    std::snprintf(line, sizeof line, "%4d %4d %9.4f %5.2f\n", a + 1, b + 1, d, j.sigma);
    distances += line;
  }
  dir.write("distances.dat", distances + "-9999 0 0.0 0.0\n");
}

}  // namespace quorlance::search::fixtures
