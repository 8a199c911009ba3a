/*
 * Loads a file into one string under a byte limit and undoes gzip. read_file_text refuses an
 * oversized regular file up front, reads the rest in chunks and decides from the first two bytes
 * whether gunzip must run over the whole data. The limit holds separately for the bytes read and
 * for the inflated text. Failures leave as StructureError with the file's name.
 */
#include "structure/file_text.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "structure/structure.hpp"

namespace quorlance::structure {

namespace {

// The most one read asks for, and so how far the string can grow past the limit before the check.
constexpr std::size_t chunk = 1 << 20;

// "512 MiB": a limit as the messages give it.
std::string size_text(std::size_t bytes) {
  constexpr std::size_t gib = std::size_t{1} << 30, mib = std::size_t{1} << 20;
  // Only whole multiples get a unit: 1572864 (1.5 MiB) is given in bytes.
  if (bytes >= gib && bytes % gib == 0) return std::to_string(bytes / gib) + " GiB";
  if (bytes >= mib && bytes % mib == 0) return std::to_string(bytes / mib) + " MiB";
  return std::to_string(bytes) + " bytes";
}

[[noreturn]] void fail(const std::string& path, const std::string& why) {
  throw StructureError("the structure file " + path + " " + why);
}

// Closes the file on every way out, the throws included; -1 marks that nothing was opened.
struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) close(fd);
  }
};

}  // namespace

bool is_gzip(const std::string& data) {
  // Where char is signed, 0x8b reads as -117 and would never match without the casts.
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
    // avail_in is narrower than size_t, so input goes in slices of at most 1 GiB, each starting at
    // in_pos.
    const std::size_t left = data.size() - in_pos;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + in_pos));
    zs.avail_in = static_cast<uInt>(left > (1u << 30) ? (1u << 30) : left);
    const uInt given = zs.avail_in;
    zs.next_out = reinterpret_cast<Bytef*>(buffer);
    zs.avail_out = sizeof buffer;
    status = inflate(&zs, Z_NO_FLUSH);
    // What inflate left over is offered again: of 1000 bytes given with 200 left, in_pos moves by
    // 800.
    in_pos += given - zs.avail_in;
    const std::size_t produced = sizeof buffer - zs.avail_out;
    // Checked before the append, so `out` never passes the limit. The stream is ended by hand
    // because fail throws.
    if (out.size() + produced > max_bytes) {
      inflateEnd(&zs);
      fail(name, "passes the limit of " + size_text(max_bytes) + " for structure files once inflated");
    }
    out.append(buffer, produced);
    if (status == Z_STREAM_END) {
      // Another member may follow (concatenated gzip files); trailing zeros are padding.
      std::size_t next = in_pos;
      while (next < data.size() && data[next] == '\0') ++next;
      // status is still Z_STREAM_END here, which the check after the loop takes as success.
      if (next >= data.size()) break;
      in_pos = next;
      if (inflateReset(&zs) != Z_OK) break;
      continue;
    }
    // Z_BUF_ERROR only says that this call made no progress; it is final once the input is used up
    // too.
    if (status != Z_OK && status != Z_BUF_ERROR) break;
    if (status == Z_BUF_ERROR && in_pos >= data.size() && produced == 0) break;  // truncated
  }
  const std::string why = zs.msg ? zs.msg : status == Z_BUF_ERROR ? "the data ends early" : "corrupt data";
  inflateEnd(&zs);
  if (status != Z_STREAM_END) fail(name, "is not a readable gzip file (" + why + ")");
  return out;
}

FileText read_file_text(const std::string& path, std::size_t max_bytes) {
  Descriptor d;
  d.fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (d.fd < 0) throw StructureError("cannot open the structure file " + path + ": " + std::strerror(errno));
  // A regular file is refused by its size before any byte is read; anything
  // else (a pipe, a device) is read only up to the bound.
  struct stat st {};
  // If fstat fails, the bounded read below still holds the limit.
  if (fstat(d.fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) > max_bytes) {
    fail(path, "is " + std::to_string(st.st_size) + " bytes, above the limit of " + size_text(max_bytes) +
                   " for structure files");
  }
  FileText t;
  std::string& data = t.text;
  bool decided = false;  // whether the first bytes said gzip
  for (;;) {
    const std::size_t had = data.size();
    data.resize(had + chunk);
    ssize_t n;
    do {
      n = read(d.fd, data.data() + had, chunk);
    } while (n < 0 && errno == EINTR);
    // Saved at once, since the resize may change errno.
    const int error = errno;
    data.resize(had + static_cast<std::size_t>(n > 0 ? n : 0));
    if (n < 0) fail(path, std::string("cannot be read: ") + std::strerror(error));
    if (n == 0) break;
    if (data.size() > max_bytes) fail(path, "passes the limit of " + size_text(max_bytes) + " for structure files");
    // A pipe may deliver a single byte first, so the decision waits for two. A file of one byte
    // counts as plain text.
    if (!decided && data.size() >= 2) {
      t.gzipped = is_gzip(data);
      decided = true;
    }
    // Text holds no NUL byte: a device such as /dev/zero stops here.
    if (!t.gzipped && std::memchr(data.data() + had, 0, static_cast<std::size_t>(n)) != nullptr) {
      fail(path, "holds a NUL byte: it is no text file");
    }
  }
  if (t.gzipped) {
    data = gunzip(data, path, max_bytes);
    if (std::memchr(data.data(), 0, data.size()) != nullptr) fail(path, "holds a NUL byte once inflated: it is no text file");
  }
  return t;
}

}  // namespace quorlance::structure
