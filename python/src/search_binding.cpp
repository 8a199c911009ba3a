// The search (quorlance-search) on a job's inputs: its models as numpy
// arrays, what each stands for, and its files as the command writes them.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core.hpp"
#include "quorlance/search/search.hpp"

namespace quorlance::python {

namespace {

namespace qs = quorlance::search;
namespace fs = std::filesystem;

// Keeps the job, the options and the result of one run together, because the table, the header and
// both writers need more than one of them and they must belong to the same run.
struct Searched {
  JobInput input;
  // Copied from the Input; it decides whether write_outputs() may run, since that method takes its
  // file names from the job.
  bool from_control = false;
  qs::SearchOptions options;
  qs::SearchResult result;
};

// Checks the options, searches without the GIL, then turns the outcome into a return value or a
// Python exception. Failures inside the released block are only noted in cancelled and failure,
// since a Python exception may be set only once the GIL is held again.
Searched run_search(const Input& in, int starts, int beam, int dimensions, int threads, long long seed,
                    double time_limit, py::object progress, py::object messages) {
  qs::SearchOptions o;
  o.starts = starts;
  o.beam = beam;
  o.dimensions = dimensions;
  o.threads = threads;
  o.seed = seed;
  o.time_limit = time_limit;
  // An empty string means the options are acceptable. Checking here turns a bad value into a
  // ValueError before a Bridge exists or any work starts.
  if (const std::string problem = qs::check_options(o); !problem.empty()) throw py::value_error(problem);
  // The search below reads this s.input, not the caller's object, so the label count used later
  // for the shape of xyz is that of the job searched.
  Searched s{in.job, in.from_control, o, {}};
  Bridge bridge(std::move(messages), std::move(progress), 0);
  bool cancelled = false;
  std::optional<std::string> failure;
  {
    // Declared before the release, so it is destroyed after it: the GIL is back when the console
    // goes away.
    const Console console = bridge.console();
    // Lets other Python threads run during the search. Until the end of this block no Python
    // object may be touched without taking the GIL again.
    py::gil_scoped_release release;
    try {
      s.result = qs::run_search(s.input, o, console);
    } catch (const Cancelled&) {
      cancelled = true;
    } catch (const Error& e) {
      failure = e.what();
    }
  }
  // Comes before the two checks below, so an exception raised here wins over KeyboardInterrupt and
  // InputError.
  bridge.raise_pending();
  if (cancelled) {
    // Sets Python's error indicator, which error_already_set then picks up and carries through
    // pybind11. A cancelled search thus returns no partial result.
    PyErr_SetNone(PyExc_KeyboardInterrupt);
    throw py::error_already_set();
  }
  if (failure) raise_program_error("InputError", *failure);
  return s;
}

}  // namespace

// The numeric arguments have no defaults here, so a caller has to pass each one; only progress and
// messages may be left out.
void bind_search(py::module_& m) {
  m.def("search", &run_search, py::arg("input"), py::arg("starts"), py::arg("beam"), py::arg("dimensions"),
        py::arg("threads"), py::arg("seed"), py::arg("time_limit"), py::arg("progress") = py::none(),
        py::arg("messages") = py::none(), "Runs the search with the GIL released.");

  // No constructor is bound, so Python code gets an instance only from search(). The properties
  // taken from the models build a new object at each access, all in the order of result.models:
  // entry i of chi2 belongs to xyz[i].
  py::class_<Searched> cls(m, "SearchResult", R"doc(
The models of a search (quorlance-search), lowest chi2 first.

xyz is (models, labels, 3); chi2, method, start, n_starts and twin_of have
one entry per model; starts lists the start numbers each model stands for.
A twin (method "twin") is a model with labels of exactly three distances
turned to their second exact position; twin_of is the number (from 1) of the
model it was made from, 0 for the others.
)doc");
  // Makes the class show up as quorlance.SearchResult instead of under the extension module's own
  // name.
  cls.attr("__module__") = "quorlance";
  cls.def_property_readonly("xyz",
                            [](const Searched& s) {
                              const auto& models = s.result.models;
                              const int n = s.input.labels.n_labels;
                              // With no models the shape is (0, n, 3) and the loops below do
                              // nothing, so callers still get a three-dimensional array.
                              py::array_t<double> out({static_cast<py::ssize_t>(models.size()),
                                                       static_cast<py::ssize_t>(n), static_cast<py::ssize_t>(3)});
                              // Checks the number of dimensions once and then skips bounds checks,
                              // so the loop limits must stay equal to the shape above.
                              auto o = out.mutable_unchecked<3>();
                              for (std::size_t m = 0; m < models.size(); ++m) {
                                for (int l = 0; l < n; ++l) {
                                  for (int k = 0; k < 3; ++k) {
                                    // Each model stores its coordinates flat, three per label:
                                    // label 2, axis 1 is element 3 * 2 + 1 = 7.
                                    o(static_cast<py::ssize_t>(m), l, k) = models[m].xyz[static_cast<std::size_t>(3 * l + k)];
                                  }
                                }
                              }
                              return out;
                            })
      .def_property_readonly("chi2",
                             [](const Searched& s) {
                               std::vector<double> v;
                               for (const auto& m : s.result.models) v.push_back(m.chi2);
                               return array_of(v.data(), static_cast<int>(v.size()));
                             })
      .def_property_readonly("max_hard_deviation",
                             [](const Searched& s) {
                               std::vector<double> v;
                               for (const auto& m : s.result.models) v.push_back(m.max_hard_deviation);
                               return array_of(v.data(), static_cast<int>(v.size()));
                             })
      .def_property_readonly("method",
                             [](const Searched& s) {
                               std::vector<std::string> v;
                               for (const auto& m : s.result.models) v.emplace_back(qs::name(m.method));
                               return v;
                             })
      .def_property_readonly("start",
                             [](const Searched& s) {
                               std::vector<int> v;
                               for (const auto& m : s.result.models) v.push_back(m.start);
                               return array_of(v.data(), static_cast<int>(v.size()));
                             })
      .def_property_readonly("n_starts",
                             [](const Searched& s) {
                               std::vector<int> v;
                               // Equals the length of the same model's entry in starts.
                               for (const auto& m : s.result.models) v.push_back(static_cast<int>(m.starts.size()));
                               return array_of(v.data(), static_cast<int>(v.size()));
                             })
      .def_property_readonly("starts",
                             [](const Searched& s) {
                               // The inner lists can differ in length, so this stays a list of
                               // lists instead of a rectangular array.
                               std::vector<std::vector<int>> v;
                               for (const auto& m : s.result.models) v.push_back(m.starts);
                               return v;
                             })
      .def_property_readonly("twin_of",
                             [](const Searched& s) {
                               std::vector<int> v;
                               // Numbers count from 1, so the parent in Python is xyz[twin_of -
                               // 1]. Test for 0 first: 0 - 1 is -1, which Python would take as the
                               // last model.
                               for (const auto& m : s.result.models) v.push_back(m.twin_of);
                               return array_of(v.data(), static_cast<int>(v.size()));
                             })
      .def_property_readonly("label_numbers",
                             [](const Searched& s) { return array_of(s.input.labels.label_id.data(), s.input.labels.n_labels); })
      .def_property_readonly("n_models", [](const Searched& s) { return static_cast<int>(s.result.models.size()); })
      .def_property_readonly("planned", [](const Searched& s) { return static_cast<int>(s.result.starts.size()); })
      .def_property_readonly("finished", [](const Searched& s) { return s.result.finished; })
      .def_property_readonly("time_limit_reached", [](const Searched& s) { return s.result.time_limit_reached; })
      .def_property_readonly("beam_possible", [](const Searched& s) { return s.result.beam_possible; })
      .def_property_readonly("seed", [](const Searched& s) { return s.options.seed; })
      .def("table", [](const Searched& s) { return qs::search_table(s.input, s.result); },
           "The text of OUT_search.tsv.")
      .def("header", [](const Searched& s, bool mirror) { return qs::search_header(s.result, s.options, mirror); },
           py::arg("mirror") = false, "The REMARK 250 lines of the PDB files.")
      .def(
          "write_outputs",
          [](const Searched& s, py::object messages) {
            // Refused before any path is made or file touched.
            if (!s.from_control) throw py::value_error("write_outputs() needs a job read from a control file; use write()");
            const qs::SearchPaths paths = qs::search_paths(s.input, s.options.seed);
            write_released(std::move(messages), [&](const Console& console) {
              // Runs ahead of the writer in the same call, so an exception from the check means
              // nothing has been written. The lambda uses C++ data only, no Python objects.
              qs::check_search_outputs(s.input, paths);
              qs::write_search_outputs(s.input, s.options, s.result, paths, console);
            });
            py::list written;
            // Lists the paths in the order PDB, mirror, table. An empty path stands for a file
            // that was not asked for and is left out. The Python list is filled only after
            // write_released has returned.
            for (const std::string* p : {&paths.pdb, &paths.mirror, &paths.tsv}) {
              if (!p->empty()) written.append(*p);
            }
            return written;
          },
          py::arg("messages") = py::none(),
          "Writes OUT_search.pdb, its mirror file (when the control file asks for one) and OUT_search.tsv, named as "
          "quorlance-search names them; returns their paths.")
      .def(
          "write",
          [](const Searched& s, const fs::path& pdb, py::object messages) {
            // Only pdb and tsv are filled in; mirror keeps its default. No name comes from the
            // job, so this works without a control file.
            qs::SearchPaths paths;
            paths.pdb = pdb.string();
            std::string base = paths.pdb;
            // Only an exact lower-case ending is cut, and only when something precedes it: run.pdb
            // gives run.tsv, run.PDB gives run.PDB.tsv, and a bare .pdb gives .pdb.tsv.
            if (base.size() > 4 && base.compare(base.size() - 4, 4, ".pdb") == 0) base.resize(base.size() - 4);
            paths.tsv = base + ".tsv";
            write_released(std::move(messages), [&](const Console& console) {
              qs::write_search_outputs(s.input, s.options, s.result, paths, console);
            });
            return paths.tsv;
          },
          py::arg("pdb"), py::arg("messages") = py::none(),
          "Writes the models to the PDB file `pdb` and their table beside it (.pdb replaced by .tsv); returns the "
          "table's path.")
      .def("__repr__", [](const Searched& s) {
        // The sizes are cast because %d takes an int while size() returns a wider unsigned type.
        return quorlance::format_text("<quorlance.SearchResult: %d models x %d labels, %d of %d starts, seed %lld>",
                                      static_cast<int>(s.result.models.size()), s.input.labels.n_labels,
                                      s.result.finished, static_cast<int>(s.result.starts.size()), s.options.seed);
      });
}

}  // namespace quorlance::python
