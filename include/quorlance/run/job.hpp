// One run as a value: its inputs, its random stream, its work tables and
// its ensemble. Jobs share nothing, so several may run at once on different
// threads.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "quorlance/core/capacity.hpp"
#include "quorlance/core/console.hpp"
#include "quorlance/core/paths.hpp"
#include "quorlance/input/control_file.hpp"
#include "quorlance/input/distance_table.hpp"
#include "quorlance/input/list_end.hpp"
#include "quorlance/input/positions_file.hpp"
#include "quorlance/model/ensemble.hpp"
#include "quorlance/model/minimizer.hpp"
#include "quorlance/model/random_source.hpp"
#include "quorlance/output/output_file.hpp"

namespace quorlance {

// What a run is made from.
struct JobInput {
  std::string control_path;  // names the scene file
  Parameters params;
  LabelTable labels;
  DistanceTable distances;  // pairs between known labels appended
  int file_pairs = 0;       // the first pairs of `distances`, read from the file
  // Where the label and the distance list ended early, if they did.
  std::optional<EarlyEnd> labels_end;
  std::optional<EarlyEnd> pairs_end;
};

// Reads a control file and the positions and distance files it names, and
// appends the pairs between known labels; throws Error as a run would fail.
JobInput read_job(const std::string& control_path, const Console& console);

// The warnings a run gives once every check has passed: a list that a
// decimal comma ended early.
std::vector<InputWarning> run_warnings(const JobInput& input);

// The files a run of `input` with `seed` writes.
OutputPaths output_paths(const JobInput& input, int seed);

// Throws Error, with the message the run gives, when an output cannot be
// written (its folder is missing or refuses a new file, the target is a
// directory or may not be written) or names one of the input files. Called
// before computing, so that nothing is computed for files that cannot be
// written; a full disk or a device that refuses bytes is found only when
// written. Creates nothing.
void check_outputs(const JobInput& input, const OutputPaths& paths);

// Whether a job's random stream runs on a thread of its own during the
// configurations (the warm-up included): the same values either way, faster
// where a second CPU is free and slower where it is not. `automatic` takes it
// when a CPU besides the run's own is free (see free_cpus); a caller running
// several jobs at once decides per job (run_replicas does).
enum class StreamThread { automatic, on, off };

struct RunOptions {
  StreamThread stream_thread = StreamThread::automatic;
  // The CPUs free for the run's threads, as free_cpus(read_cpu_supply())
  // gives them, for `automatic`; negative: looked at when the run starts.
  int free_cpus = -1;
};

// Whether `choice` gives a stream thread to a run with `free_cpus` CPUs free
// (its own thread's included).
bool wants_stream_thread(StreamThread choice, int free_cpus);

// options.free_cpus, or the CPUs free now where it is negative and the
// choice is `automatic` (the other choices need no count: 0 then).
int free_cpus_for(const RunOptions& options);

class Job {
 public:
  explicit Job(JobInput input, int seed = default_seed, RunOptions options = {});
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
  // the parameters ask. Each replaces its target whole or not at all;
  // `watch` (may be null) is told of the temporary files.
  OutputPaths output_paths() const;
  void write_outputs(const Console& console, TempFileWatch* watch = nullptr) const;

  const Ensemble& ensemble() const { return *ensemble_; }
  RandomSource& random() { return *random_; }

 private:
  JobInput input_;
  int seed_;
  RunOptions options_;
  std::unique_ptr<RandomSource> random_;
  std::unique_ptr<Minimizer> minimizer_;
  std::unique_ptr<WorkingConfiguration> config_;
  std::unique_ptr<Ensemble> ensemble_;
};

}  // namespace quorlance
