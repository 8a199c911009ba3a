// A sites file: one labelled site a line in the row form of
// structure/sites.hpp, `label chain residue[ins] [atom] [dye]`, fields
// separated by blanks or tabs. Blank lines, lines starting with '#' and a
// first line whose first field is "label" (a header) are skipped; a field
// starting with '#' ends its line.
#pragma once

#include <string>
#include <vector>

#include "structure/sites.hpp"

namespace quorlance::av {

// Throws AvError naming the file and line: an unreadable file, a row that
// does not parse, a label given twice, no site at all.
std::vector<structure::SiteRow> read_sites(const std::string& path);

// The same from text; `name` stands for the file in messages.
std::vector<structure::SiteRow> parse_sites(const std::string& text, const std::string& name);

}  // namespace quorlance::av
