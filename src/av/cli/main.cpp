// quorlance-av: accessible volumes of dye labels on a structure, the
// distances between them, and jobs converted for them.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "av/cli/command_line.hpp"
#include "av/job.hpp"
#include "av/parallel.hpp"
#include "av/site.hpp"
#include "av/sites_file.hpp"
#include "av/tables.hpp"
#include "driver/process.hpp"
#include "quorlance/output/output_file.hpp"
#include "structure/structure.hpp"

namespace {

// Warnings go to stderr, so stdout keeps to the tables and the run summary.
void warn(const std::string& text) { std::fprintf(stderr, "quorlance-av: warning: %s\n", text.c_str()); }

// For tests only: QUORLANCE_AV_TEST_PAUSE_MS=N pauses N ms after each file
// is written and after each rename, so that a test can signal the command in
// mid-write.
std::function<void()> test_pause() {
  const char* text = std::getenv("QUORLANCE_AV_TEST_PAUSE_MS");
  // An unset variable and text that does not start with a number both give 0, which counts as no
  // pause.
  const long ms = text == nullptr ? 0 : std::strtol(text, nullptr, 10);
  // The empty std::function tells write_all that there is no step to run.
  if (ms <= 0) return {};
  return [ms] { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
}

}  // namespace

// The information options return first, then the output names are checked, then everything is
// computed, and the finished texts go to write_all in one call. An exception before that call
// therefore comes before any text has been handed over for writing. The exit status is 0 on
// success and 1 after any caught exception.
int main(int argc, char** argv) {
  using namespace quorlance::av;
  // As quorlance and quorlance-report: no output takes the place of a closed
  // standard stream, and a signal removes the temporary files before it ends
  // the process.
  quorlance::open_standard_descriptors();
  quorlance::remove_temp_files_on_signals();
  try {
    const CommandLine command = parse_command_line(argc, argv);
    if (command.help) {
      std::fputs(command.help_text.c_str(), stdout);
      return 0;
    }
    if (command.version) {
      std::printf("quorlance-av %s\n", QUORLANCE_VERSION);
      return 0;
    }
    if (command.list_dyes) {
      std::puts("name\tparameters\tlinker_atoms\tsource");
      for (const Dye& d : dye_table()) {
        // The copy has an empty name and no atom count, so dye_text leaves out the "name (...)"
        // wrapping: the first row's parameters column reads "L 20.5, w 4.5, R 5/4.5/1.5 A".
        std::printf("%s\t%s\t%d\t%s\n", d.name.c_str(), dye_text(Dye{"", d.linker_length, d.linker_width, d.radii, 0, ""}).c_str(),
                    d.linker_atoms, d.source.c_str());
      }
      return 0;
    }
    const std::string& prefix = command.out;
    // These names must stay in step with the ones put into files below and with the paths
    // convert_job builds; a name missing here would miss both checks that follow.
    std::vector<std::string> outputs{prefix + "_av.tsv"};
    if (command.r0) outputs.push_back(prefix + "_pairs.tsv");
    if (!command.clouds.empty()) outputs.push_back(prefix + "_clouds." + command.clouds);
    if (!command.job.empty()) {
      for (const char* s : {".inp", "_positions.dat", "_distances.dat", "_conversion.tsv"}) outputs.push_back(prefix + s);
    }
    // The job entry is empty when no job was given, and refuse_inputs skips empty inputs. Both
    // checks stand before the structure is read, so a bad output name fails before the long
    // computation.
    refuse_inputs(outputs, {command.structure, command.sites, command.job});
    for (const std::string& o : outputs) {
      // A nonzero result is an errno value, which strerror turns into words.
      if (const int problem = quorlance::output_problem(o)) {
        throw AvError("cannot write " + o + ": " + std::strerror(problem));
      }
    }

    const quorlance::structure::Structure st = quorlance::structure::read_structure(command.structure);
    std::vector<Site> sites;
    // The command line's dye is handed along with each row, for rows that name none themselves.
    for (const auto& row : read_sites(command.sites)) sites.push_back(resolve_site(st, row, command.dye));
    // The resolved count is used for the volumes, the pairs and the job alike.
    const int threads = thread_count(command.threads);
    const std::vector<SiteVolume> volumes = site_volumes(st, sites, command.grid, threads);
    for (const SiteVolume& v : volumes) {
      for (const std::string& w : v.warnings) warn(w);
    }

    // The order of this list is also the order of the names on the closing "Files" line.
    std::vector<std::pair<std::string, std::string>> files{{prefix + "_av.tsv", av_tsv(volumes)}};
    std::size_t n_pairs = 0;
    if (command.r0) {
      PairOptions options;
      options.r0 = *command.r0;
      const std::vector<SitePair> pairs = site_pairs(volumes, options, threads);
      n_pairs = pairs.size();
      files.emplace_back(prefix + "_pairs.tsv", pairs_tsv(volumes, pairs));
    }
    if (command.clouds == "pdb") files.emplace_back(prefix + "_clouds.pdb", clouds_pdb(volumes));
    if (command.clouds == "xyz") files.emplace_back(prefix + "_clouds.xyz", clouds_xyz(volumes));
    std::string summary;
    if (!command.job.empty()) {
      JobRequest request;
      request.control = command.job;
      // The optional must hold a value whenever a job is given, since it is read here without a
      // test.
      request.measured = *command.measured;
      // Without an R0 the request carries 0.0, which convert_job passes to its pair options and
      // prints in the new control file's header.
      request.r0 = command.r0.value_or(0.0);
      request.prefix = prefix;
      request.threads = threads;
      const ConvertedJob job = convert_job(volumes, request);
      for (const std::string& w : job.warnings) warn(w);
      files.emplace_back(job.control_path, job.control_text);
      files.emplace_back(job.positions_path, job.positions_text);
      files.emplace_back(job.distances_path, job.distances_text);
      files.emplace_back(job.conversion_path, job.conversion_text);
      summary = job.summary;
    }
    write_all(files, &quorlance::temp_file_list(), test_pause());

    std::printf("quorlance-av %s on %s: %zu site%s (grid %.2f A)", QUORLANCE_VERSION, command.structure.c_str(),
                volumes.size(), volumes.size() == 1 ? "" : "s", command.grid.spacing);
    if (command.r0) std::printf(", %zu pair%s (R0 %.2f A)", n_pairs, n_pairs == 1 ? "" : "s", *command.r0);
    std::printf("\n");
    // The summary is empty without a job, and then this prints nothing.
    std::fputs(summary.c_str(), stdout);
    std::printf("Files   ");
    for (std::size_t i = 0; i < files.size(); ++i) std::printf("%s%s", i ? ", " : "", files[i].first.c_str());
    std::printf("\n");
    return 0;
  } catch (const UsageError& e) {
    // UsageError is itself a std::exception, so this handler has to come before the general one or
    // the hint about --help would never be printed.
    std::fprintf(stderr, "quorlance-av: %s\nTry quorlance-av --help.\n", e.what());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quorlance-av: %s\n", e.what());
  }
  return 1;
}
