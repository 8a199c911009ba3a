// Control files for tests, fuzz targets and benchmarks: the nine values of a
// job, each written as text at the front of its line, so a caller can put
// any bytes there (a bad number, a line end inside a path).
#pragma once

#include <string>

namespace quorlance::support {

struct ControlFile {
  std::string comment = "# quorlance job\n";  // the '#' header, possibly empty
  std::string positions = "positions.dat";
  std::string distances = "distances.dat";
  std::string output = "out";
  std::string configs = "1";
  std::string threshold = "1.0";
  std::string fluctuation = "FALSE";
  std::string steps = "100";
  std::string mirror = "FALSE";
  std::string povray = "FALSE";

  // The file: the header, then each value followed by a blank and a note.
  std::string text() const;
};

// "TRUE" or "FALSE".
const char* switch_word(bool on);

// Writes `content` to `path`, replacing what was there; throws
// std::runtime_error when it cannot.
void write_text_file(const std::string& path, const std::string& content);

}  // namespace quorlance::support
