/*
 * Names a report's files, checks them before any work is done, and hands their contents to
 * write_output_set. The names report_outputs builds have the form check_outputs expects, and the
 * check belongs before the computing, so that a bad path costs no run. Both check_outputs and
 * write_files turn a failure into a std::runtime_error that names the path.
 */
#include "report/writers/output_files.hpp"

#include <cstring>
#include <stdexcept>

#include "quorlance/output/output_set.hpp"
#include "report/writers/writers.hpp"

namespace quorlance::report {

std::vector<std::string> report_outputs(const std::string& prefix, bool view, bool suggest) {
  std::vector<std::string> names = report_file_names(prefix);
  if (view) names.push_back(prefix + "_view.html");
  if (suggest) names.push_back(prefix + "_suggest.tsv");
  return names;
}

void check_outputs(const std::vector<std::string>& outputs, const std::vector<std::string>& inputs) {
  for (const std::string& output : outputs) {
    for (const std::string& input : inputs) {
      if (!input.empty() && names_input(output, input)) {
        throw std::runtime_error("cannot write " + output + ": it is the input file " + input);
      }
    }
    // Zero means no problem; any other value is an error number, which strerror turns into the
    // reason.
    if (const int problem = output_problem(output)) {
      throw std::runtime_error("cannot write " + output + ": " + std::strerror(problem));
    }
  }
}

void write_files(const std::vector<std::pair<std::string, std::string>>& files, TempFileWatch* watch,
                 const std::function<void()>& after_step) {
  write_files(files, {}, watch, after_step);
}

void write_files(const std::vector<std::pair<std::string, std::string>>& files,
                 const std::vector<StreamedOutput>& streamed, TempFileWatch* watch,
                 const std::function<void()>& after_step) {
  // An empty result means success; otherwise it carries the path that failed and its error number.
  if (const auto failure = write_output_set(files, streamed, watch, after_step)) {
    throw std::runtime_error("cannot write " + failure->path + ": " + std::strerror(failure->error));
  }
}

}  // namespace quorlance::report
