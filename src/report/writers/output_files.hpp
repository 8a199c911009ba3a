// Writing a report's files all or none.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace quorlance::report {

// Writes every (path, content) under a temporary name in the path's folder
// and renames them into place only when all are written; on a failure the
// temporary files are removed and std::runtime_error names the path.
void write_files(const std::vector<std::pair<std::string, std::string>>& files);

}  // namespace quorlance::report
