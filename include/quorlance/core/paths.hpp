// Every output path of a run, derived in one place.
#pragma once

#include <string>

namespace quorlance {

// True when the first occurrence of `suffix` in `path` is its ending.
bool ends_with_first(const std::string& path, const std::string& suffix);

// The PDB path of a control file's output value: ".pdb" appended unless the
// path ends with its first ".pdb".
std::string pdb_file_name(const std::string& path);

// The mirror file of a PDB path: run7.pdb -> run7_mirror.pdb,
// a.pdb.x.pdb -> a.pdb.x.pdb_mirror.pdb.
std::string mirror_file_name(const std::string& pdb_path);

// The scene of a control file: runs/job1.inp -> runs/job1.pov,
// job1.ctl -> job1.ctl.pov.
std::string pov_file_name(const std::string& control_path);

// A replica's file name: "_s<seed>" in front of the path's final `ending`
// (".pdb" or ".pov"): run.pdb -> run_s7.pdb, runs/job1.pov -> runs/job1_s7.pov.
// The default seed keeps the name.
std::string seeded_file_name(const std::string& path, const std::string& ending, int seed);

// The files a run writes; an empty path is a file it does not write.
struct OutputPaths {
  std::string pdb;
  std::string mirror;
  std::string scene;
};

// From the control file's path, its PDB path (".pdb" appended already),
// whether the mirror file and the scene are written, and the seed.
OutputPaths output_paths(const std::string& control_path, const std::string& pdb_path, bool mirror, bool scene,
                         int seed);

}  // namespace quorlance
