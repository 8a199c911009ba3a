// Every message of the start of a run (command line, control, positions and
// distance files), seen through the real executable: the exact bytes on the
// standard error stream and the exit status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "job_files.hpp"
#include "test_support.hpp"

namespace quorlance::testing {
namespace {

using namespace std::string_literals;
using support::ControlFile;

// The default positions file has a header line and three labels with known switch 0 and fit switch
// 1. This is the smallest list that gets through: fewer than three labels, or fewer than three
// marked for fitting, ends the run with an error. The closing 0 ends the list.
const std::string three_labels = "# label known fit\n1 0 1\n2 0 1\n3 0 1\n0\n";
// These pairs name labels 1 to 3, so a case that replaces the positions but keeps this list must
// still define those three, or the run stops at an undefined label. The -9999 entry ends the list.
const std::string three_pairs = "# a b distance error\n1 2 5.0 0.5\n2 3 5.0 0.5\n1 3 5.0 0.5\n-9999 0 0 0\n";

// The control file names positions.dat and distances.dat unless a case says otherwise.
struct JobFiles {
  ControlFile control;
  std::string positions = three_labels;
  std::string distances = three_pairs;
  // The command-line cases replace these arguments; the others keep the name under which run_job
  // writes the control file.
  std::vector<std::string> args = {"job.inp"};
};

// Writes the three files under fixed names, whatever the control file or the arguments say. A case
// therefore gets a file that cannot be opened by naming one that is not written here, such as
// nope.dat, while the others stay in place.
RunResult run_job(const TempDir& dir, const JobFiles& job) {
  dir.write("job.inp", job.control.text());
  dir.write("positions.dat", job.positions);
  dir.write("distances.dat", job.distances);
  return run_binary(dir, job.args);
}

// `n` unknown, fitted labels numbered from 1, one per line.
std::string labels(int n, const std::string& end = "0\n") {
  // `end` is appended as it stands: an empty string lets the list end with the file, and a full
  // line such as "400 1 1 5000 0 0" becomes one more entry after the n ordinary ones.
  std::string s = "# many labels\n";
  for (int i = 1; i <= n; ++i) s += std::to_string(i) + " 0 1\n";
  return s + end;
}

// `n` copies of the pair (1, 2).
std::string pairs(int n) {
  // There is no end entry, so a caller can append further entries to the result: pairs(1999) + "2
  // 3 5 1\n" puts a different pair in the 2000th place. Repeated pairs count separately towards
  // the limit.
  std::string s;
  for (int i = 0; i < n; ++i) s += "1 2 5.0 0.5\n";
  return s;
}

const std::string usage_line = "\n  Usage :  quorlance <InputFileName> \n\n";
// The file names in this line and the next two are those of the default job. A case that names
// another file has to spell out its own text instead.
const std::string control_line = "  Reading input parameters from file  job.inp ...\n";
const std::string positions_line = "  Reading position labels from file   positions.dat ...\n";
// The space after the line end belongs to the output, so a message that follows starts after that
// space.
const std::string distances_line = "  Reading distance pairs from file    distances.dat ...\n ";
// Not part of every failure: it follows an unreadable positions file and an output file that
// cannot be written, but not an unreadable control or distance file.
const std::string fatal_line = "\n\n terminated with fatal error.\n\n";
// The word that was read follows this text on a line of its own. Despite its wording the message
// does not end the run: reading goes on, and a later check may still fail, as with the word
// "maybe" followed by 0 steps.
const std::string no_bool = "Fatal error: Found no BOOL-Var in this line:\n";
// Like no_bool, this does not stop the run by itself. With an output path of 9998 characters the
// rest of the path is left for the next value, the number of configurations, and the run then ends
// with too_few_configs.
const std::string too_long =
    "Fatal error: Line too long for string-buffer (read_string).\n"
    "Actual stringbuffer-size is 9999.\n";
// A warning, so the run goes on. It appears after the positions line and before the distance line,
// and it is not printed when the fit count is already too small.
const std::string not_known_warning =
    "\n\nWARNING:  There are positions declared \"known\", which are not used for fitting !!\n\n";

// Everything a failing run writes up to its message.
// (Functions: `banner` lives in another translation unit.)
std::string through_control() { return banner + control_line; }
// Applies once the positions file has been opened: when that file cannot be read, the error
// follows the control line directly.
std::string through_positions() { return through_control() + positions_line; }
// Unlike the positions line, the distance line is printed before the file is opened, so it also
// precedes the error for a distance file that cannot be read.
std::string through_distances() { return through_positions() + distances_line; }

// The first count refused is 2001; BoundaryAcceptances runs 2000 to a normal end.
const std::string too_many_configs = "\n\nERROR:  number of configurations must smaller than 2000\n\n";
const std::string too_few_configs = "\n\nERROR:  number of configurations must be larger than 1\n\n";
// Text that is not a number, nan, inf and an overflowing 1e400 all end here too. The value 1.0 is
// accepted.
const std::string bad_threshold =
    "\n\nERROR:  Gradient Threshold must be larger than 0.0 and smaller than 1.0\n\n";
// The step count is checked unless the fluctuation word is FALSE. With FALSE even -5 or a word
// passes, while a malformed word such as "maybe" still leads to the check.
const std::string too_few_steps = "\n\nERROR:  number of diffusion steps must be larger than 0.\n\n";
// 10000 steps pass and 10001 are refused; a value beyond int saturates and is refused as well.
const std::string too_many_steps = "\n\nERROR:  number of diffusion steps must be smaller than 10000.\n\n";
const std::string negative_label = "\n\nERROR:  Position labels must be positive integer.\n\n";
const std::string bad_known = "\n\nERROR:  Switch to indicate known atom positions must be 0 or 1\n\n";
const std::string bad_fit = "\n\nERROR:  Switch to indicate labels for fitting must be 0 or 1\n\n";
// Raised by the 400th entry, after its switches and coordinates have been checked, so a bad value
// in that line is reported in place of this message.
const std::string too_many_labels = "\n\nERROR:  Too many position labels defined ( max 399 )\n\n";
// Counts the entries read before the list ended, so a list cut short by a stray word also ends
// here, even when more labels follow.
const std::string too_few_labels = "\n\nERROR:  number of labels must be larger than 2.\n\n";
// Comes after the count of labels has passed: three labels with two fit switches set give this
// message, two labels give too_few_labels.
const std::string too_few_fit = "\n\nERROR:  At least 3 labels must be marked for fitting.\n\n";
// The smallest distance shown to pass is 0.001, while 0.0009 is refused. A distance left out at
// the end of the file reads as 0 and is refused too.
const std::string bad_distance = "\n\nERROR:  Distances must be larger than 0.0 .\n\n";
// Within a pair this check comes after the labels and before the size of the distance: "1 4 nan 1"
// reports label 4, and "1 2 0 nan" reports this.
const std::string not_finite = "\n\nERROR:  Distances and uncertainties must be finite numbers.\n\n";
// Used for two causes: a 2000th entry in the file, and distances between known labels that no
// longer fit when they are appended.
const std::string too_many_pairs = "\n\nERROR:  Too many distance pairs defined ( max 1999 )\n\n";

// The label appears in decimal however the file writes it: 010 is octal and prints as 8, 0x1F
// prints as 31.
std::string coordinate_message(const std::string& axis, int label) {
  return "\n\nERROR:  " + axis + "-coordinate of label " + std::to_string(label) + " is too large.\n\n";
}
// A label number beyond int is printed as the value it saturates to, 2147483647, not as written in
// the file.
std::string undefined_label(int label) {
  return "\n\nERROR:  Label " + std::to_string(label) + " not defined in positions file.\n\n";
}

// This and the next two functions replace one input and keep the defaults of the others, which are
// valid together. An error in the result then comes from the input under test.
JobFiles with_control(ControlFile c) {
  JobFiles job;
  job.control = std::move(c);
  return job;
}
JobFiles with_positions(std::string positions) {
  JobFiles job;
  job.positions = std::move(positions);
  return job;
}
JobFiles with_distances(std::string distances) {
  JobFiles job;
  job.distances = std::move(distances);
  return job;
}

// Three known labels 1, 2, 3 (known pairs (1,3) and (2,3) are not in the file
// when only (1,2) pairs are listed).
const std::string three_known = "1 1 1 0 0 0\n2 1 1 3 4 0\n3 1 1 0 0 5\n0\n";

// The whole stream is compared, so an expected text also fixes the order of the checks: where an
// input breaks two rules, the message shown is the one whose check comes first, and nothing may
// follow it.
TEST(InputRun, EveryErrorMessage) {
  struct Case {
    std::string name;
    JobFiles job;
    std::string stderr;
  };
  JobFiles no_argument;
  // job.inp still lies in the directory, so the error comes from the empty argument list and not
  // from an absent file.
  no_argument.args = {};
  JobFiles two_arguments;
  // other.inp is not written, yet the expected text speaks of the number of arguments: that is
  // checked before a file is opened.
  two_arguments.args = {"job.inp", "other.inp"};
  JobFiles missing_control;
  missing_control.args = {"absent.inp"};

  // The values are chosen to tell one reading from another. 4294967297 is 2^32 + 1 and would pass
  // as 1 if cut to 32 bits, so its errors show saturation. 08 is read as octal 0 up to the 8,
  // which becomes the known switch. 999.99997 is nearer to 1000 than to the next float below, so
  // the limit applies to the stored float. In the last case labels 1, 2 and 4 are known and (1,2)
  // and (1,4) are listed, so (2,4) would become pair 2000.
  const Case cases[] = {
      // Command line.
      {"no argument", no_argument, banner + usage_line + "\n\nERROR: You must specify an InputFilename !!!\n"},
      {"two arguments", two_arguments, banner + usage_line + "\nERROR: Too many arguments !!!\n\n"},
      {"control file missing", missing_control, banner + "\n\nERROR: Could not read input file absent.inp\n\n"},

      // Control file.
      {"2001 configurations", with_control({.configs = "2001"}), through_control() + too_many_configs},
      {"configurations beyond int saturate", with_control({.configs = "4294967297"}),
       through_control() + too_many_configs},
      {"0 configurations", with_control({.configs = "0"}), through_control() + too_few_configs},
      {"negative configurations", with_control({.configs = "-5"}), through_control() + too_few_configs},
      {"very negative configurations", with_control({.configs = "-99999999999"}),
       through_control() + too_few_configs},
      {"no number of configurations", with_control({.configs = "many"}), through_control() + too_few_configs},
      {"threshold 0.0", with_control({.threshold = "0.0"}), through_control() + bad_threshold},
      {"threshold -0.5", with_control({.threshold = "-0.5"}), through_control() + bad_threshold},
      {"threshold just above 1", with_control({.threshold = "1.0000001"}), through_control() + bad_threshold},
      {"threshold nan", with_control({.threshold = "nan"}), through_control() + bad_threshold},
      {"threshold inf", with_control({.threshold = "inf"}), through_control() + bad_threshold},
      {"threshold overflowing", with_control({.threshold = "1e400"}), through_control() + bad_threshold},
      {"no threshold", with_control({.threshold = "fine"}), through_control() + bad_threshold},
      {"fluctuation with 0 steps", with_control({.fluctuation = "TRUE", .steps = "0"}),
       through_control() + too_few_steps},
      {"fluctuation with no steps", with_control({.fluctuation = "TRUE", .steps = "none"}),
       through_control() + too_few_steps},
      {"fluctuation with 10001 steps", with_control({.fluctuation = "TRUE", .steps = "10001"}),
       through_control() + too_many_steps},
      {"malformed fluctuation with 0 steps", with_control({.fluctuation = "maybe", .steps = "0"}),
       through_control() + no_bool + "maybe\n" + too_few_steps},
      {"malformed fluctuation with saturated steps", with_control({.fluctuation = "true", .steps = "99999999999"}),
       through_control() + no_bool + "true\n" + too_many_steps},
      {"positions file missing", with_control({.positions = "nope.dat"}),
       through_control() + "\n\nERROR: Could not read from file nope.dat\n\n" + fatal_line},
      {"malformed mirror and scene words are reported as read", with_control({.positions = "nope.dat",
                                                                              .mirror = "yes",
                                                                              .povray = "no"}),
       through_control() + no_bool + "yes\n" + no_bool + "no\n" + "\n\nERROR: Could not read from file nope.dat\n\n" +
           fatal_line},
      {"overlong output path runs into the count", with_control({.output = std::string(9997, 'o') + "x"}),
       through_control() + too_long + too_few_configs},

      // Positions file.
      {"negative label", with_positions("1 0 1\n2 0 1\n-3 0 1\n4 0 1\n"), through_positions() + negative_label},
      {"negative label before bad switches", with_positions("1 0 1\n-3 7 7\n"), through_positions() + negative_label},
      {"label below int range", with_positions("-99999999999 0 1\n"), through_positions() + negative_label},
      {"known switch 2", with_positions("1 0 1\n2 2 1\n3 0 1\n"), through_positions() + bad_known},
      {"known switch -1", with_positions("1 -1 1\n"), through_positions() + bad_known},
      {"known switch beyond int saturates", with_positions("1 4294967297 1\n"), through_positions() + bad_known},
      {"fit switch 2", with_positions("1 0 1\n2 0 2\n"), through_positions() + bad_fit},
      {"08 reads label 0 and known switch 8", with_positions("1 0 1\n2 0 1\n3 0 1\n08 0 1\n"),
       through_positions() + bad_known},
      {"bare 0 takes its known switch from the next line", with_positions("1 0 1\n2 0 1\n3 0 1\n0\n2 0 1\n"),
       through_positions() + bad_known},
      {"bare 0 takes its fit switch from the next line", with_positions("1 0 1\n2 0 1\n3 0 1\n0\n1 3\n"),
       through_positions() + bad_fit},
      {"x of 1000", with_positions("1 0 1\n7 1 1 1000.0 0 0\n"), through_positions() + coordinate_message("x", 7)},
      {"x of -1000", with_positions("7 1 1 -1000.0 0 0\n"), through_positions() + coordinate_message("x", 7)},
      {"y rounding to the float 1000", with_positions("7 1 1 1 999.99997 0\n"),
       through_positions() + coordinate_message("y", 7)},
      {"z overflowing to infinity", with_positions("7 1 1 1 2 1e39\n"),
       through_positions() + coordinate_message("z", 7)},
      {"z not a number", with_positions("7 1 1 1 2 nan\n"), through_positions() + coordinate_message("z", 7)},
      {"x minus infinity", with_positions("7 1 1 -inf 0 0\n"), through_positions() + coordinate_message("x", 7)},
      {"x checked before y", with_positions("7 1 1 5000 5000 0\n"), through_positions() + coordinate_message("x", 7)},
      {"octal label in the message", with_positions("010 1 1 0 -2e3 0\n"),
       through_positions() + coordinate_message("y", 8)},
      {"hex label in the message", with_positions("0x1F 1 1 0 0 1e6\n"),
       through_positions() + coordinate_message("z", 31)},
      {"terminating line is validated", with_positions("1 0 1\n2 0 1\n3 0 1\n0 1 1 5000 0 0\n"),
       through_positions() + coordinate_message("x", 0)},
      {"400 labels", with_positions(labels(400)), through_positions() + too_many_labels},
      {"the 400th line's coordinates are checked first", with_positions(labels(399, "400 1 1 5000 0 0\n")),
       through_positions() + coordinate_message("x", 400)},
      {"the 400th line's switches are checked even when it ends the list", with_positions(labels(399, "0 5 1\n")),
       through_positions() + bad_known},
      {"2 labels", with_positions(labels(2)), through_positions() + too_few_labels},
      {"2 labels at end of file", with_positions(labels(2, "")), through_positions() + too_few_labels},
      {"no labels", with_positions("# nothing\n"), through_positions() + too_few_labels},
      {"first line not a number", with_positions("one 0 1\n1 0 1\n2 0 1\n3 0 1\n"), through_positions() + too_few_labels},
      {"known label with a comment ends the list",
       with_positions("1 1 1 0 0 0 first\n2 0 1\n3 0 1\n4 0 1\n"), through_positions() + too_few_labels},
      {"2 fit labels", with_positions("1 0 1\n2 0 0\n3 0 1\n0\n"), through_positions() + too_few_fit},
      {"no fit labels: error before the warning", with_positions("1 1 0 0 0 0\n2 0 0\n3 0 0\n0\n"),
       through_positions() + too_few_fit},

      // Distance file.
      {"distance file missing", with_control({.distances = "nodist.dat"}),
       through_positions() + "  Reading distance pairs from file    nodist.dat ...\n " +
           "\n\nERROR: Could not read from file nodist.dat\n\n"},
      {"first label undefined, second too", with_distances("1 2 5 1\n9 8 5 1\n"), through_distances() + undefined_label(9)},
      {"second label undefined", with_distances("1 2 5 1\n1 8 5 1\n"), through_distances() + undefined_label(8)},
      {"undefined label in the third pair", with_distances("1 2 5 1\n2 3 5 1\n3 4 5 1\n"),
       through_distances() + undefined_label(4)},
      {"label number beyond int saturates", with_distances("1 2 5 1\n4294967297 2 5 1\n"),
       through_distances() + undefined_label(2147483647)},
      {"decimal 10 is not octal 010",
       JobFiles{.control = {}, .positions = "010 0 1\n2 0 1\n3 0 1\n0\n", .distances = "8 2 5 1\n10 2 5 1\n"},
       through_distances() + undefined_label(10)},
      {"label checks before the distance", with_distances("1 4 0 1\n"), through_distances() + undefined_label(4)},
      {"a number after an entry starts another", with_distances("1 2 5 1 9 9 9 9\n"),
       through_distances() + undefined_label(9)},
      {"distance 0.0009", with_distances("1 2 0.0009 1\n"), through_distances() + bad_distance},
      {"distance 0", with_distances("1 2 5 1\n2 3 0 1\n"), through_distances() + bad_distance},
      {"negative distance", with_distances("1 2 -5 1\n"), through_distances() + bad_distance},
      {"missing distance reads 0", with_distances("1 2\n"), through_distances() + bad_distance},
      {"distance nan", with_distances("1 2 nan 1\n"), through_distances() + not_finite},
      {"distance inf", with_distances("1 2 inf 1\n"), through_distances() + not_finite},
      {"distance overflowing to inf", with_distances("1 2 1e39 1\n"), through_distances() + not_finite},
      {"distance -inf: finiteness before size", with_distances("1 2 -inf 1\n"), through_distances() + not_finite},
      {"uncertainty nan", with_distances("1 2 5 nan\n"), through_distances() + not_finite},
      {"uncertainty -inf", with_distances("1 2 5 -inf\n"), through_distances() + not_finite},
      {"labels checked before finiteness", with_distances("1 4 nan 1\n"), through_distances() + undefined_label(4)},
      {"pairs checked in order", with_distances("1 2 0 1\n1 2 nan 1\n"), through_distances() + bad_distance},
      {"finiteness before size within a pair", with_distances("1 2 0 nan\n"), through_distances() + not_finite},
      {"2000 pairs in the file", with_distances(pairs(2000)), through_distances() + too_many_pairs},
      {"2000 pairs, the last an ordinary entry after 1999", with_distances(pairs(1999) + "2 3 5 1\n-9999 0 0 0\n"),
       through_distances() + too_many_pairs},
      {"1998 pairs and two appended", JobFiles{.control = {}, .positions = three_known, .distances = pairs(1998)},
       through_distances() + too_many_pairs},
      {"1999 pairs and one appended",
       JobFiles{.control = {},
                .positions = "1 1 1 0 0 0\n2 1 1 3 4 0\n3 0 1\n4 1 1 0 0 5\n0\n",
                .distances = pairs(1997) + "1 4 5 1\n2 3 5 1\n"},
       through_distances() + too_many_pairs},
  };
  for (const Case& c : cases) {
    // A new directory for each case keeps the files of one run, outputs included, out of the next.
    const TempDir dir;
    const RunResult run = run_job(dir, c.job);
    // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run shows the failing
    // cases together, told apart by name.
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_EQ(run.stderr, c.stderr) << c.name;
  }
}

// The accepting side of the limits in EveryErrorMessage. Only the start of the stream is compared,
// because a successful run goes on writing after the distance line.
TEST(InputRun, BoundaryAcceptances) {
  struct Case {
    std::string name;
    JobFiles job;
    std::string stderr_start;  // the run's text up to and including the distance line
  };
  const Case cases[] = {
      {"1 configuration and threshold 1.0", JobFiles{}, through_distances()},
      {"2000 configurations", with_control({.configs = "2000"}), through_distances()},
      {"fluctuation off: negative steps", with_control({.steps = "-5"}), through_distances()},
      {"fluctuation off: no steps", with_control({.steps = "none"}), through_distances()},
      {"fluctuation with 10000 steps checked, 1 configuration",
       with_control({.fluctuation = "TRUE", .steps = "10000"}), through_distances()},
      {"malformed fluctuation with 1 step goes on", with_control({.fluctuation = "maybe", .steps = "1"}),
       through_control() + no_bool + "maybe\n" + positions_line + distances_line},
      {"399 labels ended by 0", with_positions(labels(399)), through_distances()},
      {"399 labels ended by the end of the file", with_positions(labels(399, "")), through_distances()},
      {"3 labels, no end line", with_positions("1 0 1\n2 0 1\n3 0 1"), through_distances()},
      {"known switch 0 ignores the rest of its line",
       with_positions("1 0 1 5000 nan 7 comment\n2 0 1 x\n3 0 1\n0\n"), through_distances()},
      {"coordinates 999.99 and -999.99", with_positions("1 1 1 999.99 -999.99 0\n2 0 1\n3 0 1\n0\n"),
       through_distances()},
      {"known label not fitted: warning", with_positions("1 0 1\n2 0 1\n3 0 1\n4 1 0 0 0 0\n0\n"),
       through_positions() + not_known_warning + distances_line},
      {"duplicate labels", with_positions("1 0 1\n2 0 1\n3 0 1\n3 0 1\n0\n"), through_distances()},
      {"octal and hex label numbers", JobFiles{.control = {}, .positions = "010 0 1\n0x1F 0 1\n3 0 1\n0\n",
                                          .distances = "8 31 5 1\n010 0X1f 5 1\n3 010 5 1\n0x3 31 5 1\n"},
       through_distances()},
      {"distance 0.001", with_distances("1 2 0.001 1\n2 3 5 1\n"), through_distances()},
      {"zero and negative uncertainties", with_distances("1 2 5 0\n2 3 5 -1\n"), through_distances()},
      {"hex float and partial exponent", with_distances("1 2 0x1.4p2 1\n2 3 5e+ 1\n"), through_distances()},
      {"empty distance file", with_distances("# nothing\n"), through_distances()},
      {"-9999 reads and drops three more fields", with_distances("1 2 5 1\n-9999\n1\n2\n3\n9 9 9 9\n"),
       through_distances()},
      {"text after an entry ends the list", with_distances("1 2 5 1 comment\n9 9 9 9\n"), through_distances()},
      {"a lone minus ends the list", with_distances("1 2 5 1\n- 9 9 9\n9 9 9 9\n"), through_distances()},
  };
  for (const Case& c : cases) {
    const TempDir dir;
    const RunResult run = run_job(dir, c.job);
    // The text is cut to 2000 characters to keep a failure report readable.
    EXPECT_EQ(run.status, 0) << c.name << "\n" << run.stderr.substr(0, 2000);
    EXPECT_EQ(run.stderr.substr(0, c.stderr_start.size()), c.stderr_start) << c.name;
    // The output file shows that the run got past the input stage to its end, which the compared
    // start of the stream cannot show.
    EXPECT_TRUE(dir.exists("out.pdb")) << c.name;
  }
}

// A CRLF job reads exactly like the same job with LF line ends.
TEST(InputRun, CrlfFilesReadLikeLfFiles) {
  // Puts a carriage return before each line feed and changes nothing else, so the input must have
  // plain LF line ends.
  const auto crlf = [](const std::string& s) {
    std::string out;
    for (char c : s) {
      if (c == '\n') out += '\r';
      out += c;
    }
    return out;
  };
  // A header of two lines; the positions path runs on over a line end; the
  // output path ends its line.
  JobFiles lf{.control = {.comment = "# quorlance job\n# second comment line\n",
                          .positions = "positions\n.dat",
                          .output = "out\n",
                          .configs = "3",
                          .mirror = "TRUE"},
              .positions = "# labels\n1 1 1 0 0 0\n2 1 1 3 4 0\n3 0 1 comment\n4 1 1 0 0 5\n0\n",
              .distances = "# pairs\n1 3 4.5 0.5\n2 3 6 0.5\n3 4 5 1\n-9999 0 0 0\n"};
  // The two runs write the same output names, so each needs its own directory for the files to be
  // compared afterwards.
  const TempDir lf_dir;
  const RunResult lf_run = run_job(lf_dir, lf);
  // Stops here on failure, since the second run would have no reference to be compared with.
  ASSERT_EQ(lf_run.status, 0) << lf_run.stderr;

  const TempDir cr_dir;
  // The conversion has to act on the finished text, because control.text() joins the fields with
  // line ends of its own. run_job would write that text unconverted, so the files are written
  // here.
  cr_dir.write("job.inp", crlf(lf.control.text()));
  cr_dir.write("positions.dat", crlf(lf.positions));
  cr_dir.write("distances.dat", crlf(lf.distances));
  const RunResult cr_run = run_binary(cr_dir, {"job.inp"});
  EXPECT_EQ(cr_run.status, 0) << cr_run.stderr;
  // Both jobs use the same relative names, so even the file names in the messages must agree; a
  // carriage return left in a path would show up here.
  EXPECT_EQ(cr_run.stderr, lf_run.stderr);
  // Two empty outputs would compare equal, so the reference must have content. The comparison
  // below also relies on equal input giving equal output from run to run.
  EXPECT_FALSE(lf_dir.read("out.pdb").empty());
  EXPECT_EQ(cr_dir.read("out.pdb"), lf_dir.read("out.pdb"));
  EXPECT_EQ(cr_dir.read("out_mirror.pdb"), lf_dir.read("out_mirror.pdb"));
}

// A NUL byte in a path token ends the path for opening, printing and the
// ".pdb" test.
TEST(InputRun, NulByteEndsAPath) {
  const TempDir dir;
  // The s suffix keeps the full length of the literals; as plain C strings they would stop at the
  // NUL and the test would lose its point. "res" is what remains of the output path, so it does
  // not end in ".pdb" and the suffix is added.
  JobFiles job{.control = {.positions = "positions.dat\0junk"s, .output = "res\0.pdb"s}};
  const RunResult run = run_job(dir, job);
  EXPECT_EQ(run.status, 0) << run.stderr;
  // The positions line must show the name cut at the NUL, without "junk".
  EXPECT_EQ(run.stderr.substr(0, through_distances().size()), through_distances());
  EXPECT_TRUE(dir.exists("res.pdb"));
}

TEST(InputRun, LongPaths) {
  // Far beyond the 9999 of the control file's string buffer; the argument must still appear whole
  // in the message.
  const std::string long_name(20000, 'c');
  {
    const TempDir dir;
    const RunResult run = run_binary(dir, {long_name});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.stderr, banner + "\n\nERROR: Could not read input file " + long_name + "\n\n");
  }
  {
    const TempDir dir;
    // Below the buffer size, so no too_long message is expected, and no file of this name exists,
    // so opening it fails.
    const std::string name(9000, 'p');
    const RunResult run = run_job(dir, with_control({.positions = name}));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.stderr, through_control() + "\n\nERROR: Could not read from file " + name + "\n\n" + fatal_line);
  }
  {
    const TempDir dir;
    const std::string name(9000, 'd');
    const RunResult run = run_job(dir, with_control({.distances = name}));
    EXPECT_EQ(run.status, 1);
    // The name appears twice, first in the reading line and then in the error, and no fatal_line
    // follows.
    EXPECT_EQ(run.stderr, through_positions() + "  Reading distance pairs from file    " + name + " ...\n " +
                              "\n\nERROR: Could not read from file " + name + "\n\n");
  }
  {
    // 9996 characters and ".pdb": longer than a path buffer, yet whole.
    const TempDir dir;
    // With the suffix the name has 10000 characters, too long for a file system to create, so the
    // run reads its input normally and fails on writing.
    const std::string name(9996, 'o');
    const RunResult run = run_job(dir, with_control({.output = name}));
    EXPECT_EQ(run.status, 1);
    const std::string message = "\n\nERROR: Could not write to file " + name + ".pdb\n" + fatal_line;
    EXPECT_EQ(run.stderr.substr(0, through_distances().size()), through_distances());
    // Guards the subtraction below: with a shorter stream the unsigned difference would wrap and
    // substr would throw.
    ASSERT_GE(run.stderr.size(), message.size());
    // Only the start and the end of the stream are compared; what the run writes in between is
    // left open.
    EXPECT_EQ(run.stderr.substr(run.stderr.size() - message.size()), message);
  }
}

}  // namespace
}  // namespace quorlance::testing
