#include "quorlance/output/output_set.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <tuple>

namespace quorlance {

namespace {

std::string folder_of(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Every byte to the descriptor; the errno value of the failure, or 0.
int write_all(int fd, const std::string& content) {
  const char* at = content.data();
  std::size_t left = content.size();
  while (left > 0) {
    const ssize_t n = write(fd, at, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : EIO;
    at += n;
    left -= static_cast<std::size_t>(n);
  }
  return 0;
}

int lock(int fd) {
  while (flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

// Exclusive locks on the folders of a set, each folder once, taken in the
// order of their device and inode so that two sets never wait on each
// other; released when the object goes. A folder that cannot be opened for
// the lock (no read permission) or locked (some network file systems) is
// locked through a file ".<name>.lock" beside the set's first file in it,
// which stays.
class FolderLocks {
 public:
  explicit FolderLocks(const std::vector<std::string>& paths) {
    std::vector<std::tuple<dev_t, ino_t, int, std::string>> folders;
    for (const std::string& path : paths) {
      const std::string folder = folder_of(path);
      const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      struct stat st {};
      if (fd < 0 || fstat(fd, &st) != 0) {
        if (fd >= 0) close(fd);
        fallback(path);
        continue;
      }
      const bool seen = std::any_of(folders.begin(), folders.end(), [&](const auto& f) {
        return std::get<0>(f) == st.st_dev && std::get<1>(f) == st.st_ino;
      });
      if (seen) {
        close(fd);
        continue;
      }
      folders.emplace_back(st.st_dev, st.st_ino, fd, path);
    }
    std::sort(folders.begin(), folders.end());
    for (const auto& [dev, ino, fd, path] : folders) {
      fds_.push_back(fd);
      if (lock(fd) != 0) fallback(path);
    }
  }
  ~FolderLocks() {
    for (const int fd : fds_) close(fd);
  }
  FolderLocks(const FolderLocks&) = delete;
  FolderLocks& operator=(const FolderLocks&) = delete;

 private:
  void fallback(const std::string& path) {
    const std::string folder = folder_of(path);
    const std::string lock_path = (folder == "/" ? "" : folder) + "/." + name_of(path) + ".lock";
    // O_NOFOLLOW: never a file made through a planted link.
    const int fd = open(lock_path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return;  // no lock to be had: the set is still written whole
    fds_.push_back(fd);
    (void)lock(fd);
  }
  std::vector<int> fds_;
};

struct Entry {
  std::string path;  // as given
  std::unique_ptr<OutputFile> file;
  std::string previous;  // a second name of the target's previous file, if any
  bool existed = false;  // the target was a file before
  bool placed = false;
};

}  // namespace

std::optional<OutputSetFailure> write_output_set(const std::vector<std::pair<std::string, std::string>>& files,
                                                 TempFileWatch* watch, const std::function<void()>& after_step) {
  return write_output_set(files, {}, watch, after_step);
}

std::optional<OutputSetFailure> write_output_set(const std::vector<std::pair<std::string, std::string>>& files,
                                                 const std::vector<StreamedOutput>& streamed, TempFileWatch* watch,
                                                 const std::function<void()>& after_step) {
  std::vector<Entry> entries;
  entries.reserve(streamed.size() + files.size());
  // Writes one file of the set; its failure, if any.
  auto write_one = [&](const std::string& path, const auto& fill) -> std::optional<OutputSetFailure> {
    Entry e;
    e.path = path;
    e.file = std::make_unique<OutputFile>(path, watch);
    if (!e.file->is_open()) return OutputSetFailure{path, e.file->error() != 0 ? e.file->error() : EIO};
    if (const int error = fill(e.file->fd())) return OutputSetFailure{path, error};
    if (!e.file->finish()) return OutputSetFailure{path, e.file->error() != 0 ? e.file->error() : EIO};
    entries.push_back(std::move(e));
    if (after_step) after_step();
    return std::nullopt;
  };
  for (const StreamedOutput& s : streamed) {
    const auto failure = write_one(s.path, [&](int fd) {
      int error = 0;
      s.produce([&](const std::string& text) {
        if (error == 0) error = write_all(fd, text);
        return error == 0;
      });
      return error;
    });
    if (failure) return failure;
  }
  for (const auto& file : files) {
    const auto failure = write_one(file.first, [&](int fd) { return write_all(fd, file.second); });
    if (failure) return failure;
  }

  std::vector<std::string> paths;
  for (const Entry& e : entries) paths.push_back(e.path);
  const FolderLocks locks(paths);
  if (watch != nullptr) watch->renames_begin();
  for (Entry& e : entries) {
    const std::string& target = e.file->target();
    struct stat st {};
    e.existed = !target.empty() && lstat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    if (e.existed) e.previous = link_beside(target, watch);
  }
  std::optional<OutputSetFailure> failure;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    Entry& e = entries[i];
    if (!e.file->place()) {
      failure = OutputSetFailure{e.path, e.file->error() != 0 ? e.file->error() : EIO};
      break;
    }
    e.placed = true;
    if (after_step) after_step();
  }
  if (failure) {
    // Undone in reverse, so that a target named twice gets its first file back.
    for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
      if (!e->placed || e->file->target().empty()) continue;
      const std::string& target = e->file->target();
      if (!e->previous.empty()) {
        if (std::rename(e->previous.c_str(), target.c_str()) == 0) {
          if (watch != nullptr) watch->gone(e->previous);
          e->previous.clear();
        }
      } else if (!e->existed) {
        unlink(target.c_str());
      }
    }
  }
  for (Entry& e : entries) {
    if (e.previous.empty()) continue;
    unlink(e.previous.c_str());
    if (watch != nullptr) watch->gone(e.previous);
  }
  entries.clear();  // the temporary files not placed are removed
  if (watch != nullptr) watch->renames_end();
  return failure;
}

}  // namespace quorlance
