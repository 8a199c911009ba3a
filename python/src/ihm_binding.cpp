// Report.write_ihm: the deposition file of a report made in Python, the
// same bytes as quorlance-report --ihm writes for the same run.
#include <pybind11/pybind11.h>

#include <memory>
#include <optional>
#include <string>

#include "core.hpp"
#include "report/readers/fret_meta.hpp"
#include "report/writers/ihm_writer.hpp"
#include "report/writers/output_files.hpp"
#include "report_box.hpp"

namespace quorlance::python {

// Builds the file's text from the report, then writes it, in two steps under one released GIL. A
// failure in the first raises InputError, in the second OutputError.
void bind_ihm(py::module_& m) {
  m.def(
      "write_ihm",
      [](const ReportBox& b, const std::string& path, const std::string& fret_meta, bool all_models) {
        std::optional<std::string> input_failure, output_failure;
        std::string summary;
        {
          // The lambda's arguments are C++ values, so nothing until the end of this block needs
          // the GIL.
          py::gil_scoped_release release;
          rp::IhmFile file;
          try {
            std::unique_ptr<rp::FretMeta> meta;
            // Without a path meta stays null, and in.meta is null too.
            if (!fret_meta.empty()) meta = std::make_unique<rp::FretMeta>(rp::read_fret_meta(fret_meta));
            rp::IhmInput in;
            in.net = &b.net;
            in.report = &b.report;
            in.ensembles = &b.ensembles;
            in.run = &b.run;
            in.structure = b.structure.get();
            in.residues = b.residues;
            in.dyes = &b.dyes;
            in.meta = meta.get();
            in.all_models = all_models;
            file = rp::ihm_file(in);
            // Made before the write below, which moves the text out of file.
            summary = rp::ihm_summary(file, path);
          } catch (const std::exception& e) {
            input_failure = e.what();
          }
          // Nothing is written unless the whole text was built.
          if (!input_failure) {
            try {
              // Both calls share one try, so a refused path leaves the write undone.
              rp::check_outputs({path}, b.inputs);
              rp::write_files({{path, std::move(file.text)}});
            } catch (const std::exception& e) {
              output_failure = e.what();
            }
          }
        }
        // Raised out here because making a Python exception needs the GIL.
        if (input_failure) raise_program_error("InputError", *input_failure);
        if (output_failure) raise_program_error("OutputError", *output_failure);
        return summary;
      },
      py::arg("report"), py::arg("path"), py::arg("fret_meta") = "", py::arg("all_models") = false,
      "Writes the report's IHM mmCIF file; returns the summary's lines about it.");
}

}  // namespace quorlance::python
