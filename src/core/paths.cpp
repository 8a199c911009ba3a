/*
 * Derives the output file names from the control and PDB paths by exchanging endings and adding
 * the seed. output_paths puts the seed in first and builds the mirror name from the result.
 */
#include "quorlance/core/paths.hpp"

#include "quorlance/core/capacity.hpp"

namespace quorlance {

// Looks at the first occurrence only: "a.pdb.pdb" gives false for ".pdb", so pdb_file_name adds a
// third ending.
bool ends_with_first(const std::string& path, const std::string& suffix) {
  const auto at = path.find(suffix);
  return at != std::string::npos && path.size() - at == suffix.size();
}

std::string pdb_file_name(const std::string& path) { return ends_with_first(path, ".pdb") ? path : path + ".pdb"; }

std::string mirror_file_name(const std::string& pdb_path) {
  std::string path = pdb_path;
  if (ends_with_first(path, ".pdb")) path.resize(path.size() - 4);
  return path + "_mirror.pdb";
}

std::string pov_file_name(const std::string& control_path) {
  std::string path = control_path;
  if (ends_with_first(path, ".inp")) path.resize(path.size() - 4);
  return path + ".pov";
}

std::string seeded_file_name(const std::string& path, const std::string& ending, int seed) {
  // A path without the ending comes back unchanged, whatever the seed.
  if (seed == default_seed || !path.ends_with(ending)) return path;
  return path.substr(0, path.size() - ending.size()) + "_s" + std::to_string(seed) + ending;
}

OutputPaths output_paths(const std::string& control_path, const std::string& pdb_path, bool mirror, bool scene,
                         int seed) {
  OutputPaths paths;
  paths.pdb = seeded_file_name(pdb_path, ".pdb", seed);
  // For a seed of 7 that is not the default, out.pdb gives out_s7.pdb and out_s7_mirror.pdb.
  if (mirror) paths.mirror = mirror_file_name(paths.pdb);
  if (scene) paths.scene = seeded_file_name(pov_file_name(control_path), ".pov", seed);
  return paths;
}

}  // namespace quorlance
