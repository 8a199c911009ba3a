// Input files that are not plain text files: a directory or a file whose
// read fails is reported as a file that cannot be read, never taken as an
// empty one; a UTF-8 byte-order mark at the start is left out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "job_files.hpp"
#include "quorlance/input/field_reader.hpp"
#include "test_support.hpp"

namespace quorlance::testing {
namespace {

namespace fs = std::filesystem;
using support::ControlFile;

const std::string bom = "\xEF\xBB\xBF";
const std::string positions = "# label known fit x y z\n1 1 1 0 0 0\n2 1 1 3 4 0\n3 0 1\n4 0 1\n0\n";
const std::string distances = "# a b distance error\n1 3 5.0 0.5\n2 3 5.0 0.5\n1 4 6.0 0.5\n3 4 4.0 0.5\n";

const std::string control_line = "  Reading input parameters from file  job.inp ...\n";
std::string positions_line(const std::string& path) {
  return "  Reading position labels from file   " + path + " ...\n";
}
std::string distances_line(const std::string& path) {
  return "  Reading distance pairs from file    " + path + " ...\n ";
}
const std::string fatal_line = "\n\n terminated with fatal error.\n\n";

// Reading /proc/self/mem from its start fails with EIO: a file that opens
// and then cannot be read.
bool read_error_available() {
  std::ifstream in("/proc/self/mem", std::ios::binary);
  char c;
  return in.is_open() && !in.read(&c, 1);
}

TEST(InputFiles, DirectoryOrReadErrorIsTheOpenFailureOfThatFile) {
  struct Case {
    const char* what;
    std::string path;  // in place of one input
    int which;         // 0 control, 1 positions, 2 distances
  };
  std::vector<Case> cases = {{"control file a directory", "folder", 0},
                             {"positions file a directory", "folder", 1},
                             {"distance file a directory", "folder", 2}};
  if (read_error_available()) {
    cases.push_back({"control file unreadable", "/proc/self/mem", 0});
    cases.push_back({"positions file unreadable", "/proc/self/mem", 1});
    cases.push_back({"distance file unreadable", "/proc/self/mem", 2});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TempDir dir;
    fs::create_directory(dir.path() / "folder");
    ControlFile control{.output = "out", .configs = "2"};
    if (c.which == 1) control.positions = c.path;
    if (c.which == 2) control.distances = c.path;
    dir.write("job.inp", control.text());
    dir.write("positions.dat", positions);
    dir.write("distances.dat", distances);

    const RunResult run = run_binary(dir, {c.which == 0 ? c.path : "job.inp"});
    EXPECT_EQ(run.status, 1);
    std::string expected;
    if (c.which == 0) expected = banner + "\n\nERROR: Could not read input file " + c.path + "\n\n";
    if (c.which == 1)
      expected = banner + control_line + "\n\nERROR: Could not read from file " + c.path + "\n\n" + fatal_line;
    if (c.which == 2) {
      expected = banner + control_line + positions_line("positions.dat") + distances_line(c.path) +
                 "\n\nERROR: Could not read from file " + c.path + "\n\n";
    }
    EXPECT_EQ(run.stderr, expected);
    EXPECT_FALSE(dir.exists("out.pdb"));
  }
}

TEST(InputFiles, ByteOrderMarkIsLeftOut) {
  // With a '#' header the mark would hide the comment; without one it would
  // become part of the first value.
  const std::string bare_positions = "1 1 1 0 0 0\n2 1 1 3 4 0\n3 0 1\n4 0 1\n0\n";
  const std::string bare_distances = "1 3 5.0 0.5\n2 3 5.0 0.5\n1 4 6.0 0.5\n3 4 4.0 0.5\n";
  ControlFile with_header{.output = "out", .configs = "3"};
  ControlFile bare = with_header;
  bare.comment = "";
  struct Case {
    const char* what;
    std::string control, positions, distances;
  };
  const Case cases[] = {
      {"control file with a header", bom + with_header.text(), positions, distances},
      {"control file starting with its first path", bom + bare.text(), positions, distances},
      {"positions file with a header", with_header.text(), bom + positions, distances},
      {"positions file starting with a label", with_header.text(), bom + bare_positions, distances},
      {"distance file with a header", with_header.text(), positions, bom + distances},
      {"distance file starting with a pair", with_header.text(), positions, bom + bare_distances},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto strip = [](const std::string& s) { return s.starts_with(bom) ? s.substr(bom.size()) : s; };
    const TempDir plain;
    const TempDir marked;
    for (const auto& [dir, use_mark] : {std::pair<const TempDir*, bool>{&plain, false}, {&marked, true}}) {
      dir->write("job.inp", use_mark ? c.control : strip(c.control));
      dir->write("positions.dat", use_mark ? c.positions : strip(c.positions));
      dir->write("distances.dat", use_mark ? c.distances : strip(c.distances));
    }
    const RunResult a = run_program_in(plain, {"job.inp"});
    const RunResult b = run_program_in(marked, {"job.inp"});
    EXPECT_EQ(a.status, 0) << a.stderr;
    EXPECT_EQ(b.status, 0) << b.stderr;
    EXPECT_EQ(b.stderr, a.stderr);
    EXPECT_EQ(marked.read("out.pdb"), plain.read("out.pdb"));
  }
}

// Only a mark at the very start is left out; one further on is text.
TEST(InputFiles, ByteOrderMarkOnlyAtTheStart) {
  const TempDir dir;
  dir.write("a", bom + "x" + bom);
  dir.write("b", bom);
  dir.write("c",
            "\xEF\xBB"
            "x");
  EXPECT_EQ(read_input_text(dir.file("a")), "x" + bom);
  EXPECT_EQ(read_input_text(dir.file("b")), "");
  EXPECT_EQ(read_input_text(dir.file("c")),
            "\xEF\xBB"
            "x");
}

}  // namespace
}  // namespace quorlance::testing
