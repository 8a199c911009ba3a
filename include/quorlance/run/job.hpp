// One run as a value: its inputs, its random stream, its work tables and
// its ensemble. Jobs share nothing, so several may run at once on different
// threads.
#pragma once

#include <memory>
#include <string>

#include "quorlance/core/capacity.hpp"
#include "quorlance/core/console.hpp"
#include "quorlance/core/paths.hpp"
#include "quorlance/input/control_file.hpp"
#include "quorlance/input/distance_table.hpp"
#include "quorlance/input/positions_file.hpp"
#include "quorlance/model/ensemble.hpp"
#include "quorlance/model/minimizer.hpp"
#include "quorlance/model/random_source.hpp"

namespace quorlance {

// What a run is made from.
struct JobInput {
  std::string control_path;  // names the scene file
  Parameters params;
  LabelTable labels;
  DistanceTable distances;  // pairs between known labels appended
};

// Reads a control file and the positions and distance files it names, and
// appends the pairs between known labels; throws Error as a run would fail.
JobInput read_job(const std::string& control_path, const Console& console);

class Job {
 public:
  explicit Job(JobInput input, int seed = default_seed);
  ~Job();
  Job(Job&&) noexcept;
  Job& operator=(Job&&) noexcept;
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;

  const JobInput& input() const { return input_; }
  int seed() const { return seed_; }

  // The warm-up relaxation, the configurations, their alignment and, when
  // switched on, the fluctuation analysis. Throws Cancelled when the
  // console's cancel check asks to stop.
  void compute(const Console& console);

  // The files of the run: the PDB file, the mirror file and the scene, as
  // the parameters ask.
  OutputPaths output_paths() const;
  void write_outputs(const Console& console) const;

  const Ensemble& ensemble() const { return *ensemble_; }
  RandomSource& random() { return *random_; }

 private:
  JobInput input_;
  int seed_;
  std::unique_ptr<RandomSource> random_;
  std::unique_ptr<Minimizer> minimizer_;
  std::unique_ptr<WorkingConfiguration> config_;
  std::unique_ptr<Ensemble> ensemble_;
};

}  // namespace quorlance
