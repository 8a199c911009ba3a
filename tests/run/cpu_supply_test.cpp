// The automatic stream thread is taken only where a CPU besides the run's own
// is free: the rule on given counts, the reading of /proc/stat, and a job
// that follows the count it is given rather than looking for itself.
#include <gtest/gtest.h>

#include <sched.h>

#include <filesystem>
#include <string>

#include "quorlance/run/cpu_supply.hpp"
#include "quorlance/run/job.hpp"
#include "quorlance/run/replicas.hpp"
#include "test_support.hpp"

namespace quorlance::testing {
namespace {

namespace fs = std::filesystem;

TEST(CpuSupply, FreeCpusAreTheIdleOnesUpToTheAllowed) {
  struct Case {
    int allowed, online, others, free;
  };
  const Case cases[] = {
      {15, 15, 0, 15},  // idle machine
      {15, 15, 14, 1},  // all but one busy: only the run's own CPU
      {15, 15, 13, 2},  // one to spare
      {15, 15, 40, 0},  // overloaded
      {1, 15, 0, 1},    // taskset -c 0: never a second CPU
      {2, 15, 5, 2},    // a cluster job of two CPUs on a half-busy node
      {2, 15, 13, 2},   // ... on a full node whose other jobs keep to theirs
      {2, 15, 14, 1},   // ... where one of them spills over
      {8, 15, 7, 8},    // others fit outside the mask
      {8, 15, 12, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(free_cpus({c.allowed, c.online, c.others}), c.free)
        << c.allowed << " allowed of " << c.online << ", " << c.others << " others running";
  }
  // With the free count, the automatic choice: the run's own CPU and one more.
  EXPECT_FALSE(wants_stream_thread(StreamThread::automatic, free_cpus({15, 15, 14})));
  EXPECT_TRUE(wants_stream_thread(StreamThread::automatic, free_cpus({15, 15, 13})));
  // Replicas: a stream thread for each replica thread that leaves one free CPU.
  EXPECT_EQ(replica_stream_threads(StreamThread::automatic, 8, free_cpus({15, 15, 3})), 4);
  EXPECT_EQ(replica_stream_threads(StreamThread::automatic, 8, free_cpus({15, 15, 7})), 0);
  EXPECT_EQ(replica_stream_threads(StreamThread::automatic, 8, free_cpus({15, 15, 0})), 7);
}

TEST(CpuSupply, ProcsRunningOfProcStat) {
  const std::string head = "cpu  10 0 5 100 0 0 0 0 0 0\ncpu0 10 0 5 100 0 0 0 0 0 0\nintr 5 1 2\nctxt 99\n";
  EXPECT_EQ(procs_running_of(head + "processes 120\nprocs_running 3\nprocs_blocked 0\n"), 3);
  EXPECT_EQ(procs_running_of(head + "procs_running 27"), 27);  // at the very end
  EXPECT_EQ(procs_running_of(head + "procs_blocked 0\n"), -1);
  EXPECT_EQ(procs_running_of(head + "procs_running x\n"), -1);
  EXPECT_EQ(procs_running_of(head + "procs_running -2\n"), -1);
  EXPECT_EQ(procs_running_of("procs_running 3\n"), -1);  // not a line of its own
  EXPECT_EQ(procs_running_of(""), -1);
}

TEST(CpuSupply, ReadsThisProcess) {
  cpu_set_t set;
  CPU_ZERO(&set);
  ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
  const CpuSupply supply = read_cpu_supply();
  EXPECT_EQ(supply.allowed, CPU_COUNT(&set));
  EXPECT_GE(supply.online, supply.allowed);
  EXPECT_GE(supply.others_running, 0);
  const int free = free_cpus(supply);
  EXPECT_GE(free, 0);
  EXPECT_LE(free, supply.allowed);
}

// Threads of this process now.
int threads_now() {
  int n = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/task")) ++n;
  return n;
}

// `automatic` follows RunOptions::free_cpus; `on` and `off` ignore it.
TEST(CpuSupply, JobTakesTheStreamThreadAsItsCountSays) {
  struct Case {
    StreamThread choice;
    int free;
    int threads;  // during the configurations
  };
  const Case cases[] = {{StreamThread::automatic, 1, 1}, {StreamThread::automatic, 2, 2}, {StreamThread::automatic, 0, 1},
                        {StreamThread::on, 0, 2},        {StreamThread::off, 15, 1}};
  const fs::path protease = fs::path(QUORLANCE_SOURCE_DIR) / "examples" / "protease";
  for (const Case& c : cases) {
    const TempDir dir;
    fs::copy(protease, dir.path(), fs::copy_options::recursive);
    const std::string control = (dir.path() / "protease.inp").string();
    int seen = 0;
    const Console quiet([](std::string_view) {});
    const Console console([](std::string_view) {}, {}, [&](int, int) { seen = std::max(seen, threads_now()); });
    ASSERT_EQ(threads_now(), 1);
    {
      const fs::path here = fs::current_path();
      fs::current_path(dir.path());
      RunOptions options{c.choice};
      options.free_cpus = c.free;
      Job job(read_job("protease.inp", quiet), default_seed, options);
      job.compute(console);
      fs::current_path(here);
    }
    EXPECT_EQ(seen, c.threads) << static_cast<int>(c.choice) << " with " << c.free << " free";
  }
}

}  // namespace
}  // namespace quorlance::testing
