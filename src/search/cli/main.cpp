// quorlance-search: the command line over the search library. It owns what
// belongs to the process: the standard descriptors, the temporary files a
// signal must not leave, the terminal's progress line.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string_view>

#include "driver/process.hpp"
#include "driver/terminal_progress.hpp"
#include "quorlance/core/error.hpp"
#include "quorlance/run/job.hpp"
#include "quorlance/run/replicas.hpp"
#include "quorlance/search/search.hpp"
#include "quorlance/version.hpp"
#include "search/cli/command_line.hpp"

namespace {

using namespace quorlance;
using namespace quorlance::search;

// User plus system time of the whole process, all its threads together, so it can exceed the
// elapsed time. Microseconds are scaled: 3 s and 750000 us give 3.75.
double cpu_seconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         1e-6 * static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

// The front model is reported as the best, so r.models has to come sorted by rising chi2; an empty
// list returns before front() is called.
std::string summary(const SearchResult& r) {
  std::string s = format_text("\n  %d of %d starts finished", r.finished, static_cast<int>(r.starts.size()));
  if (r.time_limit_reached) s += " (the time limit was reached: the files hold the starts that finished)";
  s += format_text(" in %s.\n", TerminalProgress::duration(r.seconds).c_str());
  if (r.models.empty()) return s;
  const SearchModel& best = r.models.front();
  int twins = 0, beyond = 0;
  for (const SearchModel& m : r.models) {
    twins += m.method == Method::twin;
    beyond += m.max_hard_deviation > hard_tolerance;
  }
  s += format_text("  %d distinct models (%d of them twins); best chi2 %.2f, found by %d start%s (%s).\n",
                   static_cast<int>(r.models.size()), twins, best.chi2, static_cast<int>(best.starts.size()),
                   best.starts.size() == 1 ? "" : "s", name(best.method));
  if (r.left_out > 0) s += format_text("  %d more distinct models of higher chi2 are left out.\n", r.left_out);
  if (beyond > 0) {
    s += format_text("WARNING: %d models miss a hard distance by more than %.2f A.\n", beyond, hard_tolerance);
  }
  return s;
}

// Returns the exit status: 0, or 1 after a message for an exception caught here. Output paths are
// checked before the search, so a path that is refused costs no search time.
int run(const Command& command, const Console& console, TempFileWatch* temp_files) {
  try {
    const JobInput input = read_job(command.control, console);
    const SearchOptions& o = command.options;
    const SearchPaths paths = search_paths(input, o.seed);
    check_search_outputs(input, paths);
    // Serves the message below; run_search gets the options as they were given.
    const int threads = o.threads > 0 ? o.threads : usable_cpus();
    // Rounded up, because start 1 is itself a beam: with beam_every 4, 32 starts give 35 / 4 = 8
    // beams and 5 starts give 8 / 4 = 2.
    const int beams = o.beam > 0 ? (o.starts + beam_every - 1) / beam_every : 0;
    console.say("\n  Searching: %d starts (lifting in %d dimensions", o.starts, o.dimensions);
    if (beams > 0) console.say(", every %dth a beam of width %d", beam_every, o.beam);
    console.say("), seed %lld, on %d threads", o.seed, std::min(threads, o.starts));
    if (o.time_limit > 0.0) console.say(", time limit %g s", o.time_limit);
    console.write(" ...\n");
    const SearchResult result = run_search(input, o, console);
    if (o.beam > 0 && !result.beam_possible) {
      console.say("  No beam build-up: %s; its starts lifted instead.\n", result.beam_note.c_str());
    }
    // The summary goes out before the files are written, so the figures are shown even when
    // writing fails.
    console.write(summary(result));
    write_search_outputs(input, o, result, paths, console, temp_files);
    console.say("  CPU time %.1f s.\n\n", cpu_seconds());
  } catch (const Error& e) {
    console.write(e.what());
    return 1;
  } catch (const Cancelled&) {
    console.write("\n\nERROR: The search was cancelled.\n\n");
    return 1;
  } catch (const std::bad_alloc&) {
    console.write("\n\nERROR:  Out of memory.\n\n");
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Both calls come before anything is printed or a temporary file can be made.
  quorlance::open_standard_descriptors();
  quorlance::remove_temp_files_on_signals();
  const Command command = parse_command(argc, argv);
  // Help is looked at before the error: "--help --bogus" shows the help and returns 0, while
  // "--bogus --help" stops at the unknown option and returns 1.
  if (command.help) {
    std::fputs(search_help, stdout);
    return 0;
  }
  if (command.version) {
    std::printf("quorlance-search %s\n", quorlance::version);
    return 0;
  }
  if (!command.error.empty()) {
    std::fprintf(stderr, "quorlance-search: %s\nUsage: quorlance-search [options] CONTROL (--help for more)\n",
                 command.error.c_str());
    return 1;
  }
  // The view carries its length and need not end in a null, hence fwrite.
  auto to_stderr = [](std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); };
  std::fprintf(stderr, "\n     quorlance-search %s\n     A sigma-weighted global search for label models.\n\n",
               quorlance::version);
  TempFileWatch* temp_files = &quorlance::temp_file_list();
  if (isatty(STDERR_FILENO) == 1) {
    // One line counting the finished starts, drawn over itself.
    const auto start = std::chrono::steady_clock::now();
    bool drawn = false;
    const Console console(
        [&](std::string_view text) {
          // A progress line has no newline of its own, so the text starts a fresh line first.
          // Resetting drawn keeps the text after it from getting another.
          if (drawn) {
            to_stderr("\n");
            drawn = false;
          }
          to_stderr(text);
        },
        {},
        [&](int i, int n) {
          const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
          const std::string line = format_text("\r  %d of %d starts done, %s elapsed ", i, n,
                                               TerminalProgress::duration(s).c_str());
          // Goes straight to stderr: through the text callback above, each redraw would first
          // break the line.
          to_stderr(line);
          drawn = true;
        });
    return run(command, console, temp_files);
  }
  // Without a terminal no progress callback is set, so redirected output gets no lines meant to be
  // drawn over.
  return run(command, Console(to_stderr), temp_files);
}
