#include "driver/driver.hpp"

#include <new>

#include "driver/check.hpp"
#include "driver/options.hpp"
#include "quorlance/core/capacity.hpp"
#include "quorlance/core/error.hpp"
#include "quorlance/input/checks.hpp"
#include "quorlance/run/job.hpp"
#include "quorlance/run/replicas.hpp"
#include "quorlance/version.hpp"

namespace quorlance {

namespace {

constexpr const char* banner =
    "\n\n     Zelvan 1.0  \n"
    "     Label positions from FRET distance restraints.\n"
    "     3D Model Creation from multiple FRET distances.\n"
    "\n\n";

constexpr const char* usage = "\n  Usage :  quorlance <InputFileName> \n\n";

constexpr const char* out_of_memory = "\n\nERROR:  Out of memory.\n\n";

// The stream-thread choice, with the CPUs free at the start of the run for
// `auto` (looked at once, here, so the run itself decides nothing on its own).
RunOptions run_options(const Options& o) {
  RunOptions options{o.stream_thread};
  options.free_cpus = free_cpus_for(options);
  return options;
}

// A replica's announcements of its files and its warnings, one line each.
std::string replica_summary(const ReplicaResult& r) {
  std::string summary;
  std::size_t at = 0;
  while (at < r.text.size()) {
    std::size_t end = r.text.find('\n', at);
    if (end == std::string::npos) end = r.text.size();
    const std::string line = r.text.substr(at, end - at);
    if (line.starts_with("  Writing ")) summary += line + "\n";
    if (line.starts_with("WARNING:")) summary += format_text("  seed %i: ", r.seed) + line + "\n";
    at = end + 1;
  }
  return summary;
}

// The replicas' files are written as each finishes; their announcements and
// warnings follow the shared percentage, in seed order.
int run_replica_set(const JobInput& input, const Options& o, const Console& console, TempFileWatch* temp_files) {
  const int first = static_cast<int>(o.seed_given ? o.seed : default_seed);
  const int threads = o.threads > 0 ? o.threads : usable_cpus();
  console.say("\n  Running %i replicas, seeds %i to %i, on %i threads ... ", o.replicas, first,
              first + o.replicas - 1, std::min(threads, o.replicas));
  const std::vector<ReplicaResult> results =
      run_replicas(input, first, o.replicas, threads, console, temp_files, run_options(o));
  int status = 0;
  for (const ReplicaResult& r : results) {
    console.write(replica_summary(r));
    if (!r.finished) {
      console.say("\n  Replica with seed %i failed:", r.seed);
      console.write(r.error);
      status = 1;
    }
  }
  if (status == 0) console.write("\n");
  return status;
}

// What the run says of its inputs once every check has passed.
void say_run_warnings(const JobInput& input, const Console& console) {
  for (const InputWarning& w : run_warnings(input)) {
    console.write("\n");
    console.write(warning_line(w));
  }
}

// The seeds of the runs the options ask for.
std::vector<int> run_seeds(const Options& o) {
  const int first = static_cast<int>(o.seed_given ? o.seed : default_seed);
  std::vector<int> seeds;
  for (int r = 0; r < std::max(1, o.replicas); ++r) seeds.push_back(first + r);
  return seeds;
}

}  // namespace

int run_program(int argc, const char* const* argv, const Console& console, const Console& output,
                TempFileWatch* temp_files) {
  const Options o = parse_options(argc, argv);
  if (o.error.empty() && (o.help || o.version)) {
    output.write(o.help ? help_text : "");
    if (o.version && !o.help) output.say("quorlance %s\n", version);
    return 0;
  }
  console.write(banner);
  if (!o.error.empty()) {
    console.write(usage);
    console.write(o.error);
    return 1;
  }
  if (o.files.empty()) {
    console.write(usage);
    console.write("\n\nERROR: You must specify an InputFilename !!!\n");
    return 1;
  }
  if (o.files.size() > 1) {
    console.write(usage);
    console.write("\nERROR: Too many arguments !!!\n\n");
    return 1;
  }
  try {
    check_seeds(o.seed_given ? o.seed : default_seed, std::max(1, o.replicas));
    JobInput input = read_job(o.files[0], console);
    if (o.check) return run_check(input, run_seeds(o), console, output);
    if (o.replicas > 0) {
      say_run_warnings(input, console);
      return run_replica_set(input, o, console, temp_files);
    }
    const int seed = static_cast<int>(o.seed_given ? o.seed : default_seed);
    // Before the long computation: files that cannot be written are said now.
    check_outputs(input, output_paths(input, seed));
    say_run_warnings(input, console);
    Job job(std::move(input), seed, run_options(o));
    job.compute(console);
    job.write_outputs(console, temp_files);
    console.write("\n");
  } catch (const Error& e) {
    console.write(e.what());
    return 1;
  } catch (const std::bad_alloc&) {
    console.write(out_of_memory);
    return 1;
  }
  return 0;
}

}  // namespace quorlance
