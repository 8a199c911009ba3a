// Runs a job from a control file through the installed library and prints
// the first model's first label, with the run's text collected, not printed.
#include <cstdio>
#include <string>

#include "quorlance/quorlance.hpp"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::string text;
  const quorlance::Console console([&](std::string_view s) { text.append(s); });
  try {
    quorlance::Job job(quorlance::read_job(argv[1], console));
    job.compute(console);
    const quorlance::Ensemble& e = job.ensemble();
    std::printf("quorlance %s: %d labels, %d models, label %d at %.3f %.3f %.3f\n", quorlance::version,
                job.input().labels.n_labels, job.input().params.n_configs, job.input().labels.label_id[0],
                e.ens_x[0][0], e.ens_y[0][0], e.ens_z[0][0]);
  } catch (const quorlance::Error& e) {
    std::fputs(e.what(), stderr);
    return 1;
  }
  return 0;
}
