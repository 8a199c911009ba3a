// The bytes of a structure file, bounded, gzip undone.
#pragma once

#include <cstddef>
#include <string>

namespace quorlance::structure {

struct FileText {
  std::string text;
  bool gzipped = false;
};

// Reads a file whole, at most max_bytes before and after decompression (a
// file starting with the gzip magic is inflated, every member of it). Throws
// StructureError naming the path: missing, unreadable, too large, a NUL
// byte in the text, a broken gzip stream.
FileText read_file_text(const std::string& path, std::size_t max_bytes);

// Inflates gzip data (all members) into at most max_bytes; throws
// StructureError naming `name`.
std::string gunzip(const std::string& data, const std::string& name, std::size_t max_bytes);

bool is_gzip(const std::string& data);

}  // namespace quorlance::structure
