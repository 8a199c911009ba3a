// One command-line grammar for quorlance and quorlance-report: the same
// line means the same in both and a mistake gets the same words; options
// that would change nothing are refused.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "driver/options.hpp"
#include "report/cli/command_line.hpp"
#include "test_support.hpp"

namespace {

using quorlance::testing::TempDir;

// The message each parser gives, without its program's frame; empty when
// the line parses.
std::string program_message(const std::vector<std::string>& args) {
  // The pointers borrow the strings in args, which outlive the call to the parser.
  std::vector<const char*> argv{"quorlance"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  const quorlance::Options o = quorlance::parse_options(static_cast<int>(argv.size()), argv.data());
  if (o.error.empty()) return "";
  // This parser returns its error as text already framed for the terminal, so the frame is checked
  // before it is cut off.
  EXPECT_TRUE(o.error.starts_with("\nERROR: ") && o.error.ends_with("\n\n")) << o.error;
  // The opening frame has 8 characters and the closing one 2, hence 10 in all. For "Unknown option
  // -x" the framed text is 27 long and the 17 in the middle remain.
  return o.error.substr(8, o.error.size() - 10);
}

std::string report_message(const std::vector<std::string>& args) {
  std::vector<const char*> argv{"quorlance-report"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  // This parser throws instead of returning an error, and its text carries no frame, so it can be
  // compared with the other one as it stands.
  try {
    quorlance::report::parse_command_line(static_cast<int>(argv.size()), argv.data());
  } catch (const quorlance::report::UsageError& e) {
    return e.what();
  }
  return "";
}

TEST(SharedOptions, TheSameMistakeGetsTheSameWordsInBothPrograms) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // A seed too large for an integer gets the same words as one that is not a number. For replicas,
  // 0 and 100001 lie just outside the accepted range at either end.
  const Case cases[] = {
      // Integers are decimal digits with an optional minus, nothing else.
      {{"--seed", "1e30", "run.inp"}, "Option --seed needs an integer, not '1e30'."},
      {{"--seed", "0x10", "run.inp"}, "Option --seed needs an integer, not '0x10'."},
      {{"--seed", "+5", "run.inp"}, "Option --seed needs an integer, not '+5'."},
      {{"--seed", "1566.0", "run.inp"}, "Option --seed needs an integer, not '1566.0'."},
      {{"--seed=", "run.inp"}, "Option --seed needs an integer, not ''."},
      {{"--seed", "99999999999999999999", "run.inp"}, "Option --seed needs an integer, not '99999999999999999999'."},
      {{"run.inp", "--replicas", "7 "}, "Option --replicas needs an integer, not '7 '."},
      {{"--replicas", "0", "run.inp"}, "Option --replicas needs a count from 1 to 100000."},
      {{"--replicas=100001", "run.inp"}, "Option --replicas needs a count from 1 to 100000."},
      {{"run.inp", "--seed"}, "Option --seed needs a value."},
      {{"--frobnicate", "run.inp"}, "Unknown option --frobnicate"},
      {{"-x", "run.inp"}, "Unknown option -x"},
      {{"--help=yes", "run.inp"}, "Option --help takes no value."},
      {{"--version=1"}, "Option --version takes no value."},
  };
  for (const Case& c : cases) {
    // Names the failing line by its first and last argument, since the loop gives no other hint
    // which case it was.
    SCOPED_TRACE(c.args.front() + " " + c.args.back());
    EXPECT_EQ(program_message(c.args), c.message);
    EXPECT_EQ(report_message(c.args), c.message);
  }
}

TEST(SharedOptions, EqualsSignsDashHAndTheEndOfOptions) {
  // Options stand before and after the file, and only run.inp may end up among the files.
  std::vector<const char*> argv{"quorlance", "--seed=7", "run.inp", "--replicas=3", "--threads=2"};
  const quorlance::Options o = quorlance::parse_options(static_cast<int>(argv.size()), argv.data());
  EXPECT_EQ(o.error, "");
  EXPECT_TRUE(o.seed_given);
  EXPECT_EQ(o.seed, 7);
  EXPECT_EQ(o.replicas, 3);
  EXPECT_EQ(o.threads, 2);
  EXPECT_EQ(o.files, std::vector<std::string>{"run.inp"});

  // Mixes --name=value with a value in the next argument, which must work side by side in one
  // line.
  std::vector<const char*> rargv{"quorlance-report", "--seed=7", "run.inp", "--cutoff=2.5", "--replicas", "2"};
  const auto r = quorlance::report::parse_command_line(static_cast<int>(rargv.size()), rargv.data());
  EXPECT_EQ(r.seed, 7);
  EXPECT_EQ(r.options.cutoff, 2.5);
  EXPECT_EQ(r.replicas, 2);
  EXPECT_EQ(r.control, "run.inp");

  for (const char* help : {"-h", "--help"}) {
    std::vector<const char*> a{"quorlance", "run.inp", help};
    EXPECT_TRUE(quorlance::parse_options(static_cast<int>(a.size()), a.data()).help) << help;
    // Only the program name changes, so both parsers see the same arguments.
    a[0] = "quorlance-report";
    EXPECT_TRUE(quorlance::report::parse_command_line(static_cast<int>(a.size()), a.data()).help) << help;
  }
  // After "--", or with a path, "-h" is a file.
  for (const char* file : {"./-h", "--"}) {
    std::vector<const char*> a{"quorlance", file};
    // The marker alone names no file, so -h is added behind it. The last argument is then the
    // expected file in both rounds: ./-h in the first and -h in the second.
    if (std::string(file) == "--") a.push_back("-h");
    const quorlance::Options p = quorlance::parse_options(static_cast<int>(a.size()), a.data());
    EXPECT_FALSE(p.help);
    // Comparing the whole list also shows that the marker itself is not taken as a file.
    EXPECT_EQ(p.files, std::vector<std::string>{a.back()});
    a[0] = "quorlance-report";
    const auto q = quorlance::report::parse_command_line(static_cast<int>(a.size()), a.data());
    EXPECT_FALSE(q.help);
    EXPECT_EQ(q.control, a.back());
  }
}

// Each refusal is paired with a nearby line that parses, so the test shows that the missing or
// extra argument is the cause and not the option itself.
TEST(SharedOptions, AnOptionWithNoEffectIsRefused) {
  EXPECT_EQ(program_message({"--threads", "4", "run.inp"}), "Option --threads has no effect without --replicas.");
  // --check does not stand in for --replicas, and the words stay the same when the value is joined
  // with an equals sign.
  EXPECT_EQ(program_message({"--check", "--threads=4", "run.inp"}),
            "Option --threads has no effect without --replicas.");
  EXPECT_EQ(program_message({"--threads", "4", "--replicas", "2", "run.inp"}), "");
  // A seed is refused once an ensemble is named on the line, and accepted when only the control
  // file is given.
  EXPECT_EQ(report_message({"--seed", "7", "run.inp", "run_s7.pdb"}),
            "Option --seed has no effect beside the ensembles given.");
  EXPECT_EQ(report_message({"--seed", "7", "run.inp"}), "");
  // --reach also bounds how far the structure may lie from the known labels.
  EXPECT_EQ(report_message({"--reach", "10", "run.inp"}),
            "Option --reach has no effect without --anchors or --structure.");
  EXPECT_EQ(report_message({"--reach", "10", "--anchors", "a.tsv", "run.inp"}), "");
  EXPECT_EQ(report_message({"--reach", "10", "--view", "--structure", "s.pdb", "run.inp"}), "");
  // --help still wins over what would be refused.
  EXPECT_EQ(program_message({"--help", "--threads", "4"}), "");
}

using quorlance::testing::Outcome;

Outcome run(const TempDir& dir, const std::string& binary, const std::string& args) {
  return quorlance::testing::run_command(dir, binary, args);
}

// As a user meets them: -h is help in both (status 0); a control file
// named -h is run as ./-h; --seed=7 names the same files in both.
TEST(SharedOptions, BothProgramsAsRun) {
  const TempDir dir;
  for (const char* binary : {PROGRAM_BINARY, REPORT_BINARY}) {
    // Asked before any input is copied, so help must work in a directory without a control file.
    // It goes to standard output and leaves the error stream empty.
    const Outcome help = run(dir, binary, "-h");
    EXPECT_EQ(help.status, 0) << binary << help.err;
    EXPECT_NE(help.out.find("Usage: quorlance"), std::string::npos) << binary;
    EXPECT_EQ(help.err, "") << binary;
  }
  for (const char* f : {"protease.inp", "positions.dat", "distances.dat"}) {
    std::filesystem::copy_file(std::string(QUORLANCE_SOURCE_DIR) + "/examples/protease/" + f, dir.file(f));
  }
  // Same contents under a name that looks like an option.
  std::filesystem::copy_file(dir.file("protease.inp"), dir.file("-h"));
  const Outcome dash = run(dir, PROGRAM_BINARY, "./-h");
  EXPECT_EQ(dash.status, 0) << dash.err;
  // The PDB name comes from the contents of the control file and so is unchanged, while the .pov
  // name follows the control file's own name.
  EXPECT_TRUE(dir.exists("protease.pdb"));
  EXPECT_TRUE(dir.exists("-h.pov"));

  const Outcome seeded = run(dir, PROGRAM_BINARY, "--seed=7 protease.inp");
  // Fatal on failure, because the report below is run on the same seed and follows this run's
  // output.
  ASSERT_EQ(seeded.status, 0) << seeded.err;
  EXPECT_TRUE(dir.exists("protease_s7.pdb"));
  const Outcome report = run(dir, REPORT_BINARY, "--seed=7 protease.inp");
  EXPECT_EQ(report.status, 0) << report.err;
  // The report's table carries the same _s7 as the program's ensemble.
  EXPECT_TRUE(dir.exists("protease_s7_models.tsv"));
  const Outcome threads = run(dir, PROGRAM_BINARY, "--threads 2 protease.inp");
  EXPECT_EQ(threads.status, 1);
  // Here the message is checked with its full frame, as it reaches the error stream, together with
  // exit status 1.
  EXPECT_NE(threads.err.find("\nERROR: Option --threads has no effect without --replicas.\n\n"), std::string::npos)
      << threads.err;
}

}  // namespace
