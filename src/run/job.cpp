/*
 * Carries one run from its control file to its written models. read_job gathers parameters, labels
 * and distances into a JobInput, which the path helpers and Job share. A Job holds the random
 * source, working configuration and ensemble of one seed: compute fills the ensemble and
 * write_outputs writes it, so compute has to run first. Path checks stand apart in check_outputs,
 * for a caller to make before the computation.
 */
#include "quorlance/run/job.hpp"

#include "quorlance/core/error.hpp"
#include "quorlance/fit/alignment.hpp"
#include "quorlance/fluct/fluctuation.hpp"
#include "quorlance/output/model_writer.hpp"
#include "quorlance/output/povray_writer.hpp"
#include "quorlance/run/cpu_supply.hpp"
#include "quorlance/run/replicas.hpp"

namespace quorlance {

// The order matters: the parameters name the other two files, and distances are read against the
// labels. file_pairs is copied before add_known_distances gets the table, so it keeps the count
// that read_distances left.
JobInput read_job(const std::string& control_path, const Console& console) {
  JobInput input;
  input.control_path = control_path;
  input.params = read_parameters(control_path, console);
  input.labels = read_positions(input.params.positions_path, console, &input.labels_end);
  input.distances = read_distances(input.params.distances_path, input.labels, console, &input.pairs_end);
  input.file_pairs = input.distances.n_pairs;
  add_known_distances(input.labels, input.distances);
  return input;
}

std::vector<InputWarning> run_warnings(const JobInput& input) {
  std::vector<InputWarning> out;
  for (const std::optional<EarlyEnd>* e : {&input.labels_end, &input.pairs_end}) {
    if (*e && (*e)->said_by_run) out.push_back((*e)->warning);
  }
  return out;
}

OutputPaths output_paths(const JobInput& input, int seed) {
  const Parameters& p = input.params;
  return output_paths(input.control_path, p.output_path, p.mirror_on(), p.povray_on(), seed);
}

void check_outputs(const JobInput& input, const OutputPaths& paths) {
  const std::string* const inputs[] = {&input.control_path, &input.params.positions_path,
                                       &input.params.distances_path};
  const std::string* const outputs[] = {&paths.pdb, &paths.mirror, &paths.scene};
  for (const std::string* output : outputs) {
    // An empty path stands for an output that was not asked for.
    if (output->empty()) continue;
    for (const std::string* in : inputs) {
      if (names_input(*output, *in)) {
        fail_fatal("\n\nERROR: Output file %s is the input file %s\n", output->c_str(), in->c_str());
      }
    }
    if (output_problem(*output) == 0) continue;
    // The addresses are compared, not the texts, so the scene is recognised by its slot in paths.
    if (output == &paths.scene) fail("\n\nERROR:  Could not write PovRay output to file %s\n", output->c_str());
    fail_fatal("\n\nERROR: Could not write to file %s\n", output->c_str());
  }
}

// Automatic needs two free CPUs: with 1 the random stream gets no thread of its own, with 2 it
// does.
bool wants_stream_thread(StreamThread choice, int free_cpus) {
  return choice == StreamThread::on || (choice == StreamThread::automatic && free_cpus >= 2);
}

// A fixed choice returns 0 unmeasured, since wants_stream_thread then ignores the number; a
// negative options.free_cpus asks for a measurement.
int free_cpus_for(const RunOptions& options) {
  if (options.stream_thread != StreamThread::automatic) return 0;
  return options.free_cpus >= 0 ? options.free_cpus : free_cpus(read_cpu_supply());
}

Job::Job(JobInput input, int seed, RunOptions options)
    : input_(std::move(input)),
      seed_(seed),
      options_(options),
      random_(std::make_unique<RandomSource>(seed)),
      minimizer_(std::make_unique<Minimizer>()),
      config_(std::make_unique<WorkingConfiguration>()),
      ensemble_(std::make_unique<Ensemble>()) {}

Job::~Job() = default;
Job::Job(Job&&) noexcept = default;
Job& Job::operator=(Job&&) noexcept = default;

void Job::compute(const Console& console) {
  const Parameters& p = input_.params;
  const LabelTable& labels = input_.labels;
  const DistanceTable& distances = input_.distances;
  {
    // The stream thread serves the configurations and hands the stream back
    // when they end, also when an error or a cancel ends them early.
    struct StreamScope {
      RandomSource& random;
      // fluctuation_analysis draws from the same source later, so the stream must be back when
      // this block is left. The scope is set up before start_stream and calls stop_stream even
      // when no thread was started.
      ~StreamScope() { random.stop_stream(); }
    } scope{*random_};
    if (wants_stream_thread(options_.stream_thread, free_cpus_for(options_))) random_->start_stream();
    // Warm-up: its configuration is discarded, but it advances the random stream.
    random_start(labels.n_labels, *random_, *config_);
    (void)minimizer_->minimize_configuration(labels, distances, p.grad_threshold, *random_, *config_, console);

    create_configurations(p.n_configs, labels, distances, p.grad_threshold, *minimizer_, *random_, *config_,
                          *ensemble_, console);
  }
  align_ensemble(p.n_configs, labels, *ensemble_, console);
  if (p.fluctuation_on()) {
    fluctuation_analysis(p.n_configs, labels, distances, *random_, *config_, *ensemble_, console);
  }
}

// The qualifier is needed: inside the class the plain name finds this member, which takes no
// arguments.
OutputPaths Job::output_paths() const { return quorlance::output_paths(input_, seed_); }

void Job::write_outputs(const Console& console, TempFileWatch* watch) const {
  const OutputPaths paths = output_paths();
  const int n = input_.params.n_configs;
  write_model_file(paths.pdb, models_announcement, 1.0, n, input_.labels, *ensemble_, console, watch);
  if (!paths.mirror.empty()) {
    write_model_file(paths.mirror, mirror_announcement, -1.0, n, input_.labels, *ensemble_, console, watch);
  }
  if (!paths.scene.empty()) write_povray(paths.scene, n, input_.labels, *ensemble_, console, watch);
}

}  // namespace quorlance
