// Accessible volumes from Python: one site's cloud as numpy arrays, and a
// job converted for its labels' dyes, as quorlance-av computes and writes
// them (the same rules, the same bytes).
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "av/job.hpp"
#include "av/parallel.hpp"
#include "av/site.hpp"
#include "av/sites_file.hpp"
#include "av/tables.hpp"
#include "core.hpp"
#include "structure/structure.hpp"

namespace quorlance::python {

namespace {

namespace av = quorlance::av;
namespace st = quorlance::structure;

// One site's volume, with what the arrays are of.
struct Cloud {
  av::SiteVolume volume;
  std::string structure;
};

// Copies the points into a new (n, 3) array, one row per point in the same order. The array owns
// its data, so Python may change it or keep it after the cloud is gone; no points give shape (0,
// 3).
py::array_t<double> xyz_array(const std::vector<av::Vec3>& points) {
  py::array_t<double> a({static_cast<py::ssize_t>(points.size()), py::ssize_t{3}});
  auto m = a.mutable_unchecked<2>();
  for (std::size_t i = 0; i < points.size(); ++i) {
    m(static_cast<py::ssize_t>(i), 0) = points[i].x;
    m(static_cast<py::ssize_t>(i), 1) = points[i].y;
    m(static_cast<py::ssize_t>(i), 2) = points[i].z;
  }
  return a;
}

py::array_t<double> vec_array(const av::Vec3& v) {
  py::array_t<double> a(3);
  auto m = a.mutable_unchecked<1>();
  m(0) = v.x;
  m(1) = v.y;
  m(2) = v.z;
  return a;
}

// The dye of `text`: a table name, or a dye field (dye=NAME, L=..,w=..,R=..).
av::Dye dye_of(const std::string& text, const std::string& who) {
  std::string field = text;
  // Without an equals sign the text is a bare name: Alexa488 becomes dye=Alexa488, while
  // L=20,w=2,R=3 already is a field and passes unchanged.
  if (text.find('=') == std::string::npos) field.insert(0, "dye=");
  return av::parse_dye(field, who);
}

av::GridOptions grid_of(double spacing, int stencil) {
  av::GridOptions g;
  g.spacing = spacing;
  g.stencil = stencil;
  return g;
}

// Runs `work` without the GIL; the AV tools' and the structure reader's
// errors become InputError with their message.
template <typename Work>
auto input_checked(Work&& work) -> decltype(work()) {
  // The message is copied out as a string because the Python exception can only be made once the
  // GIL is held again, after the block below.
  std::optional<std::string> failure;
  // Optional, so the result type needs no default constructor, and it stays empty when work
  // throws.
  std::optional<decltype(work())> out;
  {
    // From here to the end of the block work must not touch a Python object. An exception of a
    // type not caught below leaves the function, and the guard's destructor takes the GIL back on
    // the way.
    py::gil_scoped_release release;
    try {
      out.emplace(work());
    } catch (const av::AvError& e) {
      failure = e.what();
    } catch (const st::StructureError& e) {
      failure = e.what();
    } catch (const Error& e) {
      failure = e.what();
    }
  }
  if (failure) {
    // A lone site has no label: its messages start with the residue.
    const std::string nameless = "label : ";
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // site_cloud gives its row an empty label, so "label : residue 12" becomes "residue 12"; a
    // message with a real label stays whole.
    if (failure->rfind(nameless, 0) == 0) failure->erase(0, nameless.size());
    raise_program_error("InputError", *failure);
  }
  // Reached only when work returned, since a caught error has raised above, so out holds a value.
  return std::move(*out);
}

// Turns one residue into a SITES row, resolves it and computes its volume in one GIL-free step.
// Arguments refused before that raise a plain ValueError and reader errors raise InputError, which
// derives from ValueError, so catching ValueError covers both.
Cloud site_cloud(const std::string& structure, const std::string& chain, long long residue, const std::string& icode,
                 const std::optional<std::string>& atom, const std::string& dye, double spacing, int stencil) {
  if (icode.size() != 1) throw py::value_error("icode must be one character (' ' for none)");
  // Keeps the number within nine digits, so the cast to int below cannot change it: an int holds
  // up to 2147483647.
  if (residue < -999999999 || residue > 999999999) throw py::value_error("residue out of range");
  return input_checked([&] {
    const st::Structure s = st::read_structure(structure, st::ReadOptions{st::max_structure_bytes, false});
    st::SiteRow row;
    row.label = "";
    // A dot stands for the blank chain name, which the row holds as an empty string.
    row.chain = chain == "." ? std::string() : chain;
    row.residue = static_cast<int>(residue);
    row.icode = icode[0];
    if (atom) row.atom = *atom;
    const av::Dye d = dye_of(dye, "dye");
    const av::Site site = av::resolve_site(s, row, d);
    Cloud c;
    c.volume = av::site_volume(s, site, grid_of(spacing, stencil));
    c.structure = structure;
    // The site's names without the row's stand-in label.
    c.volume.site.residue = nullptr;
    // s dies when this lambda returns, so no pointer into it may leave with the cloud.
    c.volume.site.atom = nullptr;
    return c;
  });
}

// SITES rows from a path or from a list of rows (strings, or sequences of
// fields).
std::vector<st::SiteRow> site_rows(const py::object& sites) {
  // Anything with __fspath__, such as pathlib.Path, counts as a path, and other objects are
  // iterated as rows. A string is thus a file name, never the text of a table.
  if (py::isinstance<py::str>(sites) || py::hasattr(sites, "__fspath__")) {
    const std::string path = py::str(py::module_::import("os").attr("fspath")(sites));
    return input_checked([&] { return av::read_sites(path); });
  }
  std::string text;
  // The rows are Python objects, so the text is put together with the GIL held and only the
  // parsing at the end runs without it.
  for (const py::handle row : sites) {
    if (py::isinstance<py::str>(row)) {
      text += row.cast<std::string>();
    } else {
      std::string line;
      for (const py::handle field : row) {
        if (!line.empty()) line += '\t';
        // Going through str() lets a row mix types: the integer 12 becomes "12".
        line += std::string(py::str(field));
      }
      text += line;
    }
    text += "\n";
  }
  return input_checked([&] { return av::parse_sites(text, "sites"); });
}

// Turns the job's list of conversions into a dict of equally long columns: entry i of each column
// describes conversion i. No conversions give empty columns.
py::dict conversion_columns(const av::ConvertedJob& job) {
  const auto& c = job.conversions;
  const auto n = static_cast<py::ssize_t>(c.size());
  py::array_t<int> a(n), b(n);
  py::array_t<double> measured(n), sigma(n), converted(n), sigma_out(n), offset(n), slope(n), spread(n);
  py::array_t<bool> extrapolated(n);
  py::list method;
  for (py::ssize_t i = 0; i < n; ++i) {
    const av::Conversion& r = c[static_cast<std::size_t>(i)];
    a.mutable_at(i) = r.a;
    b.mutable_at(i) = r.b;
    measured.mutable_at(i) = r.measured;
    sigma.mutable_at(i) = r.sigma;
    converted.mutable_at(i) = r.converted;
    sigma_out.mutable_at(i) = r.sigma_out;
    offset.mutable_at(i) = r.offset;
    slope.mutable_at(i) = r.slope;
    spread.mutable_at(i) = r.spread;
    extrapolated.mutable_at(i) = r.extrapolated;
    method.append(r.method);
  }
  py::dict d;
  d["label_a"] = a;
  d["label_b"] = b;
  d["measured_A"] = measured;
  d["sigma_A"] = sigma;
  d["method"] = method;
  d["converted_A"] = converted;
  d["sigma_out_A"] = sigma_out;
  d["offset_A"] = offset;
  d["slope"] = slope;
  d["spread_A"] = spread;
  d["extrapolated"] = extrapolated;
  return d;
}

// Reads the sites, then in one GIL-free step resolves them, computes their volumes, converts the
// job and writes its files if asked. The result dict is built last, and its summary and texts are
// filled whether or not write is set.
py::dict convert(const std::string& structure, const py::object& sites, const std::string& control,
                 const std::string& measured, std::optional<double> r0, const std::string& out, double spacing,
                 int stencil, int threads, const std::string& dye, bool write) {
  // Read first, on its own, because the rows may be Python objects, which the GIL-free lambda
  // below must not touch.
  const std::vector<st::SiteRow> rows = site_rows(sites);
  // Carries the results out of the GIL-free part as C++ values; the Python dict is made from them
  // afterwards.
  struct Done {
    av::ConvertedJob job;
    std::vector<std::string> warnings;
    std::string av_table;
    std::vector<std::string> files;
  };
  Done done = input_checked([&] {
    const av::DistanceType type = av::parse_distance_type(measured);
    if (type == av::DistanceType::efficiency && !r0) throw av::AvError("measured E needs r0, the Forster radius");
    // Written as a negated range so that NaN, for which both comparisons are false, is refused
    // too, along with 0 and 1000 themselves.
    if (r0 && !(*r0 > 0.0 && *r0 < 1000.0)) throw av::AvError("r0 must lie above 0 and below 1000 A");
    const st::Structure s = st::read_structure(structure, st::ReadOptions{st::max_structure_bytes, false});
    const av::Dye fallback = dye_of(dye, "dye");
    std::vector<av::Site> resolved;
    for (const auto& row : rows) resolved.push_back(av::resolve_site(s, row, fallback));
    const int n_threads = av::thread_count(threads);
    const auto volumes = av::site_volumes(s, resolved, grid_of(spacing, stencil), n_threads);
    Done d;
    // Warnings keep the order of the work: those of the volumes, site by site, then those of the
    // conversion.
    for (const auto& v : volumes) d.warnings.insert(d.warnings.end(), v.warnings.begin(), v.warnings.end());
    av::JobRequest request;
    request.control = control;
    request.measured = type;
    // 0 stands for no radius; for efficiencies the check above has made sure that one was given.
    request.r0 = r0.value_or(0.0);
    request.prefix = out;
    request.threads = n_threads;
    av::refuse_inputs({out + "_av.tsv"}, {structure, control});
    d.job = av::convert_job(volumes, request);
    d.warnings.insert(d.warnings.end(), d.job.warnings.begin(), d.job.warnings.end());
    d.av_table = av::av_tsv(volumes);
    // Without write this block is skipped and files comes back empty, though the texts are
    // complete.
    if (write) {
      std::vector<std::pair<std::string, std::string>> files{{out + "_av.tsv", d.av_table},
                                                            {d.job.control_path, d.job.control_text},
                                                            {d.job.positions_path, d.job.positions_text},
                                                            {d.job.distances_path, d.job.distances_text},
                                                            {d.job.conversion_path, d.job.conversion_text}};
      av::write_all(files);
      for (const auto& f : files) d.files.push_back(f.first);
    }
    return d;
  });
  py::dict result;
  result["conversions"] = conversion_columns(done.job);
  result["summary"] = done.job.summary;
  result["warnings"] = done.warnings;
  result["files"] = done.files;
  // This path is given even when write is false, and then no file need exist there.
  result["control"] = done.job.control_path;
  result["texts"] = py::dict(py::arg("control") = done.job.control_text, py::arg("positions") = done.job.positions_text,
                             py::arg("distances") = done.job.distances_text,
                             py::arg("conversion") = done.job.conversion_text, py::arg("av") = done.av_table);
  return result;
}

}  // namespace

void bind_av(py::module_& m) {
  py::class_<Cloud> cloud(m, "AccessibleVolume", R"doc(
The accessible volume of one dye: the grid positions its centre can take.

points (n, 3) and weights (n,) are numpy arrays in grid order (the weights
sum to 1: each of the dye's radii carries an equal share over its points);
mean is R_mp, the weighted mean position. The figures are quorlance-av's.
)doc");
  cloud.attr("__module__") = "quorlance";
  // Each access copies the points into a new array, so code that loops over them should keep the
  // array in a variable.
  cloud.def_property_readonly("points", [](const Cloud& c) { return xyz_array(c.volume.volume.points); })
      .def_property_readonly("weights",
                             [](const Cloud& c) {
                               const auto& w = c.volume.volume.weights;
                               return py::array_t<double>(static_cast<py::ssize_t>(w.size()), w.data());
                             })
      .def_property_readonly("mean", [](const Cloud& c) { return vec_array(c.volume.volume.mean); }, "R_mp (A).")
      .def_property_readonly("attach", [](const Cloud& c) { return vec_array(c.volume.volume.attach); },
                             "The attachment atom (A).")
      .def_property_readonly("n_points", [](const Cloud& c) { return c.volume.volume.points.size(); })
      .def_property_readonly("volume_A3", [](const Cloud& c) { return c.volume.volume.volume_A3; })
      .def_property_readonly("rms_radius_A", [](const Cloud& c) { return c.volume.volume.rms_radius; })
      .def_property_readonly("mp_to_attach_A", [](const Cloud& c) { return c.volume.volume.mp_to_attach; })
      .def_property_readonly("spacing", [](const Cloud& c) { return c.volume.volume.spacing; })
      .def_property_readonly("dye", [](const Cloud& c) { return av::dye_field(c.volume.site.dye); })
      .def_property_readonly("warnings", [](const Cloud& c) { return c.volume.warnings; })
      .def("__repr__", [](const Cloud& c) {
        const av::Volume& v = c.volume.volume;
        char buf[256];
        std::snprintf(buf, sizeof buf, "<quorlance.AccessibleVolume: %zu points, %.1f A^3, R_mp (%.3f, %.3f, %.3f)>",
                      v.points.size(), v.volume_A3, v.mean.x, v.mean.y, v.mean.z);
        return std::string(buf);
      });

  // The default icode is one blank, not an empty string, because site_cloud demands exactly one
  // character.
  m.def("av", &site_cloud, py::arg("structure"), py::arg("chain"), py::arg("residue"), py::arg("icode") = " ",
        py::arg("atom") = py::none(), py::arg("dye") = "Alexa488", py::arg("spacing") = 0.7, py::arg("stencil") = 5,
        "The accessible volume of a dye on one residue, as quorlance-av computes it.");
  // r0 has no default, so callers must pass it, but None is accepted unless measured asks for
  // efficiencies.
  m.def("av_job", &convert, py::arg("structure"), py::arg("sites"), py::arg("control"), py::arg("measured"),
        py::arg("r0"), py::arg("out"), py::arg("spacing") = 0.7, py::arg("stencil") = 5, py::arg("threads") = 0,
        py::arg("dye") = "Alexa488", py::arg("write") = true,
        "A job converted for its labels' dyes, as quorlance-av --job writes it.");
  py::list dyes;
  // Copied into plain dicts once, when the module is loaded; changing them in Python does not
  // change the C++ table.
  for (const av::Dye& d : av::dye_table()) {
    py::dict row;
    row["name"] = d.name;
    row["L"] = d.linker_length;
    row["w"] = d.linker_width;
    row["R"] = d.radii;
    row["linker_atoms"] = d.linker_atoms;
    row["source"] = d.source;
    dyes.append(row);
  }
  m.attr("dyes") = dyes;
}

}  // namespace quorlance::python
