/*
 * Writes the ensemble as a POV-Ray scene, with one blob per label made of that label's positions
 * in the configurations. The mean of the positions is worked out first, because the camera and the
 * light are placed relative to it and come before the blobs in the file. Colours come from
 * init_colors by label index, and a failed open or close ends in scene_failure.
 */
#include "quorlance/output/povray_writer.hpp"

#include "quorlance/core/error.hpp"
#include "quorlance/output/text_writer.hpp"

namespace quorlance {

namespace {

void point(TextWriter& out, double x, double y, double z) {
  out.text("<");
  out.fixed(x, 6);
  out.text(",");
  out.fixed(y, 6);
  out.text(",");
  out.fixed(z, 6);
  out.text(">");
}

[[noreturn]] void scene_failure(const std::string& path) {
  fail("\n\nERROR:  Could not write PovRay output to file %s\n", path.c_str());
}

}  // namespace

// Grey goes in first and the fixed colours then replace it in entries 0 to 6, so labels from index
// 7 on stay grey. The seven entries are set even when n_labels is smaller, so the table must hold
// at least seven.
LabelColors init_colors(int n_labels) {
  LabelColors label_color{};
  for (int i = 0; i < n_labels; ++i) label_color[i] = {0.5f, 0.5f, 0.5f};
  label_color[0] = {1.0f, 0.0f, 0.0f};
  label_color[1] = {0.0f, 1.0f, 0.0f};
  label_color[2] = {0.0f, 0.0f, 1.0f};
  label_color[3] = {0.0f, 0.7f, 0.7f};
  label_color[4] = {0.7f, 0.0f, 0.7f};
  label_color[5] = {0.7f, 0.7f, 0.0f};
  label_color[6] = {0.3f, 0.9f, 0.2f};
  return label_color;
}

void write_povray(const std::string& path, int n_configs, const LabelTable& labels, const Ensemble& ensemble,
                  const Console& console, TempFileWatch* watch) {
  TextWriter out(path, watch);
  if (!out.is_open()) scene_failure(path);
  console.say("  Writing POVRay Output to file  %s \n", path.c_str());
  const int n_labels = labels.n_labels;
  const auto& ens_x = ensemble.ens_x;
  const auto& ens_y = ensemble.ens_y;
  const auto& ens_z = ensemble.ens_z;
  const LabelColors label_color = init_colors(n_labels);

  double sx = 0.0;
  double sy = 0.0;
  double sz = 0.0;
  for (int r = 0; r < n_configs; ++r) {
    // The coordinate arrays are indexed by label first, then by configuration. A different order
    // of summation could change the last bits of the means.
    for (int l = 0; l < n_labels; ++l) sx += ens_x[l][r];
    for (int l = 0; l < n_labels; ++l) sy += ens_y[l][r];
    for (int l = 0; l < n_labels; ++l) sz += ens_z[l][r];
  }
  const double count = static_cast<double>(n_configs * n_labels);
  const double mx = sx / count;
  const double my = sy / count;
  const double mz = sz / count;

  out.text("//************************************************************\n");
  out.text("//**  This POVRay input file was created by Quorlance v1.0  **\n");
  out.text("//************************************************************\n\n\n");
  out.text("camera {\n  location ");
  // The camera stands 70 units from the mean along z and looks back at it: for a mean of (1, 2, 3)
  // it is at (1, 2, 73), and the light below is at (1, 7, 73).
  point(out, mx, my, mz + 70.0);
  out.text("\n  up <0.0,1.0,0.0> \n");
  out.text("  right <1.0,0.0,0.0> \n");
  out.text("  look_at ");
  point(out, mx, my, mz);
  out.text("\n} \n");
  out.text("light_source { ");
  point(out, mx, my + 5.0, mz + 70.0);
  out.text(" rgb <1.0,1.0,1.0> }\n");
  out.text("background { \n  color rgb<1.00, 1.00, 1.00>\n} \n");
  out.text("\n#declare sphere_radius=3.0;\n\n");
  out.text("\n#declare blob_strength=1.0;\n\n");

  for (int i = 0; i < n_labels; ++i) {
    // A blob's surface lies where the summed density of its spheres equals the threshold, so
    // neighbouring spheres melt together. A lone sphere of radius 3 and strength 1 shows a radius
    // of about 1.42, where (1 - (r/3)^2)^2 falls to 0.6.
    out.text("blob  {\n  threshold 0.6\n");
    for (int r = 0; r < n_configs; ++r) {
      out.text("  sphere { ");
      point(out, ens_x[i][r], ens_y[i][r], ens_z[i][r]);
      out.text(",sphere_radius,blob_strength }\n");
    }
    out.text("  pigment { rgb <");
    out.fixed(label_color[i][0], 2, 1);
    out.text(", ");
    out.fixed(label_color[i][1], 2, 1);
    out.text(", ");
    out.fixed(label_color[i][2], 2, 1);
    out.text("> }\n");
    out.text("  finish { ambient 0.3  phong 0.62 } \n");
    out.text("}\n\n\n");
  }
  if (!out.close()) scene_failure(path);
}

}  // namespace quorlance
