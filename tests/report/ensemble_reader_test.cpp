// The report's inputs read as the program writes them and refused, with
// file, model and record named, when they are not: coordinates that are no
// numbers or beyond 1e7 A, records that parse no way, files run together,
// one file given twice, inputs without end. The pictures' axes come from
// finite values only.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "quorlance/output/model_writer.hpp"
#include "report/analysis/report.hpp"
#include "report/readers/bounded_input.hpp"
#include "report/readers/ensemble_file.hpp"
#include "report/writers/view_data.hpp"
#include "report/writers/writers.hpp"
#include "report_fixtures.hpp"
#include "test_support.hpp"

namespace quorlance::report {
namespace {

namespace fs = std::filesystem;
using quorlance::testing::TempDir;

// A network of labels with these numbers; the reader needs nothing else.
Network labels_numbered(const std::vector<int>& numbers) {
  Network net;
  // The order of the numbers becomes the order of the labels, and the tests expect a model's
  // coordinates in that same order.
  for (const int n : numbers) net.labels.push_back({n, false, true, 0.0, 0.0, 0.0});
  return net;
}

// One model of labels 5, 7, 9 with the given coordinate fields (after the
// label number, as a record has them from column 27 on).
std::string model_with(int number, const std::vector<std::string>& coordinates) {
  // Fixed numbers: a file built here fits only a network made with labels_numbered({5, 7, 9}).
  const int labels[] = {5, 7, 9};
  std::string s = "MODEL     " + std::to_string(number) + "\n";
  for (int i = 0; i < 3; ++i) {
    char head[64];
    // The head is exactly 26 characters wide: 6 for the record name, 5 for the serial, 10 for the
    // atom and residue names with their blanks, and 5 for the label. The coordinate text therefore
    // starts at column 27.
    std::snprintf(head, sizeof head, "ATOM  %5d  C   LYS %5d", i + 1, labels[i]);
    s += head + coordinates[static_cast<std::size_t>(i)] + "  1.00  0.00      A\n";
  }
  return s + "ENDMDL\n";
}

// Widths 12, 8 and 8 fill columns 27 to 54, the layout of a record whose fields are not widened.
const std::string plain = "       1.000   2.000   3.000";
// Must stay below plain: constants at namespace scope in one source file are initialized in the
// order of their definitions.
const std::vector<std::string> plain_model = {plain, plain, plain};

// Gives the message of the refusal, or an empty string if the file was read. Only EnsembleError is
// caught; an exception of another type fails the calling test.
std::string error_of(const std::string& path, const Network& net) {
  try {
    (void)read_ensemble(path, net);
  } catch (const EnsembleError& e) {
    return e.what();
  }
  return "";
}

// The program's own writer, fields widened by large coordinates and a
// label number of six digits: every value is read back as printed.
TEST(EnsembleReader, ReadsTheProgramsOwnRecordsWidenedFieldsIncluded) {
  const TempDir dir;
  // Neither sorted nor all positive, and two of them need six characters, one more than the label
  // field has.
  const std::vector<int> numbers = {4, 123456, 19, -10000, 7};
  // Indexed by model, label and axis. The values include the limit of 1e7 itself, which must be
  // accepted, negative zero, and numbers so small that three decimals print them as zero.
  const double values[2][5][3] = {
      {{22635.243, 25270.289, 4981.068}, {12345.625, -1234.5, -0.0}, {-0.0001, 999.9996, 10000.0},
       {-9999999.999, 10000000.0, -1000.0}, {1.5, -2.25, 0.0}},
      {{-7.0625, 0.125, 3.0}, {0.0, -999.9994, -1000.0}, {42.0, -0.5, 0.25}, {1e-9, -12345.678, 98765.4321},
       {0.0005, -0.0005, 0.0015}},
  };
  LabelTable labels;
  labels.n_labels = 5;
  // The qualified name is needed: plain Ensemble in this namespace is the type that the reader
  // returns.
  auto tables = std::make_unique<quorlance::Ensemble>();
  for (int i = 0; i < 5; ++i) {
    labels.label_id[i] = numbers[static_cast<std::size_t>(i)];
    for (int r = 0; r < 2; ++r) {
      // The program's tables run label first and model second, the reverse of the values above.
      tables->ens_x[i][r] = values[r][i][0];
      tables->ens_y[i][r] = values[r][i][1];
      tables->ens_z[i][r] = values[r][i][2];
      tables->ens_energy[i][r] = 12345.0;  // its field widens too
    }
  }
  const Network net = labels_numbered(numbers);
  // The mirror file differs in the sign of x only, which is why the expected value below applies
  // the sign to k == 0 alone.
  for (const double sign : {1.0, -1.0}) {
    SCOPED_TRACE(sign > 0 ? "plain file" : "mirror file");
    const std::string path = dir.file("run.pdb");
    // Takes the writer's progress messages and drops them.
    const quorlance::Console quiet([](std::string_view) {});
    write_model_file(path, "  Writing %s\n", sign, 2, labels, *tables, quiet);
    const std::string text = quorlance::testing::read_file(path);
    if (sign > 0) {
      // Makes sure that the file really holds fields run together; otherwise the reading below
      // would prove nothing about them. The mirror file has a minus before this x, so the text is
      // looked for in the plain file only.
      ASSERT_NE(text.find("    22635.24325270.2894981.068"), std::string::npos) << text;
    }
    const Ensemble e = read_ensemble(path, net);
    ASSERT_EQ(e.n_models, 2);
    for (int r = 0; r < 2; ++r) {
      for (int i = 0; i < 5; ++i) {
        for (int k = 0; k < 3; ++k) {
          char printed[64];
          // The file keeps three decimals, so the expected value is the printed one read back, not
          // the original: 999.9996 is printed as 1000.000 and must be read as 1000. After that the
          // comparison can be exact.
          std::snprintf(printed, sizeof printed, "%.3f", (k == 0 ? sign : 1.0) * values[r][i][k]);
          EXPECT_EQ(e.model(r)[3 * i + k], std::strtod(printed, nullptr)) << "model " << r << " label " << i << " " << k;
        }
      }
    }
  }
}

// The record of the issue: x 22635.243, y 25270.289, z 4981.068 run together.
TEST(EnsembleReader, FieldsRunTogetherAreSplitAtTheirThirdDecimal) {
  const TempDir dir;
  const Network net = labels_numbered({5, 7, 9});
  // The first record has no sign between its numbers, the second has a minus at each joint, and
  // the third is ordinary, so one model mixes all three forms.
  dir.write("run.pdb", model_with(1, {"    22635.24325270.2894981.068", "   -1234.567-2345.678-3456.789", plain}) +
                           "END\n");
  const Ensemble e = read_ensemble(dir.file("run.pdb"), net);
  const double expected[] = {22635.243, 25270.289, 4981.068, -1234.567, -2345.678, -3456.789, 1.0, 2.0, 3.0};
  for (int k = 0; k < 9; ++k) EXPECT_EQ(e.model(0)[k], expected[k]) << k;
}

TEST(EnsembleReader, CoordinatesThatAreNoNumbersOrTooLargeOrMalformedAreRefused) {
  const TempDir dir;
  const Network net = labels_numbered({5, 7, 9});
  // The bad coordinates go into the third atom of the second model, behind a sound model, so the
  // message must count both models and records.
  const std::string where = "bad.pdb: model 2, record 3";
  const std::string malformed =
      where + ": the coordinates are not three numbers of three decimals each, as quorlance writes them";
  struct Case {
    std::string coordinates;
    std::string message;
  };
  // Three groups: words for values that are no numbers, well-formed numbers beyond the limit, and
  // text without three decimals. In the run-together case 0.000-10000000.5000.000 the cuts fall
  // after each third decimal, giving 0.000, -10000000.500 and 0.000, so y is the one refused.
  // 1e300 counts as malformed, not as too large, since it has no three decimals.
  const Case cases[] = {
      {"         inf   0.000   0.000", where + ": coordinate x is not a number (inf)"},
      {"       0.000     nan   0.000", where + ": coordinate y is not a number (nan)"},
      {"       0.000   0.000    -nan", where + ": coordinate z is not a number (-nan)"},
      {"       0.000    -inf   0.000", where + ": coordinate y is not a number (-inf)"},
      {"    12345678901234567890.123   0.000   0.000",
       where + ": coordinate x (12345678901234567890.123) lies beyond 1e7 A of the origin"},
      {"    10000000.001   0.000   0.000", where + ": coordinate x (10000000.001) lies beyond 1e7 A of the origin"},
      {"    0.000-10000000.5000.000", where + ": coordinate y (-10000000.500) lies beyond 1e7 A of the origin"},
      {"    12345678901234567890   0.000   0.000", malformed},
      {"       1e300   0.000   0.000", malformed},
      {"        1.23   2.000   3.000", malformed},
      {"      1.0000   2.000   3.000", malformed},
      {"       1.000   2.000   3.0001", malformed},
      {"       1.000   2.000", malformed},
      {"      +1.000   2.000   3.000", malformed},
      {"       1,000   2,000   3,000", malformed},
      {"", malformed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.coordinates);
    dir.write("bad.pdb", model_with(1, plain_model) + model_with(2, {plain, plain, c.coordinates}) + "END\n");
    const auto previous = fs::current_path();
    // Run from inside the directory so that the message holds the bare file name. The working
    // directory belongs to the whole process, so it is put back before the result is checked.
    fs::current_path(dir.path());
    const std::string message = error_of("bad.pdb", net);
    fs::current_path(previous);
    // Only the beginning is compared. substr also accepts a message shorter than expected, so an
    // empty one fails the comparison without throwing.
    EXPECT_EQ(message.substr(0, c.message.size()), c.message) << message;
  }
}

// END inside a model, or a MODEL after END (two files run together), is
// refused; other records after END are read on.
TEST(EnsembleReader, EndRecords) {
  const TempDir dir;
  const Network net = labels_numbered({5, 7, 9});
  const std::string one = model_with(1, plain_model);
  const std::string two = model_with(2, plain_model);
  dir.write("joined.pdb", one + two + "END\n" + one + two + "END\n");
  EXPECT_EQ(error_of(dir.file("joined.pdb"), net),
            dir.file("joined.pdb") +
                ": line 12: a MODEL after the END record of line 11 (files run together? give each one on its own)");
  std::string inside = one + two;
  inside.replace(inside.rfind("ENDMDL"), 6, "END");
  dir.write("inside.pdb", inside);
  EXPECT_NE(error_of(dir.file("inside.pdb"), net).find(": line 10: END inside model 2 (no ENDMDL before it)"),
            std::string::npos)
      << error_of(dir.file("inside.pdb"), net);
  // A remark, a blank line and another record after END must neither be refused nor add a model.
  dir.write("after.pdb", one + two + "END\nREMARK written later\n\nCONECT\n");
  EXPECT_EQ(read_ensemble(dir.file("after.pdb"), net).n_models, 2);
}

TEST(EnsembleReader, TheSameFileTwiceIsRefused) {
  const TempDir dir;
  dir.write("a.pdb", model_with(1, plain_model) + "END\n");
  // Same bytes as a.pdb but a separate file: equal content alone must not count as a repetition.
  dir.write("b.pdb", model_with(1, plain_model) + "END\n");
  // The target is relative, and a symbolic link resolves it from its own directory, so it finds
  // a.pdb wherever the tests run.
  fs::create_symlink("a.pdb", dir.path() / "link.pdb");
  fs::create_hard_link(dir.path() / "a.pdb", dir.path() / "hard.pdb");
  // A file that does not exist is no fault at this step.
  EXPECT_NO_THROW(refuse_repeated_files({dir.file("a.pdb"), dir.file("b.pdb"), dir.file("absent.pdb")}));
  for (const char* other : {"a.pdb", "link.pdb", "hard.pdb"}) {
    SCOPED_TRACE(other);
    try {
      // The repeated file is not the first in the list, and the message must name both paths as
      // they were given, in that order.
      refuse_repeated_files({dir.file("b.pdb"), dir.file("a.pdb"), dir.file(other)});
      ADD_FAILURE() << "not refused";
    } catch (const EnsembleError& e) {
      EXPECT_EQ(std::string(e.what()), "the ensembles " + dir.file("a.pdb") + " and " + dir.file(other) +
                                           " are the same file: pooling it twice would make its models look converged");
    }
  }
}

// A device that never ends is refused at its first bytes, a file above the
// limit by its size before any byte is read; the same for a structure.
TEST(EnsembleReader, InputsWithoutEndOrTooLargeAreRefused) {
  const TempDir dir;
  const Network net = labels_numbered({5, 7, 9});
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(error_of("/dev/zero", net), "the ensemble file /dev/zero holds a NUL byte: it is no text file");
  {
    // Creates an empty file, which resize_file needs: it changes the size of a file that already
    // exists.
    std::FILE* f = std::fopen(dir.file("huge.pdb").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    fs::resize_file(dir.file("huge.pdb"), ensemble_size_limit + 1);  // sparse: no byte is stored
  }
  EXPECT_EQ(error_of(dir.file("huge.pdb"), net), "the ensemble file " + dir.file("huge.pdb") + " is " +
                                                     std::to_string(ensemble_size_limit + 1) +
                                                     " bytes, above the limit of 1 GiB for ensemble files");
  // The counterpart of error_of for structures, whose refusals come as InputError.
  auto structure_error = [](const std::string& path) {
    try {
      (void)read_structure(path);
    } catch (const InputError& e) {
      return std::string(e.what());
    }
    return std::string();
  };
  EXPECT_EQ(structure_error("/dev/zero"), "the structure file /dev/zero holds a NUL byte: it is no text file");
  // The same file is cut down from one byte above the ensemble limit to one byte above the smaller
  // structure limit.
  fs::resize_file(dir.file("huge.pdb"), structure_size_limit + 1);
  EXPECT_EQ(structure_error(dir.file("huge.pdb")), "the structure file " + dir.file("huge.pdb") + " is " +
                                                       std::to_string(structure_size_limit + 1) +
                                                       " bytes, above the limit of 512 MiB for structure files");
  EXPECT_EQ(structure_error(dir.file("absent.pdb")),
            "cannot open the structure file " + dir.file("absent.pdb") + ": No such file or directory");
  // A generous bound on the whole test, which reading the endless device or a file of a gigabyte
  // in full could overrun.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

// Values that are no numbers, in a report made some other way, draw no
// point and move no axis: both pictures are finished, with numbers only.
TEST(ReportPictures, AxesComeFromFiniteValuesOnly) {
  const fixtures::Points shape = fixtures::cube();
  const Network net = fixtures::network(shape, fixtures::all_pairs(static_cast<int>(shape.size())));
  Options options;
  options.threads = 1;
  // The report is made from sound models and spoiled afterwards, since the reader would refuse
  // such values in a file.
  Report r = make_report(net, {fixtures::copies(shape, 12, 0.3)}, options);
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  r.models[0].chi2 = inf;
  r.models[1].chi2 = 1e300;
  r.models[2].rmsd_best = nan;
  // Finite, but close to the largest double of about 1.8e308: doubling it would already overflow
  // to inf. Large finite values therefore test the axes in another way than inf and nan do.
  r.models[3].rmsd_best = 1.7e308;
  r.labels[0].spread_all = inf;
  r.labels[1].spread_cluster = nan;
  r.labels[2].sigma_lin = 1.7e308;
  for (const std::string& svg : {funnel_svg(r), labels_svg(r)}) {
    EXPECT_TRUE(svg.ends_with("</svg>\n"));
    // The closing quote limits the search to the ends of attribute values, where a coordinate
    // would stand.
    EXPECT_EQ(svg.find("inf\""), std::string::npos) << svg;
    EXPECT_EQ(svg.find("nan\""), std::string::npos) << svg;
    // An axis stretched to a huge range could draw ticks almost without end; the bound on the size
    // catches that.
    EXPECT_LT(svg.size(), 200000u);
  }
}

struct Outcome {
  // The exit status, or -1 if the shell did not end normally.
  int status;
  std::string err;
};

Outcome run(const TempDir& dir, const std::string& binary, const std::string& args) {
  // Everything runs inside the test's directory, with input and output tied to /dev/null. timeout
  // ends a command that hangs after 120 seconds and then exits with 124, which no caller here
  // takes for an expected status.
  const std::string command = "cd '" + dir.path().string() + "' && timeout 120 '" + binary + "' " + args +
                              " > /dev/null 2> .stderr < /dev/null";
  const int raw = std::system(command.c_str());
  // The error text has to be read before the next line removes its file. The removal keeps .stderr
  // out of the listings that are compared before and after a run.
  Outcome r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, dir.read(".stderr")};
  fs::remove(dir.file(".stderr"));
  return r;
}

// A set, because the order of directory entries is unspecified. It holds names only, so it shows
// files added or removed but not changed contents.
std::set<std::string> listing(const TempDir& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir.path())) names.insert(e.path().filename().string());
  return names;
}

// The command on bad ensembles: status 1 and the message, at once, before
// any file is written (before, inf made the funnel's axis loop run without
// end and nan gave a report of NA and zeros).
TEST(ReportCommand, BadEnsemblesAreRefusedBeforeAnyFileIsWritten) {
  const TempDir dir;
  for (const char* f : {"protease.inp", "positions.dat", "distances.dat"}) {
    fs::copy_file(std::string(QUORLANCE_SOURCE_DIR) + "/examples/protease/" + f, dir.file(f));
  }
  // Everything below edits the protease.pdb that this run writes, so a failure here must end the
  // test.
  ASSERT_EQ(run(dir, PROGRAM_BINARY, "protease.inp").status, 0);
  const std::string pdb = dir.read("protease.pdb");
  // Model 3, record 2: its coordinates start at column 31.
  const std::size_t model3 = pdb.find("MODEL        3\n");
  // The match begins at the line break before the record, so 1 is added to reach the A of ATOM.
  // The serial is padded to five characters, so the 2 cannot be the start of 20.
  const std::size_t record2 = pdb.find("\nATOM      2", model3) + 1;
  auto with_x = [&](const std::string& x) {
    std::string text = pdb;
    // Offset 30 is column 31. Eight characters are replaced by a text of any length: the long
    // number has 24, which pushes the rest of the record 16 columns to the right, as a widened
    // field does.
    text.replace(record2 + 30, 8, x);
    return text;
  };
  dir.write("inf.pdb", with_x("     inf"));
  dir.write("nan.pdb", with_x("     nan"));
  dir.write("digits.pdb", with_x("12345678901234567890.123"));
  dir.write("joined.pdb", pdb + pdb);
  fs::create_symlink("protease.pdb", dir.path() / "link.pdb");
  struct Case {
    std::string args, message;
  };
  const Case cases[] = {
      {"protease.inp inf.pdb", "inf.pdb: model 3, record 2: coordinate x is not a number (inf)"},
      {"--view protease.inp nan.pdb", "nan.pdb: model 3, record 2: coordinate x is not a number (nan)"},
      {"protease.inp digits.pdb",
       "digits.pdb: model 3, record 2: coordinate x (12345678901234567890.123) lies beyond 1e7 A of the origin"},
      {"protease.inp joined.pdb", "joined.pdb: line 602: a MODEL after the END record of line 601"},
      {"protease.inp protease.pdb link.pdb --out both",
       "the ensembles protease.pdb and link.pdb are the same file"},
      {"protease.inp /dev/zero --out zero", "the ensemble file /dev/zero holds a NUL byte"},
      {"--view --structure /dev/zero protease.inp", "the structure file /dev/zero holds a NUL byte"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    // Taken anew for each case, after the prepared files exist, so that any difference comes from
    // this one run.
    const auto before = listing(dir);
    const Outcome r = run(dir, REPORT_BINARY, c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("quorlance-report: " + c.message), std::string::npos) << r.err;
    EXPECT_EQ(listing(dir), before);
  }
}

}  // namespace
}  // namespace quorlance::report
