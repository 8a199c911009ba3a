// The compiled part of the Python module: jobs from control files or
// arrays, runs with the GIL released, and the ensemble tables as numpy
// views. The Python package (quorlance/__init__.py) puts the friendly
// argument handling and the report's tables on top.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core.hpp"
#include "quorlance/quorlance.hpp"

namespace py = pybind11;
namespace fs = std::filesystem;

namespace quorlance::python {

#ifdef QUORLANCE_WITH_REPORT
// Under the same switches as the calls at the end of the module, so a build without these parts
// does not look for their definitions.
void bind_report(py::module_& m);
void bind_ihm(py::module_& m);
#endif
#ifdef QUORLANCE_WITH_SEARCH
void bind_search(py::module_& m);
#endif
void bind_av(py::module_& m);

namespace {

using Ints = py::array_t<std::int64_t, py::array::c_style | py::array::forcecast>;
using Doubles = py::array_t<double, py::array::c_style | py::array::forcecast>;

// The warnings in a console text, one per message: "WARNING:" lines, and
// the reader's complaints (a line "Fatal error: ..." and the line after it)
// after which the run goes on.
std::vector<std::string> warnings_in(const std::string& text) {
  // The first loop cuts the text into trimmed lines, the second picks out the messages. Two passes
  // are used because a "Fatal error:" line is joined with the line after it.
  std::vector<std::string> lines;
  std::size_t at = 0;
  // With <= a text that is empty or ends in a newline yields a last empty line, which matches
  // neither prefix below. When no newline is left, end is the text's size, so at moves one past it
  // and the loop ends.
  while (at <= text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(trimmed(std::string_view(text).substr(at, end - at)));
    at = end + 1;
  }
  std::vector<std::string> found;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].starts_with("WARNING:")) found.push_back(lines[i]);
    if (lines[i].starts_with("Fatal error:")) {
      found.push_back(i + 1 < lines.size() ? lines[i] + " " + lines[i + 1] : lines[i]);
      // Steps over the joined line, so that one starting with "WARNING:" is not reported twice.
      ++i;
    }
  }
  return found;
}

// ---------------------------------------------------------------------------
// Numbers as the readers take them

// The float a reader makes of the text of v: v's shortest decimal form,
// rounded once to single precision. A distance typed as 36.6 in Python thus
// becomes the same float as "36.6" in a file (rounding the double instead
// could land one step away).
float as_read(double v) {
  // Infinities and NaN skip the decimal text and stay what they are.
  if (!std::isfinite(v)) return static_cast<float>(v);
  char text[64];
  // 64 characters are ample: the longest shortest form of a double, such as
  // -1.7976931348623157e+308, has 24.
  const auto end = std::to_chars(text, text + sizeof text, v).ptr;
  float f = 0.0f;
  const auto [ptr, ec] = std::from_chars(text, end, f);
  if (ec == std::errc::result_out_of_range) return static_cast<float>(v);  // the reader saturates the same way
  return f;
}

// The shortest decimal of a stored float, as a double: 36.6f reads back as
// 36.6, and as_read() gives the same float again.
double as_decimal(float f) {
  if (!std::isfinite(f)) return f;
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, f).ptr;
  // Simply widening 36.6f would give about 36.5999985, not the number that was typed.
  double v = 0.0;
  std::from_chars(text, end, v);
  return v;
}

// ---------------------------------------------------------------------------
// Jobs from arrays, checked as the readers check the files

// Values outside the int range or the count the program would hold are
// cut off by the caller's checks, not wrapped.
int clamped_count(long long v) {
  // A plain cast would wrap 4294967297 to 1, a count that looks valid; clamped, it reaches the
  // checks as 2147483647.
  return static_cast<int>(std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The same cut-off for array elements: a flag or label number of 4294967297 becomes 2147483647,
// not 1, which could pass for a real one.
int saturated_int(std::int64_t v) {
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

// The label table, checked label by label in the positions reader's order
// and with its checks. A number is a label here, never the end of a list,
// so 0 is refused too, and so is a number an int cannot hold.
LabelTable labels_from_arrays(const Ints& numbers, const Ints& known, const Ints& fit, const Doubles& xyz,
                              const Console& console) {
  const auto n = numbers.shape(0);
  const auto num = numbers.unchecked<1>();
  const auto kn = known.unchecked<1>();
  const auto ft = fit.unchecked<1>();
  const auto c = xyz.unchecked<2>();
  LabelTable t;
  for (py::ssize_t i = 0; i < n; ++i) {
    const std::int64_t number = num(i);
    if (number <= 0) fail("\n\nERROR:  Position labels must be positive integer.\n\n");
    if (number > std::numeric_limits<int>::max()) {
      fail("\n\nERROR:  Label number %lld is larger than %d.\n\n", static_cast<long long>(number),
           std::numeric_limits<int>::max());
    }
    const int id = static_cast<int>(number);
    check_label_entry(id, saturated_int(kn(i)), saturated_int(ft(i)));
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    // Coordinates are read only for a known label. For any other the xyz row may hold anything,
    // NaN included, and the table stores zeros.
    if (kn(i) == 1) {
      const char* axis[3] = {"x", "y", "z"};
      float* v[3] = {&x, &y, &z};
      for (int k = 0; k < 3; ++k) {
        *v[k] = as_read(c(i, k));
        check_coordinate(*v[k], axis[k], id);
      }
    }
    // Must come before the writes below, which use n_labels as their index.
    check_label_room(t.n_labels);
    t.label_id[t.n_labels] = id;
    t.label_known[t.n_labels] = static_cast<int>(kn(i));
    t.label_fit[t.n_labels] = static_cast<int>(ft(i));
    t.known_x[t.n_labels] = x;
    t.known_y[t.n_labels] = y;
    t.known_z[t.n_labels] = z;
    ++t.n_labels;
  }
  check_label_table(t, console);
  return t;
}

// The distance table, checked as the distance reader checks it.
DistanceTable pairs_from_arrays(const LabelTable& labels, const Ints& a, const Ints& b, const Doubles& distance,
                                const Doubles& sigma) {
  const auto n = a.shape(0);
  const auto pa = a.unchecked<1>();
  const auto pb = b.unchecked<1>();
  const auto pd = distance.unchecked<1>();
  const auto ps = sigma.unchecked<1>();
  DistanceTable t;
  for (py::ssize_t p = 0; p < n; ++p) {
    // Checked before each row is stored, as n_pairs is the index of the next free slot.
    check_pair_room(t.n_pairs);
    t.pair_label_a[t.n_pairs] = saturated_int(pa(p));
    t.pair_label_b[t.n_pairs] = saturated_int(pb(p));
    t.pair_distance[t.n_pairs] = as_read(pd(p));
    t.pair_error[t.n_pairs] = as_read(ps(p));
    ++t.n_pairs;
  }
  // Runs once on the full table and takes the labels too, which is why make_input builds them
  // first.
  check_pair_table(t, labels);
  return t;
}

// ---------------------------------------------------------------------------
// A job's tables as numpy columns

py::dict label_columns(const Input& in) {
  // Builds new arrays from the first n_labels entries; changing them in Python leaves the job as
  // it was.
  const LabelTable& t = in.job.labels;
  const int n = t.n_labels;
  py::array_t<bool> known(n);
  py::array_t<bool> fit(n);
  py::array_t<double> x(n);
  py::array_t<double> y(n);
  py::array_t<double> z(n);
  auto k = known.mutable_unchecked<1>();
  auto f = fit.mutable_unchecked<1>();
  auto px = x.mutable_unchecked<1>();
  auto py_ = y.mutable_unchecked<1>();
  auto pz = z.mutable_unchecked<1>();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (int i = 0; i < n; ++i) {
    k(i) = t.label_known[i] == 1;
    f(i) = t.label_fit[i] == 1;
    // A label that is not known gives NaN, since a stored 0 would look like a real position. Known
    // ones come back in short decimal form, 36.6 and not 36.5999985.
    px(i) = k(i) ? as_decimal(t.known_x[i]) : nan;
    py_(i) = k(i) ? as_decimal(t.known_y[i]) : nan;
    pz(i) = k(i) ? as_decimal(t.known_z[i]) : nan;
  }
  py::dict d;
  d["number"] = array_of(t.label_id.data(), n);
  d["known"] = known;
  d["fit"] = fit;
  d["x"] = x;
  d["y"] = y;
  d["z"] = z;
  return d;
}

py::dict pair_columns(const Input& in) {
  const DistanceTable& t = in.job.distances;
  const int n = t.n_pairs;
  py::array_t<double> distance(n);
  py::array_t<double> sigma(n);
  py::array_t<bool> appended(n);
  auto d = distance.mutable_unchecked<1>();
  auto s = sigma.mutable_unchecked<1>();
  auto ap = appended.mutable_unchecked<1>();
  for (int p = 0; p < n; ++p) {
    d(p) = as_decimal(t.pair_distance[p]);
    s(p) = as_decimal(t.pair_error[p]);
    // The job's own pairs come first and the added ones after them: with file_pairs 10 and n_pairs
    // 12, rows 10 and 11 are marked.
    ap(p) = p >= in.job.file_pairs;
  }
  py::dict out;
  out["a"] = array_of(t.pair_label_a.data(), n);
  out["b"] = array_of(t.pair_label_b.data(), n);
  out["distance"] = distance;
  out["sigma"] = sigma;
  out["appended"] = appended;
  return out;
}

py::dict parameter_values(const Input& in) {
  const Parameters& p = in.job.params;
  py::dict d;
  d["n_configs"] = p.n_configs;
  d["threshold"] = p.grad_threshold;
  d["fluctuation"] = p.fluctuation_on();
  d["diffusion_steps"] = p.n_diffusion_steps;
  d["mirror"] = p.mirror_on();
  d["scene"] = p.povray_on();
  // A job made from arrays has no files behind it, so these keys are left out, not set to empty
  // strings.
  if (in.from_control) {
    d["control_path"] = in.job.control_path;
    d["positions_path"] = p.positions_path;
    d["distances_path"] = p.distances_path;
    d["output_path"] = p.output_path;
  }
  return d;
}

// Reads the job with the GIL released while the bridge collects the console text and passes it on
// to messages. A library error becomes InputError once the GIL is back.
Input read_control(const fs::path& path, py::object messages) {
  Bridge bridge(std::move(messages), py::none(), 0);
  Input in;
  in.from_control = true;
  std::optional<std::string> failure;
  {
    // Its callbacks hold a pointer to the bridge, so the console must not outlive it; here it ends
    // with the block.
    const Console console = bridge.console();
    py::gil_scoped_release release;
    try {
      in.job = read_job(path.string(), console);
      // As the program says them, once every check has passed.
      for (const InputWarning& w : run_warnings(in.job)) {
        console.write("\n");
        console.write(warning_line(w));
      }
    } catch (const Error& e) {
      failure = e.what();
    }
  }
  // An exception left by the messages callback or a signal handler goes first, ahead of the job's
  // own failure. Without one this call does nothing.
  bridge.raise_pending();
  if (failure) raise_program_error("InputError", *failure);
  in.warnings = warnings_in(bridge.text());
  for (const InputWarning& w : run_warnings(in.job)) in.warnings.push_back(trimmed(warning_line(w)));
  return in;
}

// Builds a job from columns in a set order: shapes, seed, parameters, labels, pairs, then the
// added pairs. The first check to fail ends the work, so of several bad inputs only the earliest
// is reported. Wrong shapes raise a plain ValueError, refused values InputError.
Input make_input(const Ints& numbers, const Ints& known, const Ints& fit, const Doubles& xyz, const Ints& a,
                 const Ints& b, const Doubles& distance, const Doubles& sigma, long long n_configs, double threshold,
                 bool fluctuation, long long diffusion_steps, bool mirror, bool scene, long long seed,
                 py::object messages) {
  // The loops that fill the tables read without bounds checks, so this test is what keeps them
  // inside the arrays. Each ndim is tested before the shape that relies on it: a 1-D xyz is
  // refused before its second dimension is asked for.
  if (numbers.ndim() != 1 || known.ndim() != 1 || fit.ndim() != 1 || known.shape(0) != numbers.shape(0) ||
      fit.shape(0) != numbers.shape(0) || xyz.ndim() != 2 || xyz.shape(0) != numbers.shape(0) || xyz.shape(1) != 3) {
    throw py::value_error("labels: number, known and fit need one value per label and xyz one row of three");
  }
  if (a.ndim() != 1 || b.ndim() != 1 || distance.ndim() != 1 || sigma.ndim() != 1 || b.shape(0) != a.shape(0) ||
      distance.shape(0) != a.shape(0) || sigma.shape(0) != a.shape(0)) {
    throw py::value_error("pairs: a, b, distance and sigma need one value per pair");
  }
  Bridge bridge(std::move(messages), py::none(), 0);
  Input in;
  std::optional<std::string> failure;
  {
    const Console console = bridge.console();
    // The arrays are read with the GIL held: they are Python objects.
    try {
      // The seed is only checked here, not stored: run gets its own and checks it again.
      check_seeds(seed, 1);
      Parameters& p = in.job.params;
      p.n_configs = clamped_count(n_configs);
      p.grad_threshold = threshold;
      p.do_fluctuation = fluctuation ? Switch::on : Switch::off;
      p.n_diffusion_steps = clamped_count(diffusion_steps);
      p.do_mirror = mirror ? Switch::on : Switch::off;
      p.do_povray = scene ? Switch::on : Switch::off;
      check_config_count(p.n_configs);
      check_threshold(p.grad_threshold);
      // Takes the fluctuation switch as well as the step count, so both must be set before this
      // call.
      check_diffusion_steps(p.do_fluctuation, p.n_diffusion_steps);
      in.job.labels = labels_from_arrays(numbers, known, fit, xyz, console);
      in.job.distances = pairs_from_arrays(in.job.labels, a, b, distance, sigma);
      // Must be taken before add_known_distances: pairs beyond this count are reported as
      // appended.
      in.job.file_pairs = in.job.distances.n_pairs;
      add_known_distances(in.job.labels, in.job.distances);
    } catch (const Error& e) {
      failure = e.what();
    }
  }
  bridge.raise_pending();
  if (failure) raise_program_error("InputError", *failure);
  in.warnings = warnings_in(bridge.text());
  return in;
}

// ---------------------------------------------------------------------------
// Runs and their tables

Result run(const Input& in, long long seed, py::object progress, py::object messages, py::object owner,
           std::optional<bool> stream_thread) {
  {
    std::optional<std::string> failure;
    try {
      // Comes before the Job is built, where the seed is cast to int.
      check_seeds(seed, 1);
    } catch (const Error& e) {
      failure = e.what();
    }
    if (failure) raise_program_error("InputError", *failure);
  }
  RunOptions options;
  // None from Python leaves the library's default in options; only True or False overrides it.
  if (stream_thread) options.stream_thread = *stream_thread ? StreamThread::on : StreamThread::off;
  // On the heap because the numpy views point into its tables: the Result may be moved, but the
  // Job stays at its address.
  auto job = std::make_unique<Job>(in.job, static_cast<int>(seed), options);
  // The bridge needs n_configs to name the progress stage: with 100 configurations, its first 100
  // reports are called "configurations" and later ones "fluctuation".
  Bridge bridge(std::move(messages), std::move(progress), in.job.params.n_configs);
  bool cancelled = false;
  std::optional<std::string> failure;
  {
    const Console console = bridge.console();
    py::gil_scoped_release release;
    try {
      // The console's callbacks lead back into the bridge, which takes the GIL just for as long as
      // it deals with Python.
      job->compute(console);
    } catch (const Cancelled&) {
      cancelled = true;
    } catch (const Error& e) {
      failure = e.what();
    }
  }
  // The cause of a cancelled run, an exception from a callback or from Ctrl-C, waits in the
  // bridge. Raising it here, before the flags below are looked at, shows the caller that cause.
  bridge.raise_pending();
  if (cancelled) {
    // Only a pending Python error cancels, so this is not reached.
    PyErr_SetNone(PyExc_KeyboardInterrupt);
    throw py::error_already_set();
  }
  if (failure) raise_program_error("InputError", *failure);
  return Result(std::move(job), in.from_control, warnings_in(bridge.text()), std::move(owner));
}

// One [label][configuration] table as a models x labels view that keeps
// its ensemble alive; read-only, since the writers read the same tables.
py::array table_view(const py::object& owner, const EnsembleTable& table, int n_models, int n_labels) {
  const std::vector<py::ssize_t> shape{n_models, n_labels};
  // The table lies label by label with config_slots places each, so the next model is one double
  // away and the next label a whole row: element (m, l) is at l * config_slots + m.
  const std::vector<py::ssize_t> strides{static_cast<py::ssize_t>(sizeof(double)),
                                         static_cast<py::ssize_t>(config_slots * sizeof(double))};
  // Giving owner as the base makes numpy use the table in place and hold a reference to the
  // ensemble; without a base the data would be copied.
  py::array view(py::dtype::of<double>(), shape, strides, table.data(), owner);
  // pybind11 marks such a view writeable unless told otherwise.
  view.attr("flags").attr("writeable") = false;
  return view;
}

// Turns three label-by-model tables into one model-by-label array. The result is a copy, so unlike
// the views it may be changed.
py::array_t<double> stacked_xyz(const Result& r) {
  const int n_models = r.n_models();
  const int n_labels = r.n_labels();
  py::array_t<double> out({n_models, n_labels, 3});
  auto o = out.mutable_unchecked<3>();
  const Ensemble& e = r.job().ensemble();
  // Labels go in the outer loop because the models of one label lie side by side in the tables.
  for (int l = 0; l < n_labels; ++l) {
    const double* x = e.ens_x[l];
    const double* y = e.ens_y[l];
    const double* z = e.ens_z[l];
    for (int m = 0; m < n_models; ++m) {
      o(m, l, 0) = x[m];
      o(m, l, 1) = y[m];
      o(m, l, 2) = z[m];
    }
  }
  return out;
}

// An exception class of the package, named as the package exports it.
void add_exception(py::module_& m, const char* name, PyObject* base, const char* doc) {
  // The dotted name sets the module shown in tracebacks, quorlance, though the class itself is
  // stored in _core.
  const std::string full = std::string("quorlance.") + name;
  // The call returns a new reference, which steal takes over without counting it again; null means
  // Python already has an error set.
  auto cls = py::reinterpret_steal<py::object>(PyErr_NewExceptionWithDoc(full.c_str(), doc, base, nullptr));
  if (!cls) throw py::error_already_set();
  // A default on the class, so the attribute also exists on instances raised from Python code;
  // raise_program_error sets the full text on its own instance.
  cls.attr("program_text") = "";
  m.attr(name) = cls;
}

}  // namespace

}  // namespace quorlance::python

// The name must stay _core: raise_program_error imports quorlance._core and looks the exception
// classes up there.
PYBIND11_MODULE(_core, m) {
  using namespace quorlance::python;
  using quorlance::Job;
  m.doc() = "The compiled core of quorlance: jobs, runs and the ensemble tables.";
  m.attr("__version__") = quorlance::version;
  m.attr("max_labels") = quorlance::max_labels;
  m.attr("max_configs") = quorlance::max_configs;
  m.attr("max_pairs") = quorlance::max_pairs;
  m.attr("max_diffusion_steps") = quorlance::max_diffusion_steps;
  m.attr("default_seed") = quorlance::default_seed;

  add_exception(m, "InputError", PyExc_ValueError,
                "An input the program would refuse. str() is the program's message; program_text is the whole "
                "text the program prints for it, blank lines included.");
  // Lets Python code ask whether this build has the report part; bind_report and bind_ihm are
  // called under the same switch.
  m.attr("has_report") = py::bool_(
#ifdef QUORLANCE_WITH_REPORT
      true
#else
      false
#endif
  );
  add_exception(m, "OutputError", PyExc_OSError,
                "A file that could not be written. str() is the program's message; program_text its whole text.");

  py::class_<Input>(m, "Input", "A job's checked inputs (see quorlance.Job).")
      .def_property_readonly("labels", &label_columns)
      .def_property_readonly("pairs", &pair_columns)
      .def_property_readonly("parameters", &parameter_values)
      .def_property_readonly("warnings", [](const Input& in) { return in.warnings; })
      .def_property_readonly("n_labels", [](const Input& in) { return in.job.labels.n_labels; })
      .def_property_readonly("n_pairs", [](const Input& in) { return in.job.distances.n_pairs; })
      .def_property_readonly("n_appended", [](const Input& in) { return in.job.distances.n_pairs - in.job.file_pairs; })
      .def_property_readonly("from_control", [](const Input& in) { return in.from_control; })
      .def(
          "output_paths",
          [](const Input& in, long long seed) {
            const quorlance::Parameters& p = in.job.params;
            const auto paths = quorlance::output_paths(in.job.control_path, p.output_path, p.mirror_on(),
                                                       p.povray_on(), static_cast<int>(seed));
            py::dict d;
            d["pdb"] = paths.pdb;
            // An empty path means that the file is not asked for, which Python sees as None. The
            // conversion to object gives both branches a common type.
            d["mirror"] = paths.mirror.empty() ? py::object(py::none()) : py::str(paths.mirror);
            d["scene"] = paths.scene.empty() ? py::object(py::none()) : py::str(paths.scene);
            return d;
          },
          py::arg("seed"));

  m.def("read_control", &read_control, py::arg("path"), py::arg("messages") = py::none(),
        "Reads a control file and the files it names, as the program does.");
  m.def("make_input", &make_input, py::arg("numbers"), py::arg("known"), py::arg("fit"), py::arg("xyz"),
        py::arg("a"), py::arg("b"), py::arg("distance"), py::arg("sigma"), py::arg("n_configs"),
        py::arg("threshold"), py::arg("fluctuation"), py::arg("diffusion_steps"), py::arg("mirror"),
        py::arg("scene"), py::arg("seed"), py::arg("messages") = py::none(),
        "Checks label and pair columns as the readers check the files and appends the known-label pairs.");
  // owner is only kept by the Result and handed back as the ensemble's job property; the run
  // itself does not use it.
  m.def("run", &run, py::arg("input"), py::arg("seed"), py::arg("progress") = py::none(),
        py::arg("messages") = py::none(), py::arg("owner") = py::none(), py::arg("stream_thread") = py::none(),
        "Runs a job with the GIL released.");

  py::class_<Result> ensemble(m, "Ensemble", R"doc(
The models of one run, aligned as the program aligns them.

Arrays are indexed [model, label]. x, y, z and energy are read-only views of
the run's tables (no copy; they keep the ensemble alive); xyz stacks them into
one new (models, labels, 3) array. energy is the PDB file's B column: the
label's restraint energy in that model.
)doc");
  ensemble.attr("__module__") = "quorlance";
  ensemble
      .def_property_readonly(
          "x",
          [](const py::object& self) {
            // Takes self as a Python object, not as a Result, because table_view needs it as the
            // owner the array keeps alive; y, z and energy do the same.
            const Result& r = self.cast<const Result&>();
            return table_view(self, r.job().ensemble().ens_x, r.n_models(), r.n_labels());
          },
          "x coordinates (models, labels), a read-only view.")
      .def_property_readonly(
          "y",
          [](const py::object& self) {
            const Result& r = self.cast<const Result&>();
            return table_view(self, r.job().ensemble().ens_y, r.n_models(), r.n_labels());
          },
          "y coordinates (models, labels), a read-only view.")
      .def_property_readonly(
          "z",
          [](const py::object& self) {
            const Result& r = self.cast<const Result&>();
            return table_view(self, r.job().ensemble().ens_z, r.n_models(), r.n_labels());
          },
          "z coordinates (models, labels), a read-only view.")
      .def_property_readonly(
          "energy",
          [](const py::object& self) {
            const Result& r = self.cast<const Result&>();
            return table_view(self, r.job().ensemble().ens_energy, r.n_models(), r.n_labels());
          },
          "Per-label energies (models, labels), the PDB file's B column; a read-only view.")
      .def_property_readonly("xyz", &stacked_xyz, "Coordinates (models, labels, 3), float64: a new array.")
      .def_property_readonly(
          "label_numbers",
          [](const Result& r) { return array_of(r.job().input().labels.label_id.data(), r.n_labels()); },
          "The label numbers, in table order.")
      .def_property_readonly("n_models", &Result::n_models, "The number of models.")
      .def_property_readonly("n_labels", &Result::n_labels, "The number of labels.")
      .def_property_readonly("seed", [](const Result& r) { return r.job().seed(); }, "The seed of the run.")
      .def_property_readonly("warnings", &Result::warnings, "The run's warnings, one string each.")
      .def("__repr__",
           [](const Result& r) {
             return quorlance::format_text("<quorlance.Ensemble: %d models x %d labels, seed %d>", r.n_models(),
                                           r.n_labels(), r.job().seed());
           })
      .def_property_readonly("job", &Result::owner, "The job this ensemble was made from.")
      .def(
          "write_pdb",
          [](const Result& r, const fs::path& path, bool mirror, py::object messages) {
            // Result::write releases the GIL around this lambda, so it may use C++ values only.
            r.write(std::move(messages), [&](const quorlance::Console& console) {
              const Job& job = r.job();
              // Both kinds of file come from the same stored models: only the announcement and the
              // sign factor differ, and the ensemble is left as it is.
              quorlance::write_model_file(path.string(),
                                          mirror ? quorlance::mirror_announcement : quorlance::models_announcement,
                                          mirror ? -1.0 : 1.0, r.n_models(), job.input().labels, job.ensemble(),
                                          console);
            });
          },
          py::arg("path"), py::arg("mirror") = false, py::arg("messages") = py::none(),
          "Writes the models as the program's PDB file; mirror=True writes the mirror file (x negated).")
      .def(
          "write_scene",
          [](const Result& r, const fs::path& path, py::object messages) {
            r.write(std::move(messages), [&](const quorlance::Console& console) {
              quorlance::write_povray(path.string(), r.n_models(), r.job().input().labels, r.job().ensemble(),
                                      console);
            });
          },
          py::arg("path"), py::arg("messages") = py::none(), "Writes the program's POV-Ray scene.")
      .def(
          "write_outputs",
          [](const Result& r, py::object messages) {
            // A job from arrays has no control file to name its outputs, so it is refused before
            // anything is written.
            if (!r.from_control()) {
              throw py::value_error("write_outputs() needs a job read from a control file; use write_pdb()");
            }
            r.write(std::move(messages), [&](const quorlance::Console& console) { r.job().write_outputs(console); });
            const auto paths = r.job().output_paths();
            py::list written;
            for (const std::string* path : {&paths.pdb, &paths.mirror, &paths.scene}) {
              // An empty path stands for a file the job does not ask for, so the list names one to
              // three files.
              if (!path->empty()) written.append(*path);
            }
            return written;
          },
          py::arg("messages") = py::none(), "Writes the files the control file asks for, named as the program names them; returns their paths.");
#ifdef QUORLANCE_WITH_REPORT
  bind_report(m);
  bind_ihm(m);
#endif
#ifdef QUORLANCE_WITH_SEARCH
  bind_search(m);
#endif
#ifdef QUORLANCE_WITH_AV
  bind_av(m);
#endif
}
