// The report's structure (--structure): read with the structure room's
// reader under the report's bound for structure files; one that reads but
// holds no atoms comes back without chains, for the structure check to say so.
#pragma once

#include <string>

#include "structure/structure.hpp"

namespace quorlance::report {

// Throws InputError with the reader's message.
structure::Structure read_structure_file(const std::string& path);

}  // namespace quorlance::report
