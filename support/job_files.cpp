/*
 * Joins a job's values into control text, taking each as given so that malformed bytes reach the
 * file unchanged, and writes whole texts to disk.
 */
#include "job_files.hpp"

#include <cstdio>
#include <stdexcept>

namespace quorlance::support {

std::string ControlFile::text() const {
  return comment + positions + "  ! positions file\n" + distances + "  ! distance file\n" + output +
         "  ! PDB output\n" + configs + "  ! configurations\n" + threshold + "  ! gradient threshold\n" +
         fluctuation + "  ! fluctuation analysis\n" + steps + "  ! diffusion steps\n" + mirror +
         "  ! mirror file\n" + povray + "  ! POV-Ray scene\n";
}

const char* switch_word(bool on) { return on ? "TRUE" : "FALSE"; }

void write_text_file(const std::string& path, const std::string& content) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) throw std::runtime_error("cannot write " + path);
  const bool written = std::fwrite(content.data(), 1, content.size(), f) == content.size();
  // fclose is tested first so that the file is closed even after a short write; its result counts
  // because buffered bytes may fail only then.
  if (std::fclose(f) != 0 || !written) throw std::runtime_error("cannot write " + path);
}

}  // namespace quorlance::support
