// The label network as the search sees it: label indices, the measured
// pairs with their weights, the hard pairs, the fit and known labels.
#pragma once

#include <vector>

#include "quorlance/run/job.hpp"

namespace quorlance::search {

// One distance restraint between label indices a and b.
struct Restraint {
  int a = 0, b = 0;
  double distance = 0.0;  // Å
  double sigma = 0.0;     // Å; hard pairs carry 0 here
};

struct Network {
  int n = 0;                      // labels
  std::vector<int> numbers;       // label numbers, by index
  std::vector<bool> known;
  std::vector<double> known_xyz;  // 3 per label, zero where unknown
  std::vector<int> known_list;    // ascending
  std::vector<int> fit_list;      // ascending; all labels when fewer than 3 are marked
  std::vector<Restraint> measured;  // sigma > 0: the terms of chi2
  std::vector<Restraint> hard;      // sigma <= 0: stiff restraints, outside chi2
  // Per label: the measured restraints it is in, and its distinct measured partners.
  std::vector<std::vector<int>> incident;
  std::vector<std::vector<int>> partners;
  double typical_distance = 1.0;  // median measured distance (Å), for the size of random starts
};

// The distance table's pairs by label index (a repeated label number names
// the later label, as for the run); self pairs are left out, as the report
// leaves them out of chi2.
Network make_network(const JobInput& input);

}  // namespace quorlance::search
