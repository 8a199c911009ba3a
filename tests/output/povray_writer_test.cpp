/*
 * Checks the writer that turns an ensemble of configurations into a POV-Ray scene, first as a
 * function and then through the whole program. The function tests fill an Ensemble by hand, pass
 * it through write_scene, and compare exit status, stderr and file contents with fixed
 * expectations. Others cover the colour table, the rule for the scene's file name and two ways a
 * write can fail. The last test runs the binary on a small network and looks at which files
 * appear.
 */
#include "quorlance/output/povray_writer.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "job_files.hpp"
#include "quorlance/core/paths.hpp"
#include "test_support.hpp"

namespace quorlance::testing {
namespace {

// A scene of the first n_configs configurations of `ensemble`, as
// write_povray says it on the console.
RunResult write_scene(const std::string& path, int n_configs, const LabelTable& labels, const Ensemble& ensemble) {
  return run_step([&](const Console& console) { write_povray(path, n_configs, labels, ensemble, console); });
}

// Two configurations of three labels whose mean is round: the six x values add up to 6, y to 3 and
// z to 60, which gives the (1, 0.5, 10) that the camera of tiny_scene looks at. Changing one
// coordinate moves the camera and the light as well as a sphere line.
struct TinyEnsemble {
  static constexpr int n_configs = 2;
  LabelTable labels;
  std::unique_ptr<Ensemble> ensemble = std::make_unique<Ensemble>();

  TinyEnsemble();
  RunResult write(const std::string& path) const { return write_scene(path, n_configs, labels, *ensemble); }
};

TinyEnsemble::TinyEnsemble() {
  labels.n_labels = 3;
  Ensemble& e = *ensemble;
  // The -0.0 has to keep its sign: tiny_scene expects it as -0.000000.
  const double pos[2][3][3] = {
      {{1.5, -2.25, 0.0}, {12.5, -4.0, -0.0}, {-8.0, 6.25, 30.0}},
      {{-1.5, 0.25, 3.0}, {2.0, -3.0, -1.0}, {-0.5, 5.75, 28.0}},
  };
  for (int r = 0; r < 2; ++r) {
    for (int i = 0; i < 3; ++i) {
      // The table is indexed by configuration first, the ensemble by label first, so the indices
      // swap: pos[1][0] is label 0 in configuration 1, and its x of -1.5 lands in ens_x[0][1].
      e.ens_x[i][r] = pos[r][i][0];
      e.ens_y[i][r] = pos[r][i][1];
      e.ens_z[i][r] = pos[r][i][2];
    }
  }
}

// Must stay above tiny_scene, which is built from it: within one source file such strings are
// initialised in the order of their definitions.
const std::string header =
    "//************************************************************\n"
    "//**  This POVRay input file was created by Quorlance v1.0  **\n"
    "//************************************************************\n\n\n";

// Mean position (1, 0.5, 10).
const std::string tiny_scene = header +
    "camera {\n"
    "  location <1.000000,0.500000,80.000000>\n"
    "  up <0.0,1.0,0.0> \n"
    "  right <1.0,0.0,0.0> \n"
    "  look_at <1.000000,0.500000,10.000000>\n"
    "} \n"
    "light_source { <1.000000,5.500000,80.000000> rgb <1.0,1.0,1.0> }\n"
    "background { \n"
    "  color rgb<1.00, 1.00, 1.00>\n"
    "} \n"
    "\n#declare sphere_radius=3.0;\n\n"
    "\n#declare blob_strength=1.0;\n\n"
    "blob  {\n"
    "  threshold 0.6\n"
    "  sphere { <1.500000,-2.250000,0.000000>,sphere_radius,blob_strength }\n"
    "  sphere { <-1.500000,0.250000,3.000000>,sphere_radius,blob_strength }\n"
    "  pigment { rgb <1.00, 0.00, 0.00> }\n"
    "  finish { ambient 0.3  phong 0.62 } \n"
    "}\n\n\n"
    "blob  {\n"
    "  threshold 0.6\n"
    "  sphere { <12.500000,-4.000000,-0.000000>,sphere_radius,blob_strength }\n"
    "  sphere { <2.000000,-3.000000,-1.000000>,sphere_radius,blob_strength }\n"
    "  pigment { rgb <0.00, 1.00, 0.00> }\n"
    "  finish { ambient 0.3  phong 0.62 } \n"
    "}\n\n\n"
    "blob  {\n"
    "  threshold 0.6\n"
    "  sphere { <-8.000000,6.250000,30.000000>,sphere_radius,blob_strength }\n"
    "  sphere { <-0.500000,5.750000,28.000000>,sphere_radius,blob_strength }\n"
    "  pigment { rgb <0.00, 0.00, 1.00> }\n"
    "  finish { ambient 0.3  phong 0.62 } \n"
    "}\n\n\n";

TEST(PovrayWriter, SceneBytes) {
  const TempDir dir;
  const TinyEnsemble tiny;
  const std::string path = dir.file("run.pov");
  const RunResult run = tiny.write(path);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.stderr, "  Writing POVRay Output to file  " + path + " \n");
  EXPECT_EQ(dir.read("run.pov"), tiny_scene);
}

// A newline ends a line and starts no other, so a closing brace followed by three newlines yields
// the brace and two empty lines, as the block check below expects.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(PovrayWriter, OneBlobPerLabelOneSpherePerConfigurationAndColours) {
  const TempDir dir;
  LabelTable labels;
  labels.n_labels = 9;
  const int n_labels = labels.n_labels;
  const int n_configs = 4;
  const auto ensemble = std::make_unique<Ensemble>();
  for (int i = 0; i < n_labels; ++i) {
    for (int r = 0; r < n_configs; ++r) {
      // x carries the label and y the configuration, so a sphere line tells where it came from:
      // label 2 in configuration 3 must read <2.000000,3.000000,-1.000000>, and swapped indices
      // would show.
      ensemble->ens_x[i][r] = i;
      ensemble->ens_y[i][r] = r;
      ensemble->ens_z[i][r] = -1.0;
    }
  }
  ASSERT_EQ(write_scene(dir.file("nine.pov"), n_configs, labels, *ensemble).status, 0);
  const char* colours[] = {"1.00, 0.00, 0.00", "0.00, 1.00, 0.00", "0.00, 0.00, 1.00",
                           "0.00, 0.70, 0.70", "0.70, 0.00, 0.70", "0.70, 0.70, 0.00",
                           "0.30, 0.90, 0.20", "0.50, 0.50, 0.50", "0.50, 0.50, 0.50"};
  const auto lines = lines_of(dir.read("nine.pov"));
  // k runs through the file once; the lines before the first blob are skipped, as SceneBytes
  // compares them.
  std::size_t k = 0;
  while (k < lines.size() && lines[k] != "blob  {") ++k;
  for (int i = 0; i < n_labels; ++i) {
    SCOPED_TRACE("label " + std::to_string(i));
    ASSERT_LT(k + 8, lines.size() + 1);
    EXPECT_EQ(lines[k++], "blob  {");
    EXPECT_EQ(lines[k++], "  threshold 0.6");
    for (int r = 0; r < n_configs; ++r) {
      EXPECT_EQ(lines[k++], "  sphere { <" + std::to_string(i) + ".000000," + std::to_string(r) +
                                ".000000,-1.000000>,sphere_radius,blob_strength }");
    }
    EXPECT_EQ(lines[k++], std::string("  pigment { rgb <") + colours[i] + "> }");
    EXPECT_EQ(lines[k++], "  finish { ambient 0.3  phong 0.62 } ");
    EXPECT_EQ(lines[k++], "}");
    EXPECT_EQ(lines[k++], "");
    EXPECT_EQ(lines[k++], "");
  }
  EXPECT_EQ(k, lines.size());
}

TEST(PovrayWriter, ColourTableForFewLabels) {
  // The seven fixed colours are set even when there are fewer labels; grey
  // from index 7 on.
  const LabelColors three = init_colors(3);
  EXPECT_EQ(three[6], (Color{0.3f, 0.9f, 0.2f}));
  EXPECT_EQ(three[7], (Color{0.0f, 0.0f, 0.0f}));  // beyond the label count: not grey
  const LabelColors ten = init_colors(10);
  EXPECT_EQ(ten[7], (Color{0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(ten[9], (Color{0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(ten[3], (Color{0.0f, 0.7f, 0.7f}));
}

// The ending is swapped only when the first .inp in the path is also its end; otherwise .pov is
// added to the whole path. That is why a.inp.inp does not become a.inp.pov.
TEST(PovrayWriter, SceneFileName) {
  const std::pair<std::string, std::string> cases[] = {
      {"run.inp", "run.pov"},
      {"runs/job1.inp", "runs/job1.pov"},
      {"job1.ctl", "job1.ctl.pov"},
      {"a.inp.old", "a.inp.old.pov"},
      {"a.inp.inp", "a.inp.inp.pov"},  // the first ".inp" is not the ending
      {"X.INP", "X.INP.pov"},          // case-sensitive
      {".inp", ".pov"},
      {"control", "control.pov"},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(pov_file_name(path), expected) << path;
}

TEST(PovrayWriter, OpenFailureEndsTheRun) {
  const TempDir dir;
  const TinyEnsemble tiny;
  // The folder named here is not created, so opening fails. The expected output lacks the
  // announcing line, which must therefore come after a successful open.
  const std::string path = dir.file("missing/run.pov");
  const RunResult run = tiny.write(path);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.stderr, "\n\nERROR:  Could not write PovRay output to file " + path + "\n");
}

TEST(PovrayWriter, WriteFailureEndsTheRun) {
  // On Linux /dev/full opens normally and then refuses data as if the disk were full, so the
  // failure comes from the write itself, after the announcement.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  const TinyEnsemble tiny;
  const RunResult run = tiny.write("/dev/full");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.stderr,
            "  Writing POVRay Output to file  /dev/full \n"
            "\n\nERROR:  Could not write PovRay output to file /dev/full\n");
}

// Whole runs: the scene lies next to the control file and is named after it,
// and only the word TRUE asks for it.
TEST(PovrayRun, SceneSwitchAndPath) {
  const std::pair<const char*, bool> cases[] = {{"TRUE", true}, {"FALSE", false}, {"True", false}};
  for (const auto& [word, written] : cases) {
    SCOPED_TRACE(word);
    const TempDir dir;
    // A control file in a subfolder tells the candidate places apart: the scene belongs in runs,
    // not where the program starts.
    std::filesystem::create_directory(dir.path() / "runs");
    dir.write("runs/job1.inp", support::ControlFile{.configs = "3", .threshold = "0.05", .povray = word}.text());
    dir.write("positions.dat", "1 0 1\n2 0 1\n3 0 1\n4 0 1\n0 0 0\n");
    dir.write("distances.dat", "1 2 10.0 1.0\n2 3 12.0 1.0\n3 4 9.0 1.0\n1 4 11.0 1.0\n1 3 14.0 1.0\n");
    const RunResult run = run_binary(dir, {"runs/job1.inp"});
    EXPECT_EQ(run.status, 0) << run.stderr;
    EXPECT_EQ(dir.exists("runs/job1.pov"), written);
    EXPECT_FALSE(dir.exists("out.pov"));
    EXPECT_FALSE(dir.exists("job1.pov"));
    const std::string message = "  Writing POVRay Output to file  runs/job1.pov \n\n";
    // The sizes are compared first because with a shorter stderr the subtraction would wrap round
    // and compare would throw.
    const bool ends_with_message =
        run.stderr.size() >= message.size() && run.stderr.compare(run.stderr.size() - message.size(), message.size(), message) == 0;
    EXPECT_EQ(ends_with_message, written) << run.stderr;
    EXPECT_EQ(run.stderr.find("POVRay") != std::string::npos, written);
    if (written) {
      const auto lines = lines_of(dir.read("runs/job1.pov"));
      std::size_t blobs = 0;
      std::size_t spheres = 0;
      for (const auto& line : lines) {
        blobs += line == "blob  {";
        spheres += line.rfind("  sphere { <", 0) == 0;
      }
      // Four labels with three configurations each: 4 blobs and 4 x 3 = 12 spheres.
      EXPECT_EQ(blobs, 4u);
      EXPECT_EQ(spheres, 12u);
    }
  }
}

}  // namespace
}  // namespace quorlance::testing
