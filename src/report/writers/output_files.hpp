// Writing a report's files: one set, all replaced or none.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "quorlance/output/output_file.hpp"
#include "quorlance/output/output_set.hpp"

namespace quorlance::report {

// The files of a report with prefix S: S_models.tsv ... S_labels.svg, then
// S_view.html and S_suggest.tsv when asked for.
std::vector<std::string> report_outputs(const std::string& prefix, bool view, bool suggest);

// Before anything is computed: throws std::runtime_error when an output
// cannot be written (its reason named) or would replace an input (by its
// path, through a link, or as a hard link of it). Empty inputs are skipped.
void check_outputs(const std::vector<std::string>& outputs, const std::vector<std::string>& inputs);

// Writes every (path, content) as one set (quorlance::write_output_set):
// temporary files beside the targets, renamed only when all are complete,
// under a lock on their folder; on a failure every temporary file is
// removed, every target keeps its bytes, and std::runtime_error says
// "cannot write PATH: reason". `watch` and `after_step` go to the set.
void write_files(const std::vector<std::pair<std::string, std::string>>& files, TempFileWatch* watch = nullptr,
                 const std::function<void()>& after_step = {});

// The same with files too large to hold in memory, streamed as they are
// made and put in place with the others (quorlance::StreamedOutput).
void write_files(const std::vector<std::pair<std::string, std::string>>& files,
                 const std::vector<StreamedOutput>& streamed, TempFileWatch* watch = nullptr,
                 const std::function<void()>& after_step = {});

}  // namespace quorlance::report
