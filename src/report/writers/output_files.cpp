#include "report/writers/output_files.hpp"

#include <unistd.h>

#include <cstdio>
#include <stdexcept>

namespace quorlance::report {

namespace {

std::string temporary_name(const std::string& path) { return path + ".tmp" + std::to_string(getpid()); }

bool write_one(const std::string& path, const std::string& content) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool written = std::fwrite(content.data(), 1, content.size(), f) == content.size();
  return std::fclose(f) == 0 && written;
}

}  // namespace

void write_files(const std::vector<std::pair<std::string, std::string>>& files) {
  std::vector<std::string> temporaries;
  auto discard = [&] {
    for (const auto& t : temporaries) std::remove(t.c_str());
  };
  for (const auto& [path, content] : files) {
    const std::string t = temporary_name(path);
    temporaries.push_back(t);
    if (!write_one(t, content)) {
      discard();
      throw std::runtime_error("cannot write " + path);
    }
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (std::rename(temporaries[i].c_str(), files[i].first.c_str()) != 0) {
      discard();
      throw std::runtime_error("cannot write " + files[i].first);
    }
  }
}

}  // namespace quorlance::report
