// Independent runs of one job with consecutive seeds, on threads. Each
// replica is a Job of its own, so its files are exactly those of a run
// with its seed alone, whatever the number of threads.
#pragma once

#include <string>
#include <vector>

#include "quorlance/core/console.hpp"
#include "quorlance/run/job.hpp"

namespace quorlance {

struct ReplicaResult {
  int seed = 0;
  bool finished = false;  // computed and written
  std::string text;       // the replica's console text
  std::string error;      // the message of a failed replica
};

// The number of CPUs this process may run on (its affinity mask).
int usable_cpus();

// Runs `count` replicas of `input` with seeds first_seed, first_seed + 1,
// ... on min(threads, count) threads, each checking its outputs (as
// check_outputs), then computing and writing its files. `console` shows one
// percentage for the whole set and its cancel check stops every replica;
// `watch` (may be null) is told of every replica's temporary files. A failed
// replica does not stop the others. `options` chooses the replicas' stream
// threads (see replica_stream_threads). Throws Error, before any replica
// starts, when the system refuses one of the threads.
std::vector<ReplicaResult> run_replicas(const JobInput& input, int first_seed, int count, int threads,
                                        const Console& console, TempFileWatch* watch = nullptr,
                                        RunOptions options = {});

// How many of `replica_threads` replica threads give their jobs a stream
// thread: all or none when forced; automatically only as many as leave a
// free CPU to each stream thread, so that replica and stream threads
// together never outnumber the free CPUs (`free_cpus`, see free_cpus()).
int replica_stream_threads(StreamThread choice, int replica_threads, int free_cpus);

}  // namespace quorlance
