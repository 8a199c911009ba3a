// A set of output files replaced together, such as the files of one report.
// Every file is written to its temporary file first, as OutputFile writes
// (links, mode and owner kept, devices written in place); only when all are
// complete are they renamed into place, under an exclusive flock on their
// folder, so that two sets written into one folder at once are put in place
// one after the other and the folder always holds one whole set. A failure
// before or during the renames removes every temporary file and leaves
// every target as it was: a rename that fails undoes the renames before it
// (each previous file is kept under a second name until the set is in
// place, where the file system allows hard links).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "quorlance/output/output_file.hpp"

namespace quorlance {

struct OutputSetFailure {
  std::string path;  // the file that could not be written, as given
  int error = 0;     // the errno value that says why
};

// Writes the (path, content) pairs as one set; std::nullopt when all are in
// place. `watch` (may be null) is told of every temporary file, and its
// renames_begin() and renames_end() frame the renames. `after_step`, when
// set, is called after each file is written and after each rename: a test
// uses it to hold the set in mid-write.
std::optional<OutputSetFailure> write_output_set(const std::vector<std::pair<std::string, std::string>>& files,
                                                 TempFileWatch* watch = nullptr,
                                                 const std::function<void()>& after_step = {});

// A file of a set too large to hold in memory: `produce` hands its text to
// the function it is given piece by piece; that function returns false once
// a write failed (produce may stop there).
struct StreamedOutput {
  std::string path;
  std::function<void(const std::function<bool(const std::string&)>&)> produce;
};

// The same with streamed files, written before the others and put in place
// with them as one set.
std::optional<OutputSetFailure> write_output_set(const std::vector<std::pair<std::string, std::string>>& files,
                                                 const std::vector<StreamedOutput>& streamed,
                                                 TempFileWatch* watch = nullptr,
                                                 const std::function<void()>& after_step = {});

}  // namespace quorlance
