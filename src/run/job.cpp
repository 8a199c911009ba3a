#include "quorlance/run/job.hpp"

#include "quorlance/fit/alignment.hpp"
#include "quorlance/fluct/fluctuation.hpp"
#include "quorlance/output/model_writer.hpp"
#include "quorlance/output/povray_writer.hpp"

namespace quorlance {

JobInput read_job(const std::string& control_path, const Console& console) {
  JobInput input;
  input.control_path = control_path;
  input.params = read_parameters(control_path, console);
  input.labels = read_positions(input.params.positions_path, console);
  input.distances = read_distances(input.params.distances_path, input.labels, console);
  add_known_distances(input.labels, input.distances);
  return input;
}

Job::Job(JobInput input, int seed)
    : input_(std::move(input)),
      seed_(seed),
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
  // Warm-up: its configuration is discarded, but it advances the random stream.
  random_start(labels.n_labels, *random_, *config_);
  (void)minimizer_->minimize_configuration(labels, distances, p.grad_threshold, *random_, *config_, console);

  create_configurations(p.n_configs, labels, distances, p.grad_threshold, *minimizer_, *random_, *config_,
                        *ensemble_, console);
  align_ensemble(p.n_configs, labels, *ensemble_, console);
  if (p.fluctuation_on()) {
    fluctuation_analysis(p.n_configs, labels, distances, *random_, *config_, *ensemble_, console);
  }
}

OutputPaths Job::output_paths() const {
  const Parameters& p = input_.params;
  return quorlance::output_paths(input_.control_path, p.output_path, p.mirror_on(), p.povray_on(), seed_);
}

void Job::write_outputs(const Console& console) const {
  const OutputPaths paths = output_paths();
  const int n = input_.params.n_configs;
  write_model_file(paths.pdb, models_announcement, 1.0, n, input_.labels, *ensemble_, console);
  if (!paths.mirror.empty()) {
    write_model_file(paths.mirror, mirror_announcement, -1.0, n, input_.labels, *ensemble_, console);
  }
  if (!paths.scene.empty()) write_povray(paths.scene, n, input_.labels, *ensemble_, console);
}

}  // namespace quorlance
