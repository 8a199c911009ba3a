#include "report/writers/output_files.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "quorlance/output/output_file.hpp"

namespace quorlance::report {

namespace {

[[noreturn]] void fail(const std::string& path, int error) {
  throw std::runtime_error("cannot write " + path + ": " + std::strerror(error));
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

}  // namespace

void write_files(const std::vector<std::pair<std::string, std::string>>& files) {
  // Each through the library's OutputFile: a temporary file beside the
  // target made with O_EXCL under a name no one can foresee, so that no
  // planted link is ever followed.
  std::vector<std::unique_ptr<OutputFile>> outputs;
  for (const auto& [path, content] : files) {
    errno = 0;
    outputs.push_back(std::make_unique<OutputFile>(path));
    if (!outputs.back()->is_open()) fail(path, errno != 0 ? errno : EIO);
    if (const int error = write_all(outputs.back()->fd(), content)) fail(path, error);
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    errno = 0;
    if (!outputs[i]->commit()) fail(files[i].first, errno != 0 ? errno : EIO);
  }
}

}  // namespace quorlance::report
