// quorlance-search as a user runs it: the inputs the run refuses, a time
// limit, and the report on what it wrote.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

#include "search_fixtures.hpp"
#include "test_support.hpp"

namespace {

using quorlance::testing::TempDir;
namespace fixtures = quorlance::search::fixtures;

using quorlance::testing::Outcome;

// The tests hand over names relative to dir, such as job.inp, and read the exit status and the out
// and err texts from the Outcome that comes back.
Outcome run(const TempDir& dir, const std::string& binary, const std::string& args) {
  return quorlance::testing::run_command(dir, binary, args);
}

// The lines of the run's error message (from "ERROR" on, blank lines left out).
std::string error_lines(const std::string& text) {
  // Text without "ERROR" gives an empty string, which the caller has to rule out before searching
  // for the result. Anything in front of "ERROR" on its own line is dropped as well.
  const auto at = text.find("ERROR");
  if (at == std::string::npos) return {};
  std::string out;
  std::size_t pos = at;
  while (pos < text.size()) {
    auto end = text.find('\n', pos);
    // A last line without a newline ends at the end of the text; pos then lands one past it and
    // the loop stops.
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(pos, end - pos);
    // Only spaces count as blank, so a line holding a tab stays. Each kept line ends in a newline
    // even if the text's last line had none: "x ERROR: a\n\n  b" gives "ERROR: a\n  b\n".
    if (line.find_first_not_of(' ') != std::string::npos) out += line + "\n";
    pos = end + 1;
  }
  return out;
}

void write_lattice(const TempDir& dir) {
  fixtures::JobFiles files = fixtures::job_files(fixtures::lattice(), fixtures::lattice_pairs(), {0, 6, 10});
  // The noise runs through -0.6, -0.3, 0, 0.3 and 0.6 and starts again, so the distances no longer
  // fit the lattice exactly. Labels 1, 7 and 11 (indices 0, 6, 10) are written with their
  // coordinates.
  for (std::size_t p = 0; p < files.pairs.size(); ++p) files.noise.push_back((p % 5) * 0.3 - 0.6);
  fixtures::write_job(dir, files);
}

TEST(SearchCommand, RefusesWhatTheRunRefusesWithItsMessage) {
  struct Case {
    const char* name;
    // A plain function pointer, so a case's lambda must not capture anything; it gets the job's
    // folder and damages one file in it.
    void (*spoil)(const TempDir&);
  };
  const Case cases[] = {
      {"no control file", [](const TempDir& d) { std::filesystem::remove(d.file("job.inp")); }},
      {"a pair with an undefined label", [](const TempDir& d) { d.write("distances.dat", "1 99 20.0 1.0\n-9999 0 0 0\n"); }},
      {"two labels only", [](const TempDir& d) { d.write("positions.dat", "1 1 1 0 0 0\n2 0 1\n0 0 0\n"); }},
      {"configurations out of range",
       [](const TempDir& d) {
         // The whole control file is written again, because the value to spoil is its fourth: 0
         // configurations where write_job puts 50.
         d.write("job.inp", "positions.dat\ndistances.dat\nout\n0\n0.05\nFALSE\n100\nTRUE\nFALSE\n");
       }},
      {"a negative distance", [](const TempDir& d) { d.write("distances.dat", "1 2 -3.0 1.0\n-9999 0 0 0\n"); }},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh folder, so the damage of one case does not reach the next.
    TempDir dir;
    write_lattice(dir);
    c.spoil(dir);
    const Outcome program = run(dir, PROGRAM_BINARY, "job.inp");
    const Outcome search = run(dir, SEARCH_BINARY, "job.inp");
    EXPECT_EQ(program.status, 1) << c.name;
    EXPECT_EQ(search.status, 1) << c.name;
    // The main program's own message is the yardstick: no wording is kept here, but a change to it
    // in one binary has to reach the other. The lines must stand together in the search's output,
    // since they are looked for as one block.
    const std::string message = error_lines(program.err);
    // This must stop the test: an empty message is found in any text, so the comparison below
    // would pass without comparing anything.
    ASSERT_FALSE(message.empty()) << c.name << ": " << program.err;
    EXPECT_NE(search.err.find(message), std::string::npos) << c.name << "\nrun:\n" << message << "search:\n" << search.err;
    EXPECT_FALSE(dir.exists("out_search.pdb")) << c.name;
  }
}

TEST(SearchCommand, RefusesMalformedOptions) {
  TempDir dir;
  write_lattice(dir);
  // Each row is a command line and a piece of the message it must bring. For a bad value that
  // piece is the option's name, so the user learns which option was refused.
  const char* const cases[][2] = {{"--starts 0 job.inp", "--starts"},
                                  {"--beam x job.inp", "--beam"},
                                  {"--time-limit 0 job.inp", "--time-limit"},
                                  {"--seed -1 job.inp", "--seed"},
                                  {"--dimensions 99 job.inp", "--dimensions"},
                                  {"--frobnicate job.inp", "unknown option --frobnicate"},
                                  {"job.inp job.inp", "one control file"},
                                  {"", "no control file"}};
  for (const auto& c : cases) {
    const Outcome r = run(dir, SEARCH_BINARY, c[0]);
    EXPECT_EQ(r.status, 1) << c[0];
    EXPECT_NE(r.err.find(c[1]), std::string::npos) << c[0] << ": " << r.err;
  }
  // Help succeeds without a control file, while the empty command line in the table above is
  // refused for lacking one.
  EXPECT_EQ(run(dir, SEARCH_BINARY, "--help").status, 0);
  EXPECT_NE(run(dir, SEARCH_BINARY, "--version").out.find("quorlance-search "), std::string::npos);
}

TEST(SearchCommand, TimeLimitWritesTheFinishedStartsAndSaysSo) {
  TempDir dir;
  write_lattice(dir);
  // The start count is far beyond what one second allows, so the limit ends the run. Status 0 also
  // needs at least one start to finish in that second; a run with none exits with 1, as the next
  // test shows.
  const Outcome r = run(dir, SEARCH_BINARY, "--starts 100000 --threads 2 --time-limit 1 job.inp");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("the time limit was reached: the files hold the starts that finished"), std::string::npos)
      << r.err;
  const std::string pdb = dir.read("out_search.pdb");
  // The file itself must say that the run was cut short, since it can be passed on without the
  // messages. Only its first 300 characters are printed on failure.
  EXPECT_NE(pdb.find("REMARK 250 TIME LIMIT 1 S REACHED"), std::string::npos) << pdb.substr(0, 300);
  EXPECT_TRUE(dir.exists("out_search_mirror.pdb"));
  EXPECT_TRUE(dir.exists("out_search.tsv"));
}

TEST(SearchCommand, NothingIsWrittenWhenNoStartFinished) {
  TempDir dir;
  for (const char* name : {"job.inp", "positions.dat", "distances.dat"}) {
    // The run works on copies, which keeps whatever it writes out of the source tree.
    std::filesystem::copy_file(std::filesystem::path(QUORLANCE_SOURCE_DIR) / "bench/networks/fab36" / name,
                               dir.file(name));
  }
  // A millisecond on one thread is too short for a start on this network. No --starts is given, so
  // the 32 in the message below is the default count, and changing that default changes the
  // expected text.
  const Outcome r = run(dir, SEARCH_BINARY, "--threads 1 --time-limit 0.001 job.inp");
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("0 of 32 starts finished (the time limit was reached"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("ERROR: No start finished within the time limit: nothing to write."), std::string::npos) << r.err;
  // This name follows from the output value in the network's control file; the check means
  // something only as long as the two agree.
  EXPECT_FALSE(dir.exists("fab36_search.pdb"));
}

TEST(SearchCommand, TheReportRanksTheSearchedClustersByChi2) {
  TempDir dir;
  write_lattice(dir);
  // A seed given by hand shows up in the file names as _s9, and the report below has to be given
  // that name.
  const Outcome search = run(dir, SEARCH_BINARY, "--starts 6 --threads 2 --seed 9 job.inp");
  ASSERT_EQ(search.status, 0) << search.err;
  EXPECT_TRUE(dir.exists("out_search_s9.pdb"));
  // The report needs both the job and the PDB file the search wrote, so it can only run after a
  // search that succeeded.
  const Outcome report = run(dir, REPORT_BINARY, "--threads 2 job.inp out_search_s9.pdb");
  ASSERT_EQ(report.status, 0) << report.err;
  EXPECT_NE(report.out.find("VERDICT: DETERMINED"), std::string::npos) << report.out;
  // The newline inside the expected text pins the order too: the cluster list must directly follow
  // the count of starts.
  EXPECT_NE(report.out.find("Search: 6 of 6 starts finished\n  Clusters by best chi2"), std::string::npos)
      << report.out;
  EXPECT_EQ(report.out.find("Convergence: odd against even"), std::string::npos) << report.out;
  // The JSON report takes its name from the PDB file it was given, with _report.json in place of
  // the extension.
  const std::string json = dir.read("out_search_s9_report.json");
  EXPECT_NE(json.find("\"search\":{\"planned_starts\":6,\"finished_starts\":6"), std::string::npos);
  // The mirror file is a searched ensemble too.
  const Outcome mirror = run(dir, REPORT_BINARY, "--threads 2 job.inp out_search_s9_mirror.pdb");
  EXPECT_NE(mirror.out.find("Search: 6 of 6 starts"), std::string::npos) << mirror.out;
}

}  // namespace
