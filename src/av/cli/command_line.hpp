// The command line of quorlance-av.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "av/dye.hpp"
#include "av/relation.hpp"
#include "av/volume.hpp"

namespace quorlance::av {

struct CommandLine {
  std::string structure;
  std::string sites;
  std::string out;            // PREFIX
  GridOptions grid;
  std::optional<double> r0;   // also PREFIX_pairs.tsv
  int threads = 0;            // 0: one per hardware thread
  std::string clouds;         // "", "pdb" or "xyz": PREFIX_clouds.pdb / .xyz
  Dye dye;                    // for rows without a dye field
  std::string dye_text;       // --dye as given
  std::string job;            // CONTROL: also the converted job
  std::optional<DistanceType> measured;
  bool help = false, version = false, list_dyes = false;
  std::string help_text;
};

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws UsageError on a malformed command line.
CommandLine parse_command_line(int argc, const char* const* argv);

}  // namespace quorlance::av
