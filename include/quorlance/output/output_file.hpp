// An output file that is replaced whole or not at all. A regular file (or
// one that does not exist yet) is written to a temporary file beside it and
// renamed over it once complete, so a failure, a kill or a second run writing
// the same name never leaves a cut or spliced file. A symlink keeps its link:
// the rule applies to its final target. Anything else (a device such as
// /dev/null or /dev/full, a FIFO) is written in place: nothing is ever
// created beside a device or renamed over one.
#pragma once

#include <string>

namespace quorlance {

// Told of each temporary file while it may exist, so that a program can
// remove it when a signal ends the process in mid-write. Called from the
// writing thread; several threads may write at once.
class TempFileWatch {
 public:
  virtual ~TempFileWatch() = default;
  // Before the file is created.
  virtual void creating(const std::string& path) = 0;
  // After it was renamed over its target or removed.
  virtual void gone(const std::string& path) = 0;
  // Around the renames that put a set of files in place (OutputSet): a
  // signal that would end the process in between should wait for
  // renames_end(), so that the set is replaced whole. Nothing by default.
  virtual void renames_begin() {}
  virtual void renames_end() {}
};

class OutputFile {
 public:
  // Opens `path` for writing as described above; is_open() tells whether
  // that worked. `watch` may be null.
  explicit OutputFile(const std::string& path, TempFileWatch* watch = nullptr);
  // Removes the temporary file unless commit() succeeded.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  bool is_open() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  // The errno value of the open, close or rename that failed; 0 when none did.
  int error() const { return error_; }
  // The file the temporary one replaces; empty when written in place.
  const std::string& target() const { return target_; }

  // Closes the file and puts it in place; false (and the temporary file
  // removed, the target untouched) when the close or the rename fails.
  bool commit();
  // commit() in two steps, for a set of files: finish() closes the file
  // (false, the temporary file removed, when the close fails), place()
  // renames it over its target (false, the temporary file removed, when
  // the rename fails; true at once for a file written in place).
  bool finish();
  bool place();
  // Closes and removes the temporary file; the target keeps its bytes.
  void discard();

 private:
  int fd_ = -1;
  int error_ = 0;
  bool finished_ = false;
  std::string temp_;    // empty when written in place
  std::string target_;  // the file the temporary one replaces
  TempFileWatch* watch_ = nullptr;
};

// A second name (a hard link) for the regular file `target`, beside it and
// as unforeseeable as a temporary file's name, so that a rename over
// `target` can be undone; the watch is told of it as of a temporary file.
// Empty when the file system makes no such link.
std::string link_beside(const std::string& target, TempFileWatch* watch);

// The file a path finally names, symlinks followed one by one (a dangling
// link gives the path it points to); `path` itself when it is not a link.
std::string resolve_links(const std::string& path);

// 0 when `path` can be written now as OutputFile would write it (its folder
// exists and accepts a new file, an existing target is no directory and may
// be written), else the errno value that says why not. Creates nothing.
int output_problem(const std::string& path);

// True when the output `path` would replace the input `input`: the same
// path, or the same regular file (same device and inode, links resolved).
bool names_input(const std::string& path, const std::string& input);

}  // namespace quorlance
