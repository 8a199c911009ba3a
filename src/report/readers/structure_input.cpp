#include "report/readers/structure_input.hpp"

#include "report/readers/bounded_input.hpp"
#include "report/readers/network_input.hpp"

namespace quorlance::report {

structure::Structure read_structure_file(const std::string& path) {
  structure::ReadOptions options;
  options.max_bytes = static_cast<std::size_t>(structure_size_limit);
  // A file without atoms is the structure check's to report, not an error.
  options.allow_empty = true;
  try {
    return structure::read_structure(path, options);
  } catch (const structure::StructureError& e) {
    throw InputError(e.what());
  }
}

}  // namespace quorlance::report
