#include "output/model_writer.hpp"

#include "driver/console.hpp"
#include "driver/driver.hpp"
#include "driver/store.hpp"
#include "input/control_file.hpp"
#include "output/text_writer.hpp"

namespace quorlance {

namespace {

// Atom records in fixed PDB columns:
// "ATOM  %5i  %-4s%-4s%5i    %8.3f%8.3f%8.3f %5.2f %5.2f   %4s\n"
void write_ensemble(TextWriter& out, double x_sign) {
  for (int r = 0; r < n_configs; ++r) {
    out.text("MODEL     ");
    out.integer(r + 1, 4);
    out.text("\n");
    for (int i = 0; i < n_labels; ++i) {
      out.text("ATOM  ");
      out.integer(i + 1, 5);
      out.text("  C   LYS ");
      out.integer(label_id[i], 5);
      out.text("    ");
      out.fixed(x_sign * ens_x[i][r], 3, 8);
      out.fixed(ens_y[i][r], 3, 8);
      out.fixed(ens_z[i][r], 3, 8);
      out.text("  1.00 ");
      out.fixed(ens_energy[i][r], 2, 5);
      out.text("      A\n");
    }
    out.text("ENDMDL\n");
  }
  out.text("END\n");
}

void write_model_file(const std::string& path, const char* announcement, double x_sign) {
  TextWriter out(path);
  if (!out.is_open()) {
    say("\n\nERROR: Could not write to file %s\n", path.c_str());
    fatal_error();
  }
  say(announcement, path.c_str());
  write_ensemble(out, x_sign);
  if (!out.close()) {
    say("\n\nERROR: Could not write to file %s\n", path.c_str());
    fatal_error();
  }
}

}  // namespace

void mirror_file_name(std::string& path) {
  if (ends_with_first(path, ".pdb")) path.resize(path.size() - 4);
  path += "_mirror.pdb";
}

void write_models() {
  write_model_file(output_path, "  Writing Output to  %s  .\n", 1.0);
  if (do_mirror != 0) {
    mirror_path = output_path;
    mirror_file_name(mirror_path);
    write_model_file(mirror_path, "  Writing Mirror Output to  %s  .\n", -1.0);
  }
}

}  // namespace quorlance
