/*
 * Writes the ensemble as PDB text, one MODEL block per configuration with one ATOM record per
 * label inside it. The shorter overload passes an empty header to the longer one, which opens the
 * output, announces it, writes header and records, and closes. A failed open and a failed close
 * give the same message.
 */
#include "quorlance/output/model_writer.hpp"

#include "quorlance/core/error.hpp"
#include "quorlance/output/text_writer.hpp"

namespace quorlance {

namespace {

// Atom records in fixed PDB columns:
// "ATOM  %5i  %-4s%-4s%5i    %8.3f%8.3f%8.3f %5.2f %5.2f   %4s\n"
void write_ensemble(TextWriter& out, double x_sign, int n_configs, const LabelTable& labels,
                    const Ensemble& ensemble) {
  for (int r = 0; r < n_configs; ++r) {
    out.text("MODEL     ");
    out.integer(r + 1, 4);
    out.text("\n");
    for (int i = 0; i < labels.n_labels; ++i) {
      out.text("ATOM  ");
      out.integer(i + 1, 5);
      out.text("  C   LYS ");
      out.integer(labels.label_id[i], 5);
      out.text("    ");
      // Only x takes the sign: with x_sign -1 the point (1, 2, 3) is written as (-1, 2, 3), its
      // mirror image in the plane x = 0.
      out.fixed(x_sign * ensemble.ens_x[i][r], 3, 8);
      out.fixed(ensemble.ens_y[i][r], 3, 8);
      out.fixed(ensemble.ens_z[i][r], 3, 8);
      out.text("  1.00 ");
      // The energy sits in the temperature factor field, so viewers that colour by that factor
      // show it.
      out.fixed(ensemble.ens_energy[i][r], 2, 5);
      out.text("      A\n");
    }
    out.text("ENDMDL\n");
  }
  out.text("END\n");
}

}  // namespace

void write_model_file(const std::string& path, const char* announcement, double x_sign, int n_configs,
                      const LabelTable& labels, const Ensemble& ensemble, const Console& console,
                      TempFileWatch* watch) {
  write_model_file(path, announcement, x_sign, n_configs, labels, ensemble, console, watch, {});
}

void write_model_file(const std::string& path, const char* announcement, double x_sign, int n_configs,
                      const LabelTable& labels, const Ensemble& ensemble, const Console& console,
                      TempFileWatch* watch, std::string_view header) {
  TextWriter out(path, watch);
  if (!out.is_open()) fail_fatal("\n\nERROR: Could not write to file %s\n", path.c_str());
  console.say(announcement, path.c_str());
  out.text(header);
  write_ensemble(out, x_sign, n_configs, labels, ensemble);
  if (!out.close()) fail_fatal("\n\nERROR: Could not write to file %s\n", path.c_str());
}

}  // namespace quorlance
