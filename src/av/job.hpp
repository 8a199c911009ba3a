// A job rewritten for the labels' dyes: every label with a site becomes known
// at its AV mean position, and every measured distance is converted to a
// distance between mean positions, so that the model's distances are what
// the measurements say about them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "av/pairs.hpp"
#include "av/relation.hpp"
#include "av/site.hpp"
#include "quorlance/output/output_file.hpp"

namespace quorlance::av {

struct JobRequest {
  std::string control;  // the job's control file
  DistanceType measured = DistanceType::efficiency;
  double r0 = 0.0;      // Förster radius (Å)
  std::string prefix;   // the new job's files: PREFIX.inp, PREFIX_positions.dat, PREFIX_distances.dat
  int threads = 1;
  PairOptions pairs;    // r0 is taken from above
  PairOptions relation_pairs{0.0, std::uint64_t{1} << 20, std::uint64_t{1} << 16};
};

struct Conversion {
  int a = 0, b = 0;  // label numbers, as the distance file has them
  double measured = 0.0, sigma = 0.0;
  double converted = 0.0, sigma_out = 0.0;
  std::string method;  // "offset" (both on sites), "cubic", "none" (measured as R_mp)
  double offset = 0.0;  // converted - measured
  double slope = 1.0;   // d converted / d measured: sigma is carried through it (cubic)
  double spread = 0.0;  // the relation's spread added to sigma in quadrature (cubic)
  bool extrapolated = false;
};

struct ConvertedJob {
  std::string control_path, positions_path, distances_path, conversion_path;
  std::string control_text, positions_text, distances_text, conversion_text;
  std::vector<Conversion> conversions;
  std::optional<Relation> relation;  // when a pair needed it
  std::vector<std::string> warnings;
  std::string summary;  // what was done, in a few lines
  int labels = 0, known_sites = 0, known_typed = 0, pairs = 0, appended = 0;
};

// Reads the job with the program's readers and converts it. Throws AvError:
// a job the program refuses (its message), a prefix with a blank, a site
// label that is no label number of the positions file, a coordinate that
// would not fit the positions file (|x| >= 1000 as written with three
// decimals), a converted distance of 0 or below, more than 399 labels or 1999
// pairs once the distances between known labels are appended, an output that
// would overwrite an input.
ConvertedJob convert_job(const std::vector<SiteVolume>& sites, const JobRequest& request);

// The job's four files, written all or none.
void write_job(const ConvertedJob& job);

// Throws AvError when an output would replace an input (the same path or
// the same file).
void refuse_inputs(const std::vector<std::string>& outputs, const std::vector<std::string>& inputs);

// The files of a run of the tools, written all or none, as one output set
// (quorlance/output/output_set.hpp: each under a temporary name beside it,
// renamed into place once all are complete). Throws AvError naming the file
// that could not be written. `watch` (the command's signal-safe list; null
// from a library caller) is told of every temporary file; `after_step` is a
// test's pause after each file and rename.
void write_all(const std::vector<std::pair<std::string, std::string>>& files, TempFileWatch* watch = nullptr,
               const std::function<void()>& after_step = {});

}  // namespace quorlance::av
