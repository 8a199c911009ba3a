#include "output/povray_writer.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "driver/store.hpp"
#include "test_support.hpp"

namespace quorlance::testing {
namespace {

void install_tiny_ensemble() {
  reset_store();
  n_labels = 3;
  n_configs = 2;
  const double pos[2][3][3] = {
      {{1.5, -2.25, 0.0}, {12.5, -4.0, -0.0}, {-8.0, 6.25, 30.0}},
      {{-1.5, 0.25, 3.0}, {2.0, -3.0, -1.0}, {-0.5, 5.75, 28.0}},
  };
  for (int r = 0; r < 2; ++r) {
    for (int i = 0; i < 3; ++i) {
      ens_x[i][r] = pos[r][i][0];
      ens_y[i][r] = pos[r][i][1];
      ens_z[i][r] = pos[r][i][2];
    }
  }
}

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
  install_tiny_ensemble();
  pov_path = dir.file("run.pov");
  const RunResult run = run_step(write_povray);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.stderr, "  Writing POVRay Output to file  " + pov_path + " \n");
  EXPECT_EQ(dir.read("run.pov"), tiny_scene);
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(PovrayWriter, OneBlobPerLabelOneSpherePerConfigurationAndColours) {
  const TempDir dir;
  reset_store();
  n_labels = 9;
  n_configs = 4;
  for (int i = 0; i < n_labels; ++i) {
    for (int r = 0; r < n_configs; ++r) {
      ens_x[i][r] = i;
      ens_y[i][r] = r;
      ens_z[i][r] = -1.0;
    }
  }
  pov_path = dir.file("nine.pov");
  ASSERT_EQ(run_step(write_povray).status, 0);
  const char* colours[] = {"1.00, 0.00, 0.00", "0.00, 1.00, 0.00", "0.00, 0.00, 1.00",
                           "0.00, 0.70, 0.70", "0.70, 0.00, 0.70", "0.70, 0.70, 0.00",
                           "0.30, 0.90, 0.20", "0.50, 0.50, 0.50", "0.50, 0.50, 0.50"};
  const auto lines = lines_of(dir.read("nine.pov"));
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
  reset_store();
  n_labels = 3;
  label_color.fill({0.0f, 0.0f, 0.0f});
  init_colors();
  EXPECT_EQ(label_color[6], (Color{0.3f, 0.9f, 0.2f}));
  EXPECT_EQ(label_color[7], (Color{0.0f, 0.0f, 0.0f}));  // beyond the label count: untouched
  n_labels = 10;
  init_colors();
  EXPECT_EQ(label_color[7], (Color{0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(label_color[9], (Color{0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(label_color[3], (Color{0.0f, 0.7f, 0.7f}));
}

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
  for (const auto& [path, expected] : cases) {
    std::string buffer = path;
    pov_file_name(buffer);
    EXPECT_EQ(buffer, expected) << path;
  }
}

TEST(PovrayWriter, OpenFailureEndsTheRun) {
  const TempDir dir;
  install_tiny_ensemble();
  pov_path = dir.file("missing/run.pov");
  const RunResult run = run_step(write_povray);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.stderr, "\n\nERROR:  Could not write PovRay output to file " + pov_path + "\n");
}

TEST(PovrayWriter, WriteFailureEndsTheRun) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  install_tiny_ensemble();
  pov_path = "/dev/full";
  const RunResult run = run_step(write_povray);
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
    std::filesystem::create_directory(dir.path() / "runs");
    dir.write("runs/job1.inp", std::string("positions.dat ! positions\n"
                                           "distances.dat ! distances\n"
                                           "out           ! output\n"
                                           "3             ! configurations\n"
                                           "0.05          ! gradient threshold\n"
                                           "FALSE         ! fluctuation analysis\n"
                                           "100           ! diffusion steps\n"
                                           "FALSE         ! mirror\n") +
                                   word + "          ! scene\n");
    dir.write("positions.dat", "1 0 1\n2 0 1\n3 0 1\n4 0 1\n0 0 0\n");
    dir.write("distances.dat", "1 2 10.0 1.0\n2 3 12.0 1.0\n3 4 9.0 1.0\n1 4 11.0 1.0\n1 3 14.0 1.0\n");
    const RunResult run = run_binary(dir, {"runs/job1.inp"});
    EXPECT_EQ(run.status, 0) << run.stderr;
    EXPECT_EQ(dir.exists("runs/job1.pov"), written);
    EXPECT_FALSE(dir.exists("out.pov"));
    EXPECT_FALSE(dir.exists("job1.pov"));
    const std::string message = "  Writing POVRay Output to file  runs/job1.pov \n\n";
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
      EXPECT_EQ(blobs, 4u);
      EXPECT_EQ(spheres, 12u);
    }
  }
}

}  // namespace
}  // namespace quorlance::testing
