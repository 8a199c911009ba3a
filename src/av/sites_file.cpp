/*
 * Reads labelled sites line by line into rows. read_sites loads the whole file and hands its text
 * to parse_sites, which drops comments and a header, leaves the fields to
 * structure::parse_site_row, puts the file name and line on its errors and refuses a repeated
 * label.
 */
#include "av/sites_file.hpp"

#include <cctype>
#include <fstream>
#include <map>
#include <sstream>

#include "av/dye.hpp"

namespace quorlance::av {

namespace {

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::vector<structure::SiteRow> parse_sites(const std::string& text, const std::string& name) {
  std::vector<structure::SiteRow> rows;
  std::map<std::string, int> line_of;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  bool first = true;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> fields;
    std::istringstream split(line);
    for (std::string f; split >> f;) {
      if (f[0] == '#') break;
      fields.push_back(f);
    }
    if (fields.empty()) continue;
    const std::string where = name + ": line " + std::to_string(number);
    // Only the first line with fields can be a header; a later one starting with "label" is parsed
    // as a site.
    if (first && lower(fields[0]) == "label") {
      first = false;
      continue;
    }
    first = false;
    structure::SiteRow row;
    try {
      row = structure::parse_site_row(fields);
    } catch (const structure::StructureError& e) {
      throw AvError(where + ": " + e.what());
    }
    // emplace leaves an existing entry alone, so on a repeat at->second is still the line of the
    // first use.
    const auto [at, fresh] = line_of.emplace(row.label, number);
    if (!fresh) {
      throw AvError(where + ": label " + row.label + " has a site already (line " + std::to_string(at->second) + ")");
    }
    rows.push_back(std::move(row));
  }
  if (rows.empty()) throw AvError(name + ": no site in the file (label chain residue[ins] [atom] [dye] a line)");
  return rows;
}

std::vector<structure::SiteRow> read_sites(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw AvError("cannot read the sites file " + path);
  std::ostringstream text;
  // An empty file sets the fail state of text, not of in, so it passes the check below and
  // parse_sites reports that it has no site.
  text << in.rdbuf();
  if (in.bad()) throw AvError("cannot read the sites file " + path);
  return parse_sites(text.str(), path);
}

}  // namespace quorlance::av
