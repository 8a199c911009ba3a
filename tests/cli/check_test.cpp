// --check: the inputs read exactly as a run reads them (the same standard
// error text), what was read and every output on standard output, a warning
// with file and line for each mistake a run accepts silently; nothing is
// computed or written.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "job_files.hpp"
#include "spawn.hpp"

namespace quorlance::testing {
namespace {

namespace fs = std::filesystem;
using support::ControlFile;

// Three known labels 30 A apart and a free one held by three distances.
const std::string clean_positions = "1 1 1 0 0 0\n2 1 1 30 0 0\n3 1 1 0 30 0\n4 0 1\n0\n";
// Each pair ties the free label 4 to one known label. At 20 A the distances stay above the 10 that
// the nanometre warning speaks of, so this list is expected to give no warning of its own.
const std::string clean_distances = "1 4 20.0 1.0\n2 4 20.0 1.0\n3 4 20.0 1.0\n";

// The defaults form the clean job, so `{}` is a complete job and a case changes just the field it
// is about. The threshold and the fluctuation switch are not set here; the report in the first
// test expects them as 1 and FALSE.
struct Job {
  ControlFile control{.output = "out", .configs = "5", .mirror = "TRUE", .povray = "TRUE"};
  std::string positions = clean_positions;
  std::string distances = clean_distances;
};

// The file names are fixed because the expected texts contain them: the reading lines, the report
// and the prefix of each warning, as in "distances.dat:3:". A case can change what a file holds
// but not what it is called.
void write_job(const TempDir& dir, const Job& job) {
  dir.write("run.inp", job.control.text());
  dir.write("positions.dat", job.positions);
  dir.write("distances.dat", job.distances);
}

// The text ends in a newline and one space, and whatever the program prints next follows that
// space. This is why later searches for a run's warning begin with " \n".
const std::string reading =
    "  Reading input parameters from file  run.inp ...\n"
    "  Reading position labels from file   positions.dat ...\n"
    "  Reading distance pairs from file    distances.dat ...\n ";

// The warning lines of a --check report.
std::vector<std::string> warnings_of(const std::string& report) {
  // The lines keep the order of the report, so a comparison with an expected list also fails on a
  // warning that is extra, missing or out of place.
  std::vector<std::string> found;
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);) {
    // The colons on both sides select lines of the form "file:line: warning: text". The closing
    // count, "Warnings: 0", does not match and is checked separately.
    if (line.find(": warning: ") != std::string::npos) found.push_back(line);
  }
  return found;
}

// The whole report is compared, not parts of it, so any change to its wording, column widths or
// order of sections has to be made here too. An earlier out.pdb is put in place so that both forms
// of the output line occur: one file to be replaced and two new ones.
TEST(Check, ReportOfAJobThatWouldRun) {
  const TempDir dir;
  write_job(dir, {});
  dir.write("out.pdb", "earlier run\n");
  // Taken once the inputs and the earlier out.pdb are in place, so that a difference afterwards
  // can come only from the program.
  const std::vector<std::string> before = listing(dir);

  const Spawned run = spawn_program(dir, {"--check", "run.inp"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, banner + reading);
  // The added pairs are the three combinations of the known labels 1, 2 and 3, with uncertainty 0.
  // Labels 2 at (30, 0, 0) and 3 at (0, 30, 0) are the square root of 900 + 900 apart, which is
  // 42.426; the other two pairs lie along an axis and give 30.000.
  EXPECT_EQ(run.out,
            "Control file run.inp\n"
            "  positions file        positions.dat\n"
            "  distance file         distances.dat\n"
            "  PDB output            out.pdb\n"
            "  configurations        5\n"
            "  gradient threshold    1\n"
            "  fluctuation analysis  FALSE\n"
            "  mirror file           TRUE\n"
            "  POV-Ray scene         TRUE\n"
            "\n"
            "Labels from positions.dat: 4, 3 known, 4 for fitting\n"
            "     label  known  fit           x           y           z\n"
            "         1      1    1       0.000       0.000       0.000\n"
            "         2      1    1      30.000       0.000       0.000\n"
            "         3      1    1       0.000      30.000       0.000\n"
            "         4      0    1\n"
            "\n"
            "Distance pairs from distances.dat: 3\n"
            "   label_a   label_b    distance  uncertainty\n"
            "         1         4      20.000        1.000\n"
            "         2         4      20.000        1.000\n"
            "         3         4      20.000        1.000\n"
            "\n"
            "Distance pairs added between known labels: 3\n"
            "   label_a   label_b    distance  uncertainty\n"
            "         1         2      30.000        0.000\n"
            "         1         3      30.000        0.000\n"
            "         2         3      42.426        0.000\n"
            "\n"
            "Outputs\n"
            "  out.pdb         can be written (replaces the file there when complete)\n"
            "  out_mirror.pdb  can be written (a new file)\n"
            "  run.pov         can be written (a new file)\n"
            "\n"
            "Warnings: 0\n");
  // These two checks have to come before the real run below, which succeeds and so writes its
  // outputs into the same folder.
  EXPECT_EQ(listing(dir), before);
  EXPECT_EQ(dir.read("out.pdb"), "earlier run\n");

  // A run prints the same text up to the computation.
  const Spawned real = spawn_program(dir, {"run.inp"});
  EXPECT_EQ(real.status, 0);
  // Only the beginning is compared, since the text of the computation follows. The added newline
  // shows that nothing stands between the reading lines and that text.
  EXPECT_TRUE(real.err.starts_with(banner + reading + "\n")) << real.err;
  EXPECT_EQ(real.err.find("warning"), std::string::npos);
}

// Each case goes through --check and then through a real run in the same folder. The first must
// list exactly the expected warnings and still return 0, because a warning is not an error; the
// second must stay silent unless `said_by_run` is set.
TEST(Check, EverySilentMistakeIsWarnedWithFileAndLine) {
  struct Case {
    const char* what;
    Job job;
    std::vector<std::string> warnings;
    bool said_by_run = false;  // the run gives the (one) warning too
  };
  // The positions stay clean, which the nanometre case relies on: the known labels are 30, 30 and
  // 42.4 A apart, so the median is 30.0, while the largest of the distances 2.0, 2.1 and 1.9 is
  // 2.1.
  auto with_distances = [](std::string d) {
    Job job;
    job.distances = std::move(d);
    return job;
  };
  // The distances stay clean and name labels 1 to 4 only, so a label 5 added to the positions is
  // in no pair. Where a comment ends the list before label 5, that label is never read, and the
  // comment is the only warning expected.
  auto with_positions = [](std::string p) {
    Job job;
    job.positions = std::move(p);
    return job;
  };
  Job unheld_with_fluctuation = with_positions("1 1 1 0 0 0\n2 1 1 30 0 0\n3 1 1 0 30 0\n4 0 1\n5 0 1\n0\n");
  unheld_with_fluctuation.control.fluctuation = "TRUE";
  // The pair 4 5 added below holds label 5, which leaves the comma as the only warning. It also
  // requires label 5 to count as defined although its line is read only up to the comma, since a
  // pair with an undefined label is an input error.
  Job comma_in_coordinate = with_positions("1 1 1 0 0 0\n2 1 1 30 0 0\n3 1 1 0 30 0\n4 0 1\n5 1 1 10,5 10 10\n6 0 1\n0\n");
  comma_in_coordinate.distances = clean_distances + "4 5 20 1\n";
  const std::string header = "# a b distance error\n";
  const Case cases[] = {
      {"a clean job", {}, {}},
      {"a comment in mid-list",
       with_distances(header + "1 4 20 1\n# the rest\n2 4 20 1\n3 4 20 1\n"),
       {"distances.dat:3: warning: a comment ends the distance list; the 2 lines below that look like "
        "distance pairs (from line 4) are not read"}},
      {"a comment after a pair",
       with_distances("1 4 20 1  # the first\n2 4 20 1\n3 4 20 1\n"),
       {"distances.dat:1: warning: a comment ends the distance list; the 2 lines below that look like distance "
        "pairs (from line 2) are not read"}},
      {"a decimal comma in mid-list",
       with_distances("1 4 20,5 1\n2 4 20 1\n3 4 20 1\n"),
       {"distances.dat:1: warning: decimal comma in '20,5': the number is read only up to the comma, and the "
        "distance list ends there; the 2 lines below that look like distance pairs (from line 2) are not read"},
       true},
      {"a decimal comma in an uncertainty, the header before it",
       with_distances(header + "1 4 20 1\n2 4 20 1,5\n\n3 4 20 1\n-9999 0 0 0\n"),
       {"distances.dat:3: warning: decimal comma in '1,5': the number is read only up to the comma, and the "
        "distance list ends there; the line below that looks like a distance pair (line 5) is not read"},
       true},
      {"a decimal comma before the end marker only",
       with_distances(clean_distances + "3 4 20,5 1\n\n-9999 0 0 0\n"),
       {"distances.dat:4: warning: decimal comma in '20,5': the number is read only up to the comma, and the "
        "distance list ends there; the line below it is not read"},
       true},
      {"a decimal comma in the last pair",
       with_distances("1 4 20 1\n2 4 20 1\n3 4 20 0,5\n"),
       {"distances.dat:3: warning: decimal comma in '0,5': the number is read only up to the comma, and the "
        "distance list ends there"}},
      {"a comma that is no decimal comma",
       with_distances("1 4 20, 1\n2 4 20 1\n3 4 20 1\n"),
       {"distances.dat:1: warning: decimal comma in '20,': the number is read only up to the comma, and the "
        "distance list ends there; the 2 lines below that look like distance pairs (from line 2) are not read"}},
      {"a decimal comma in a known coordinate",
       comma_in_coordinate,
       {"positions.dat:5: warning: decimal comma in '10,5': the number is read only up to the comma, and the label "
        "list ends there; the line below that looks like a label (line 6) is not read"},
       true},
      {"other text in mid-list",
       with_distances("1 4 20 1\n2 4 20 1\nthen\n3 4 20 1\n"),
       {"distances.dat:3: warning: 'then' is not a number and ends the distance list; the line below that looks "
        "like a distance pair (line 4) is not read"}},
      {"pairs after the end marker are meant", with_distances(clean_distances + "-9999 0 0 0\n1 4 25 1\n"), {}},
      {"a comment at the end", with_distances(clean_distances + "# done\n"), {}},
      {"a label listed twice",
       with_positions("1 1 1 0 0 0\n2 1 1 30 0 0\n3 1 1 0 30 0\n4 0 1\n4 0 1\n0\n"),
       {"positions.dat:4: warning: label 4 is listed again at line 5: the distances hold only the last copy, this "
        "one is held by none"}},
      {"a label in no pair",
       with_positions("1 1 1 0 0 0\n2 1 1 30 0 0\n3 1 1 0 30 0\n4 0 1\n5 0 1\n0\n"),
       {"positions.dat:5: warning: label 5 is in no distance pair: nothing holds its position"}},
      {"a label in no pair, fluctuation on",
       unheld_with_fluctuation,
       {"positions.dat:5: warning: label 5 is in no distance pair: nothing holds its position, and the "
        "fluctuation analysis moves it in steps of 4999.5 A (beyond the PDB columns)"}},
      {"a label list ended by a comment",
       with_positions("1 1 1 0 0 0\n2 1 1 30 0 0\n3 1 1 0 30 0\n4 0 1\n# more\n5 0 1\n0\n"),
       {"positions.dat:5: warning: a comment ends the label list; the line below that looks like a label "
        "(line 6) is not read"}},
      {"a negative uncertainty",
       with_distances("1 4 20 1\n2 4 20 -1.5\n3 4 20 1\n"),
       {"distances.dat:2: warning: negative uncertainty -1.5 in the pair 2 4"}},
      {"a self pair",
       with_distances(clean_distances + "4 4 5 1\n"),
       {"distances.dat:4: warning: pair of label 4 with itself: it holds nothing"}},
      {"distances in nanometres",
       with_distances("1 4 2.0 0.1\n2 4 2.1 0.1\n3 4 1.9 0.1\n"),
       {"distances.dat:1: warning: every distance is below 10 (the largest 2.1) while the known labels are a "
        "median 30.0 A apart: distances in nm? They are taken as A"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TempDir dir;
    write_job(dir, c.job);
    const std::vector<std::string> before = listing(dir);
    // --check goes first, while the folder holds only the inputs; the listing is compared before
    // the real run adds its outputs.
    const Spawned run = spawn_program(dir, {"--check", "run.inp"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(warnings_of(run.out), c.warnings);
    // The newlines on both sides tie the match to a whole line, so a count of 1 is not found
    // inside a count such as 12.
    EXPECT_NE(run.out.find("\nWarnings: " + std::to_string(c.warnings.size()) + "\n"), std::string::npos);
    EXPECT_EQ(listing(dir), before);
    // The run says only a decimal comma that ends a list early, after
    // the inputs are read and before it computes; nothing of the others.
    const Spawned real = spawn_program(dir, {"run.inp"});
    if (c.said_by_run) {
      // The next line indexes the first warning, so the size is asserted rather than expected: a
      // failure leaves the test before the access.
      ASSERT_EQ(c.warnings.size(), 1u);
      EXPECT_NE(real.err.find(" \n" + c.warnings[0] + "\n\n  Creating "), std::string::npos) << real.err;
      // First and last occurrence being the same place means the word appears once. The line above
      // has already shown that it appears at all.
      EXPECT_EQ(real.err.find("warning"), real.err.rfind("warning"));
    } else {
      EXPECT_EQ(real.err.find("warning"), std::string::npos) << real.err;
    }
  }
}

// The run's warning of a decimal comma comes once every check has passed:
// a run that fails says only why it failed.
TEST(Check, ADecimalCommaIsSaidOnlyByARunThatStarts) {
  // One folder serves a blocked run and then one that starts, so the obstacle is the only thing in
  // the folder that the test changes between them.
  Job job;
  job.distances = "1 4 20,5 1\n2 4 20 1\n3 4 20 1\n";
  const TempDir dir;
  write_job(dir, job);
  // A directory at the mirror file's path makes that output impossible to write. The inputs are
  // still read first, so the program has met the comma by the time it fails.
  fs::create_directory(dir.path() / "out_mirror.pdb");
  const Spawned blocked = spawn_program(dir, {"run.inp"});
  EXPECT_EQ(blocked.status, 1);
  EXPECT_EQ(blocked.err.find("warning"), std::string::npos) << blocked.err;
  EXPECT_NE(blocked.err.find("Could not write to file out_mirror.pdb"), std::string::npos) << blocked.err;
  fs::remove(dir.path() / "out_mirror.pdb");
  const Spawned replicas = spawn_program(dir, {"--replicas", "2", "run.inp"});
  EXPECT_EQ(replicas.status, 0) << replicas.err;
  // Only the start of the warning is matched, directly after the reading text. With several
  // replicas it must still come at that point, as in a single run.
  EXPECT_NE(replicas.err.find(" \ndistances.dat:1: warning: decimal comma in '20,5'"), std::string::npos)
      << replicas.err;
}

// An input error: the run's text and status, nothing on standard output.
// An output that cannot be written: the run's early message, status 1, and
// the report says which.
TEST(Check, FailuresGiveTheRunsMessages) {
  // The first two jobs fail on their inputs: a threshold out of range, and a pair naming label 9
  // when the positions define 1 to 4. The two "in the way" jobs are clean; their obstacle is the
  // directory made from `blocked`.
  Job bad_threshold;
  bad_threshold.control.threshold = "2.0";
  Job missing_label;
  missing_label.distances = "1 9 20 1\n";
  Job scene_in_the_way;
  Job mirror_in_the_way;
  struct Case {
    const char* what;
    Job job;
    std::string blocked;      // a directory made at this output, if any
    std::string report_line;  // in the report; empty: no report
  };
  const Case cases[] = {
      {"bad threshold", bad_threshold, "", ""},
      {"undefined label", missing_label, "", ""},
      {"mirror in the way", mirror_in_the_way, "out_mirror.pdb",
       "  out_mirror.pdb  cannot be written: Is a directory\n"},
      {"scene in the way", scene_in_the_way, "run.pov", "  run.pov         cannot be written: Is a directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TempDir dir;
    write_job(dir, c.job);
    if (!c.blocked.empty()) fs::create_directory(dir.path() / c.blocked);
    // Taken after the obstacle is made and compared after both programs have ended. Unlike in the
    // tests above, the real run is covered too, because it fails here and must leave nothing
    // behind.
    const std::vector<std::string> before = listing(dir);
    const Spawned check = spawn_program(dir, {"--check", "run.inp"});
    const Spawned real = spawn_program(dir, {"run.inp"});
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(real.status, 1);
    // The whole text is compared, banner and reading lines included, so a message changed for one
    // of the two ways of running must be changed for the other.
    EXPECT_EQ(check.err, real.err);
    if (c.report_line.empty()) {
      // An input error stops the program before any part of the report is printed. A blocked
      // output does not: the report still comes out in full view of the status 1.
      EXPECT_EQ(check.out, "");
    } else {
      EXPECT_NE(check.out.find(c.report_line), std::string::npos) << check.out;
    }
    EXPECT_EQ(listing(dir), before);
  }
}

// Two replicas from seed 7 use seeds 7 and 8. The seed goes right after the stem, before
// "_mirror", and the scene takes its stem from run.inp. Files are grouped by seed, and the column
// is as wide as the longest name plus two spaces: 17 + 2 = 19 for out_s7_mirror.pdb, so the 10
// characters of run_s7.pov are followed by 9 spaces.
TEST(Check, OutputsOfEverySeed) {
  const TempDir dir;
  write_job(dir, {});
  const Spawned run = spawn_program(dir, {"--check", "--seed", "7", "--replicas", "2", "run.inp"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Outputs\n"
                         "  out_s7.pdb         can be written (a new file)\n"
                         "  out_s7_mirror.pdb  can be written (a new file)\n"
                         "  run_s7.pov         can be written (a new file)\n"
                         "  out_s8.pdb         can be written (a new file)\n"
                         "  out_s8_mirror.pdb  can be written (a new file)\n"
                         "  run_s8.pov         can be written (a new file)\n"),
            std::string::npos)
      << run.out;
}

}  // namespace
}  // namespace quorlance::testing
