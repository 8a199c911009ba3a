#include "structure/file_text.hpp"

#include <sys/stat.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "structure/structure.hpp"

namespace quorlance::structure {

namespace {

std::string mib(std::size_t bytes) {
  char b[32];
  std::snprintf(b, sizeof b, "%.0f MiB", static_cast<double>(bytes) / (1024.0 * 1024.0));
  return b;
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

bool is_gzip(const std::string& data) {
  return data.size() >= 2 && static_cast<unsigned char>(data[0]) == 0x1f && static_cast<unsigned char>(data[1]) == 0x8b;
}

std::string gunzip(const std::string& data, const std::string& name, std::size_t max_bytes) {
  z_stream zs{};
  // 15 + 16: gzip framing only.
  if (inflateInit2(&zs, 15 + 16) != Z_OK) throw StructureError("cannot start inflating " + name);
  std::string out;
  std::size_t in_pos = 0;
  char buffer[1 << 16];
  int status = Z_OK;
  while (true) {
    const std::size_t left = data.size() - in_pos;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + in_pos));
    zs.avail_in = static_cast<uInt>(left > (1u << 30) ? (1u << 30) : left);
    const uInt given = zs.avail_in;
    zs.next_out = reinterpret_cast<Bytef*>(buffer);
    zs.avail_out = sizeof buffer;
    status = inflate(&zs, Z_NO_FLUSH);
    in_pos += given - zs.avail_in;
    const std::size_t produced = sizeof buffer - zs.avail_out;
    if (out.size() + produced > max_bytes) {
      inflateEnd(&zs);
      throw StructureError("the structure file " + name + " is larger than " + mib(max_bytes) + " uncompressed");
    }
    out.append(buffer, produced);
    if (status == Z_STREAM_END) {
      // Another member may follow (concatenated gzip files); trailing zeros are padding.
      std::size_t next = in_pos;
      while (next < data.size() && data[next] == '\0') ++next;
      if (next >= data.size()) break;
      in_pos = next;
      if (inflateReset(&zs) != Z_OK) break;
      continue;
    }
    if (status != Z_OK && status != Z_BUF_ERROR) break;
    if (status == Z_BUF_ERROR && in_pos >= data.size() && produced == 0) break;  // truncated
  }
  const std::string why = zs.msg ? zs.msg : status == Z_BUF_ERROR ? "the data ends early" : "corrupt data";
  inflateEnd(&zs);
  if (status != Z_STREAM_END) throw StructureError("the structure file " + name + " is not a readable gzip file (" + why + ")");
  return out;
}

FileText read_file_text(const std::string& path, std::size_t max_bytes) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    throw StructureError("cannot open the structure file " + path + ": " + std::strerror(errno));
  }
  if (!S_ISREG(info.st_mode)) {
    throw StructureError("the structure file " + path + " is not a regular file");
  }
  std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "rb"));
  if (!f) throw StructureError("cannot open the structure file " + path + ": " + std::strerror(errno));
  // The file itself is held to the same bound as the text it holds.
  std::string data;
  char buffer[1 << 16];
  while (true) {
    const std::size_t n = std::fread(buffer, 1, sizeof buffer, f.get());
    if (n > 0) {
      if (data.size() + n > max_bytes) {
        throw StructureError("the structure file " + path + " is larger than " + mib(max_bytes));
      }
      data.append(buffer, n);
    }
    if (n < sizeof buffer) {
      if (std::ferror(f.get())) throw StructureError("cannot read the structure file " + path);
      break;
    }
  }
  FileText t;
  if (is_gzip(data)) {
    t.text = gunzip(data, path, max_bytes);
    t.gzipped = true;
  } else {
    t.text = std::move(data);
  }
  return t;
}

}  // namespace quorlance::structure
