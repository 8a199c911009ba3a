// Seeds and replicas: every accepted seed a stream of its own, replica files
// equal to the runs with their seeds alone, whatever the thread count.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "quorlance/core/capacity.hpp"
#include "quorlance/core/paths.hpp"
#include "quorlance/model/random_source.hpp"
#include "quorlance/run/replicas.hpp"
#include "test_support.hpp"

namespace quorlance::testing {
namespace {

namespace fs = std::filesystem;

// Taken from the source directory set at build time, so the tests find the example from whatever
// directory they are started in.
const fs::path example_dir = fs::path(QUORLANCE_SOURCE_DIR) / "examples" / "protease";

void copy_example(const TempDir& dir) {
  // Copies the three input files alone, so any .pdb or .pov found later was written by a run. A
  // second copy into the same directory would throw, as fs::copy refuses to replace files.
  for (const char* f : {"protease.inp", "positions.dat", "distances.dat"}) fs::copy(example_dir / f, dir.path() / f);
}

// s0 as the generator forms it from a seed.
long long initial_transform(long long seed) { return std::llabs((rng_increment - seed) % rng_modulus); }

TEST(Seeds, AcceptedSeedsGiveEveryInitialTransformExactlyOnce) {
  // One counter for each possible s0, from 0 to rng_modulus - 1.
  std::vector<int> seen(rng_modulus, 0);
  // The scan reaches well past both accepted ranges, so a seed wrongly accepted outside them would
  // raise some counter to 2. The ranges hold 150890 + 563135 = 714025 seeds, one for each s0.
  for (long long seed = -1000000; seed <= 2000000; ++seed) {
    if (seed_accepted(seed)) ++seen[static_cast<std::size_t>(initial_transform(seed))];
  }
  // ASSERT stops at the first wrong counter; EXPECT could print hundreds of thousands of failures.
  for (int s0 = 0; s0 < rng_modulus; ++s0) ASSERT_EQ(seen[s0], 1) << "s0 " << s0;
  // The edges, and a seed that shares the default run's stream.
  for (const long long seed : {0LL, 150889LL, 301779LL, 864913LL, 1566LL}) EXPECT_TRUE(seed_accepted(seed)) << seed;
  // Each of the first four lies one step outside an accepted range.
  for (const long long seed : {-1LL, 150890LL, 301778LL, 864914LL, 300212LL}) EXPECT_FALSE(seed_accepted(seed)) << seed;
  // The absolute value folds seeds on either side of 150889 together: 1566 and 300212 are both
  // 149323 away from it.
  EXPECT_EQ(initial_transform(300212), initial_transform(1566));
}

TEST(Seeds, FileNamesCarryTheSeed) {
  struct Case {
    std::string control, pdb;
    int seed;
    std::string want_pdb, want_mirror, want_scene;
  };
  // The model files follow the PDB path and the scene follows the control file, each with its own
  // directory. Only a final .inp is dropped from the control name, so job1.ctl stays whole. A PDB
  // name with an earlier .pdb inside keeps its ending before _mirror.pdb. The default seed adds no
  // suffix.
  const Case cases[] = {
      {"run.inp", "run.pdb", 7, "run_s7.pdb", "run_s7_mirror.pdb", "run_s7.pov"},
      {"runs/job1.inp", "out/job1.pdb", 7, "out/job1_s7.pdb", "out/job1_s7_mirror.pdb", "runs/job1_s7.pov"},
      {"job1.ctl", "a.pdb.x.pdb", 7, "a.pdb.x_s7.pdb", "a.pdb.x_s7.pdb_mirror.pdb", "job1.ctl_s7.pov"},
      {"run.inp", "run.pdb", default_seed, "run.pdb", "run_mirror.pdb", "run.pov"},
  };
  for (const Case& c : cases) {
    const OutputPaths p = output_paths(c.control, c.pdb, true, true, c.seed);
    EXPECT_EQ(p.pdb, c.want_pdb);
    EXPECT_EQ(p.mirror, c.want_mirror);
    EXPECT_EQ(p.scene, c.want_scene);
  }
}

TEST(Seeds, RefusedSeedStopsBeforeReading) {
  const TempDir dir;
  copy_example(dir);
  // The value starts with a dash but must still be taken as the seed, not as another option.
  const RunResult run = run_program_in(dir, {"--seed", "-1566", "protease.inp"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.stderr, banner +
                            "\n\nERROR: Seed -1566 is not accepted: the seeds from 0 to 150889 and from 301779 to "
                            "864913 give every random stream once.\n\n");
  EXPECT_FALSE(dir.exists("protease.pdb"));
}

TEST(Seeds, ExplicitDefaultSeedIsTheDefaultRun) {
  const TempDir plain;
  const TempDir seeded;
  copy_example(plain);
  copy_example(seeded);
  const RunResult a = run_program_in(plain, {"protease.inp"});
  // 1566 is the default seed, so the files must also keep their plain names, without _s1566.
  const RunResult b = run_program_in(seeded, {"--seed", "1566", "protease.inp"});
  EXPECT_EQ(a.status, 0);
  EXPECT_EQ(a.stderr, b.stderr);
  for (const char* f : {"protease.pdb", "protease_mirror.pdb", "protease.pov"}) EXPECT_EQ(plain.read(f), seeded.read(f)) << f;
}

// The models of a PDB file, one string of coordinates each.
std::vector<std::string> models_of(const std::string& pdb) {
  std::vector<std::string> models;
  std::string current;
  std::size_t at = 0;
  while (at < pdb.size()) {
    const std::size_t end = pdb.find('\n', at);
    const std::string line = pdb.substr(at, end - at);
    // Columns 31 to 54 hold x, y and z, 8 characters each. Leaving out serial numbers and names
    // makes two models equal exactly when their printed coordinates are.
    if (line.starts_with("ATOM")) current += line.substr(30, 24);
    // A model counts only once its ENDMDL is reached; clearing then keeps its atoms out of the
    // next one.
    if (line.starts_with("ENDMDL")) {
      models.push_back(current);
      current.clear();
    }
    at = end + 1;
  }
  return models;
}

TEST(Replicas, FilesEqualSeparateRunsWhateverTheThreads) {
  const TempDir separate;
  copy_example(separate);
  // Replicas count up from the default seed, so four of them use 1566 to 1569. The separate runs
  // can share a directory because each seed gives its own file names.
  for (const char* seed : {"1566", "1567", "1568", "1569"}) {
    ASSERT_EQ(run_program_in(separate, {"--seed", seed, "protease.inp"}).status, 0);
  }
  struct Setting {
    const char* threads;
    const char* stream_thread;
  };
  // The last with a stream thread for every replica, whatever the CPUs.
  for (const auto [threads, stream_thread] : {Setting{"1", "auto"}, Setting{"4", "off"}, Setting{"4", "on"}}) {
    // A fresh directory for each setting, so files from the previous one cannot stand in for
    // missing output.
    const TempDir together;
    copy_example(together);
    const RunResult run = run_program_in(
        together, {"--replicas", "4", "--threads", threads, "--stream-thread", stream_thread, "protease.inp"});
    ASSERT_EQ(run.status, 0) << run.stderr;
    int files = 0;
    for (const auto& entry : fs::directory_iterator(separate.path())) {
      const std::string name = entry.path().filename().string();
      // Skips the copied inputs and compares only what the runs wrote.
      if (!name.ends_with(".pdb") && !name.ends_with(".pov")) continue;
      ++files;
      // Compared inside EXPECT_TRUE so that a mismatch names the file instead of printing both
      // files whole.
      EXPECT_TRUE(together.read(name) == separate.read(name))
          << name << " with " << threads << " threads, stream thread " << stream_thread;
    }
    // 4 seeds times 3 files: models, mirror models and scene. Without this count the loop would
    // pass even if it had compared nothing.
    EXPECT_EQ(files, 12);
  }
}

TEST(Replicas, ModelsOfFourReplicasAreAllDistinct) {
  const TempDir dir;
  copy_example(dir);
  // Four replicas from seed 7 use the seeds 7 to 10, as the file names below show.
  ASSERT_EQ(run_program_in(dir, {"--replicas", "4", "--seed", "7", "protease.inp"}).status, 0);
  std::set<std::string> distinct;
  std::size_t total = 0;
  for (const char* f : {"protease_s7.pdb", "protease_s8.pdb", "protease_s9.pdb", "protease_s10.pdb"}) {
    const std::vector<std::string> models = models_of(dir.read(f));
    EXPECT_EQ(models.size(), 50u) << f;
    total += models.size();
    distinct.insert(models.begin(), models.end());
  }
  // The set drops repeats, so the sizes agree only if all 4 * 50 = 200 models differ, within a
  // replica and between replicas.
  EXPECT_EQ(distinct.size(), total);
}

TEST(Replicas, FailedReplicaFailsTheSetAndTheOthersStay) {
  const TempDir dir;
  copy_example(dir);
  // A directory under the output's name makes opening that file for writing fail. The seeds are
  // 1567 to 1569, so the middle replica is the one that fails.
  fs::create_directory(dir.path() / "protease_s1568.pdb");  // in the way of one replica's file
  const RunResult run = run_program_in(dir, {"--replicas", "3", "--seed", "1567", "protease.inp"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.stderr.find("Replica with seed 1568 failed:\n\nERROR: Could not write to file protease_s1568.pdb\n"),
            std::string::npos)
      << run.stderr;
  // The replicas on either side of the failed one must still write their files, though the exit
  // status reports the failure.
  EXPECT_TRUE(dir.exists("protease_s1567.pdb"));
  EXPECT_TRUE(dir.exists("protease_s1569.pdb"));
}

// Automatically a replica gets a stream thread only when a CPU is free for
// it; forced, every replica or none.
TEST(Replicas, StreamThreadsOnlyWhereACpuIsFree) {
  struct Case {
    StreamThread choice;
    int replica_threads;
    int cpus;
    int streamed;
  };
  // The automatic count is the CPUs left after one for each replica thread, at least 0 and at most
  // one for each replica thread: 4 threads on 15 CPUs leave 11, capped at 4; 10 leave 5; 20 leave
  // none.
  const Case cases[] = {
      {StreamThread::automatic, 1, 1, 0},  {StreamThread::automatic, 1, 2, 1}, {StreamThread::automatic, 4, 15, 4},
      {StreamThread::automatic, 10, 15, 5}, {StreamThread::automatic, 15, 15, 0}, {StreamThread::automatic, 20, 15, 0},
      {StreamThread::on, 15, 15, 15},      {StreamThread::on, 1, 1, 1},         {StreamThread::off, 4, 15, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(replica_stream_threads(c.choice, c.replica_threads, c.cpus), c.streamed)
        << static_cast<int>(c.choice) << ", " << c.replica_threads << " threads on " << c.cpus << " CPUs";
  }
  // A single run follows the same rule: automatic needs a second CPU, while on and off disregard
  // the count.
  EXPECT_FALSE(wants_stream_thread(StreamThread::automatic, 1));
  EXPECT_TRUE(wants_stream_thread(StreamThread::automatic, 2));
  EXPECT_TRUE(wants_stream_thread(StreamThread::on, 1));
  EXPECT_FALSE(wants_stream_thread(StreamThread::off, 8));
}

TEST(Options, HelpAndVersionAndMalformedOptions) {
  const TempDir dir;
  const RunResult help = run_binary(dir, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.stderr, "");  // the text goes to standard output, no banner
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::string usage = "\n  Usage :  quorlance <InputFileName> \n\n";
  // A number with trailing text is refused whole. After "--" everything is a file name, so --b.inp
  // becomes a second one and is one too many.
  const Case cases[] = {
      {{"--seed"}, "\nERROR: Option --seed needs a value.\n\n"},
      {{"--seed", "7x", "a.inp"}, "\nERROR: Option --seed needs an integer, not '7x'.\n\n"},
      {{"--replicas", "0", "a.inp"}, "\nERROR: Option --replicas needs a count from 1 to 100000.\n\n"},
      {{"--threads", "-2", "a.inp"}, "\nERROR: Option --threads needs a count from 1 to 4096.\n\n"},
      {{"--frobnicate", "a.inp"}, "\nERROR: Unknown option --frobnicate\n\n"},
      {{"--stream-thread", "always", "a.inp"}, "\nERROR: Option --stream-thread needs auto, on or off.\n\n"},
      {{"a.inp", "--stream-thread"}, "\nERROR: Option --stream-thread needs a value.\n\n"},
      {{"--seed", "7"}, "\n\nERROR: You must specify an InputFilename !!!\n"},
      {{"a.inp", "--", "--b.inp"}, "\nERROR: Too many arguments !!!\n\n"},
  };
  // The directory stays empty and a.inp does not exist, so these messages also show that the
  // arguments are checked before the input is opened.
  for (const Case& c : cases) {
    const RunResult run = run_program_in(dir, c.args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.stderr, banner + usage + c.message);
  }
}

}  // namespace
}  // namespace quorlance::testing
