// What the parts of the compiled module share: the console bridge to
// Python, a job's checked inputs and a finished run.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <atomic>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

#include "quorlance/quorlance.hpp"

namespace quorlance::python {

namespace py = pybind11;

// ---------------------------------------------------------------------------
// Errors

// The message of a failure without the blank lines around it: what a
// traceback should show. The whole text stays on the exception.
inline std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \n\r\t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \n\r\t");
  return std::string(text.substr(first, last - first + 1));
}

// Raises the module's exception class `name` (InputError, OutputError) with
// the program's text. Needs the GIL.
[[noreturn]] inline void raise_program_error(const char* name, const std::string& text) {
  const py::object cls = py::module_::import("quorlance._core").attr(name);
  const py::object error = cls(trimmed(text));
  error.attr("program_text") = text;
  PyErr_SetObject(cls.ptr(), error.ptr());
  throw py::error_already_set();
}

// ---------------------------------------------------------------------------
// The console of one call: text and progress to Python callbacks, the
// cancel check asking the interpreter about signals.

class Bridge {
 public:
  // messages(text) and progress(stage, i, n) may be None. Signals are
  // checked only when the call came from the main thread: Python runs its
  // handlers there and nowhere else.
  Bridge(py::object messages, py::object progress, int n_configs)
      : messages_(std::move(messages)), progress_(std::move(progress)), n_configs_(n_configs) {
    const py::module_ threading = py::module_::import("threading");
    check_signals_ = threading.attr("current_thread")().is(threading.attr("main_thread")());
  }

  ~Bridge() {
    py::gil_scoped_acquire gil;
    clear_pending();
    messages_ = py::object();
    progress_ = py::object();
  }

  Bridge(const Bridge&) = delete;
  Bridge& operator=(const Bridge&) = delete;

  Console console() {
    return Console([this](std::string_view text) { write(text); }, [this] { return cancel_requested(); },
                   [this](int i, int n) { report_progress(i, n); });
  }

  const std::string& text() const { return text_; }

  // With the GIL: raises the Python error a handler or a callback left,
  // if any.
  void raise_pending() {
    if (!pending_) return;
    PyErr_Restore(type_, value_, traceback_);
    type_ = value_ = traceback_ = nullptr;
    pending_ = false;
    throw py::error_already_set();
  }

 private:
  void write(std::string_view text) {
    text_.append(text);
    if (messages_.is_none() || pending_) return;
    py::gil_scoped_acquire gil;
    try {
      messages_(py::str(text.data(), text.size()));
    } catch (py::error_already_set& e) {
      e.restore();
      keep_pending();
    }
  }

  void report_progress(int i, int n) {
    // The configurations come first, then (with the fluctuation analysis)
    // the same number of resampled ones.
    const char* stage = calls_ < n_configs_ ? "configurations" : "fluctuation";
    ++calls_;
    if (progress_.is_none() || pending_) return;
    py::gil_scoped_acquire gil;
    try {
      progress_(stage, i, n);
    } catch (py::error_already_set& e) {
      e.restore();
      keep_pending();
    }
  }

  bool cancel_requested() {
    if (pending_) return true;
    if (!check_signals_) return false;
    py::gil_scoped_acquire gil;
    if (PyErr_CheckSignals() != 0) keep_pending();
    return pending_;
  }

  // With the GIL and a Python error set: holds it until the run is over.
  void keep_pending() {
    clear_pending();
    PyErr_Fetch(&type_, &value_, &traceback_);
    pending_ = true;
  }

  void clear_pending() {
    Py_XDECREF(type_);
    Py_XDECREF(value_);
    Py_XDECREF(traceback_);
    type_ = value_ = traceback_ = nullptr;
    pending_ = false;
  }

  py::object messages_;
  py::object progress_;
  int n_configs_;
  bool check_signals_ = false;
  int calls_ = 0;
  std::string text_;
  std::atomic<bool> pending_{false};
  PyObject* type_ = nullptr;
  PyObject* value_ = nullptr;
  PyObject* traceback_ = nullptr;
};

// ---------------------------------------------------------------------------
// A job's inputs

// Runs `write` with the GIL released and its text sent to `messages`; a
// library error becomes OutputError.
template <typename Write>
void write_released(py::object messages, Write&& write) {
  Bridge bridge(std::move(messages), py::none(), 0);
  std::optional<std::string> failure;
  {
    const Console console = bridge.console();
    py::gil_scoped_release release;
    try {
      write(console);
    } catch (const Error& e) {
      failure = e.what();
    }
  }
  bridge.raise_pending();
  if (failure) raise_program_error("OutputError", *failure);
}

struct Input {
  JobInput job;
  bool from_control = false;
  std::vector<std::string> warnings;
};

// ---------------------------------------------------------------------------
// A finished run

class Result {
 public:
  Result(std::unique_ptr<Job> job, bool from_control, std::vector<std::string> warnings, py::object owner)
      : job_(std::move(job)), from_control_(from_control), warnings_(std::move(warnings)), owner_(std::move(owner)) {}

  const Job& job() const { return *job_; }
  int n_models() const { return job_->input().params.n_configs; }
  int n_labels() const { return job_->input().labels.n_labels; }
  bool from_control() const { return from_control_; }
  const std::vector<std::string>& warnings() const { return warnings_; }
  // The Python job this run came from.
  const py::object& owner() const { return owner_; }

  // Runs `write` on the run's tables with the GIL released; a library
  // error becomes OutputError.
  template <typename Write>
  void write(py::object messages, Write&& write) const {
    write_released(std::move(messages), std::forward<Write>(write));
  }

 private:
  std::unique_ptr<Job> job_;
  bool from_control_;
  std::vector<std::string> warnings_;
  py::object owner_;
};

// A 1-D array of n values.
template <typename T>
py::array_t<T> array_of(const T* values, int n) {
  py::array_t<T> out(n);
  auto o = out.template mutable_unchecked<1>();
  for (int i = 0; i < n; ++i) o(i) = values[i];
  return out;
}

}  // namespace quorlance::python
