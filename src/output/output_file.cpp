#include "quorlance/output/output_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <random>

namespace quorlance {

namespace {

// As the kernel resolves a path, at most this many links in a row.
constexpr int max_link_hops = 40;

// The folder part with its final '/', empty for a bare name.
std::string folder_prefix(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string folder_of(const std::string& path) {
  const std::string prefix = folder_prefix(path);
  if (prefix.empty()) return ".";
  if (prefix == "/") return prefix;
  return prefix.substr(0, prefix.size() - 1);
}

std::string name_of(const std::string& path) { return path.substr(folder_prefix(path).size()); }

// Six characters for a temporary name; O_EXCL makes the name safe, so they
// need only make a clash unlikely.
std::string random_tag(std::random_device& random) {
  constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string tag;
  unsigned bits = random();
  for (int i = 0; i < 6; ++i) {
    tag.push_back(letters[bits % (sizeof letters - 1)]);
    bits /= sizeof letters - 1;
  }
  return tag;
}

bool may_write(const std::string& path) { return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0; }

}  // namespace

std::string resolve_links(const std::string& path) {
  std::string current = path;
  for (int hop = 0; hop < max_link_hops; ++hop) {
    struct stat st {};
    if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    std::string target(PATH_MAX, '\0');
    const ssize_t length = readlink(current.c_str(), target.data(), target.size());
    if (length < 0 || static_cast<std::size_t>(length) >= target.size()) return current;
    target.resize(static_cast<std::size_t>(length));
    current = target.starts_with('/') ? target : folder_prefix(current) + target;
  }
  return current;
}

namespace {

// ".<name>.<tag>" beside `target`, the name shortened when the whole would
// not fit; empty when `target` has no usable name.
std::string name_beside(const std::string& target, std::random_device& random) {
  std::string name = name_of(target);
  if (name.empty() || name.size() > NAME_MAX) return {};
  constexpr std::size_t added = 8;
  if (name.size() + added > NAME_MAX) name.resize(NAME_MAX - added);
  return folder_prefix(target) + "." + name + "." + random_tag(random);
}

}  // namespace

OutputFile::OutputFile(const std::string& path, TempFileWatch* watch) : watch_(watch) {
  const std::string target = resolve_links(path);
  struct stat st {};
  const bool exists = stat(target.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    // A device, a FIFO (or a directory, which the open refuses): as a plain open.
    fd_ = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) error_ = errno;
    return;
  }
  // A file the user may not write is refused, as a plain open would.
  if (exists && !may_write(target)) {
    error_ = errno;
    return;
  }
  const std::size_t name_length = name_of(target).size();
  if (name_length == 0 || name_length > NAME_MAX) {
    error_ = name_length == 0 ? EISDIR : ENAMETOOLONG;
    return;
  }
  std::random_device random;
  error_ = EEXIST;
  for (int attempt = 0; attempt < 100 && error_ == EEXIST; ++attempt) {
    const std::string temp = name_beside(target, random);
    if (watch_ != nullptr) watch_->creating(temp);
    // Mode 0666 as fopen gives, the umask and default ACLs applied.
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      error_ = errno;
      if (watch_ != nullptr) watch_->gone(temp);
      continue;
    }
    error_ = 0;
    fd_ = fd;
    temp_ = temp;
    target_ = target;
  }
  if (fd_ >= 0 && exists) {
    // The replacement keeps the file's owner (where allowed) and mode.
    (void)!fchown(fd_, st.st_uid, st.st_gid);
    (void)!fchmod(fd_, st.st_mode & 07777);
  }
}

OutputFile::~OutputFile() { discard(); }

bool OutputFile::commit() { return finish() && place(); }

bool OutputFile::finish() {
  if (fd_ < 0) return finished_;
  const bool closed = close(fd_) == 0 || errno == EINTR;
  if (!closed) error_ = errno;
  fd_ = -1;
  finished_ = closed;
  if (!closed) discard();
  return closed;
}

bool OutputFile::place() {
  if (!finished_) return false;
  if (temp_.empty()) return true;
  const bool placed = std::rename(temp_.c_str(), target_.c_str()) == 0;
  if (!placed) {
    error_ = errno;
    unlink(temp_.c_str());
  }
  if (watch_ != nullptr) watch_->gone(temp_);
  temp_.clear();
  finished_ = placed;
  return placed;
}

void OutputFile::discard() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  finished_ = false;
  if (temp_.empty()) return;
  unlink(temp_.c_str());
  if (watch_ != nullptr) watch_->gone(temp_);
  temp_.clear();
}

std::string link_beside(const std::string& target, TempFileWatch* watch) {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = name_beside(target, random);
    if (name.empty()) return {};
    if (watch != nullptr) watch->creating(name);
    // link() makes no file through a link planted at the new name.
    if (link(target.c_str(), name.c_str()) == 0) return name;
    const int error = errno;
    if (watch != nullptr) watch->gone(name);
    if (error != EEXIST) return {};
  }
  return {};
}

int output_problem(const std::string& path) {
  if (path.empty()) return ENOENT;
  const std::string target = resolve_links(path);
  struct stat st {};
  if (stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (!may_write(target)) return errno;
    if (!S_ISREG(st.st_mode)) return 0;  // written in place
  } else if (errno != ENOENT) {
    return errno;
  }
  // The temporary file and the rename need the folder.
  const std::string folder = folder_of(target);
  struct stat fs {};
  if (stat(folder.c_str(), &fs) != 0) return errno;
  if (!S_ISDIR(fs.st_mode)) return ENOTDIR;
  if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return errno;
  const long name_max = pathconf(folder.c_str(), _PC_NAME_MAX);
  if (name_max > 0 && name_of(target).size() > static_cast<std::size_t>(name_max)) return ENAMETOOLONG;
  return 0;
}

bool names_input(const std::string& path, const std::string& input) {
  if (path == input) return true;
  struct stat out {};
  struct stat in {};
  return stat(path.c_str(), &out) == 0 && S_ISREG(out.st_mode) && stat(input.c_str(), &in) == 0 &&
         out.st_dev == in.st_dev && out.st_ino == in.st_ino;
}

}  // namespace quorlance
