#!/usr/bin/env bash
# Installs what the tests need (Debian packages, only when missing), runs the
# README's Quick start in a clean copy, builds the program and runs every
# test: the Release build's suite (memcheck included), the same suite under
# the sanitizers, and bounded fuzzing.
# Exits non-zero at the first stage that fails.
set -euo pipefail
cd "$(dirname "$0")/.."

# Build and unit tests; benchmarks; fuzzing and sanitizers (clang's runtime);
# the real clients the output is checked with (a PDB reader, the ray tracer);
# memcheck; the structure reader (gemmi, header-only, with the PEG parser and
# zlib it needs); the checks of the deposition file (the PDBx dictionary and
# the gemmi program); Ceres for the search.
packages=(cmake g++ make libgtest-dev libbenchmark-dev clang libclang-rt-14-dev libtsan2
          python3 python3-gemmi povray valgrind binutils parallel chromium
          python3-dev pybind11-dev python3-pybind11 python3-numpy python3-pytest python3-pandas python3-matplotlib
          libeigen3-dev python3-scipy locales git gemmi-dev tao-pegtl-dev zlib1g-dev libcifpp-data gemmi libceres-dev)
./scripts/install_deps.sh "${packages[@]}"

# The workflow and cluster examples: Snakemake and a one-node Slurm cluster
# (scripts/slurm_cluster.sh), without the recommended extras. About 60 s to
# install Snakemake (64 packages) and 8 s for Slurm and munge.
cluster_packages=(snakemake munge slurmctld slurmd slurm-client)
./scripts/install_deps.sh --no-install-recommends "${cluster_packages[@]}"

jobs=$(nproc)
# Build directories; override them to keep several trees apart.
build=${QUORLANCE_BUILD_DIR:-build}
build_asan=${QUORLANCE_ASAN_BUILD_DIR:-build-asan}
build_fuzz=${QUORLANCE_FUZZ_BUILD_DIR:-build-fuzz}
build_tsan=${QUORLANCE_TSAN_BUILD_DIR:-build-tsan}
fuzz_seconds=${QUORLANCE_FUZZ_SECONDS:-30}

# Each stage's start says how long the script has run, so that the log shows
# where CI's time goes.
stage() { printf '\n=== %s (at %d min %02d s) ===\n' "$*" $((SECONDS / 60)) $((SECONDS % 60)); }

# The README's Quick start command as a new user runs it: in a clean copy of
# the checkout, installed under a staging folder (never /usr/local).
stage "Quick start from the README"
bash tests/quick_start/check_quick_start.sh || [ $? -eq 77 ]  # 77: not a git checkout

stage "Release build and tests"
# (Tests on by name: a Quick start build in the same folder switched them off.)
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUORLANCE_TESTS=ON -DQUORLANCE_PYTHON=ON -DPython3_EXECUTABLE=/usr/bin/python3
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs"
# What the workflow and cluster examples did (up, submitted, done, compared,
# down), which ctest shows only for a failure.
grep -h -E '^(slurm example|snakemake (local|slurm))( \[|:)' "$build"/Testing/Temporary/LastTest*.log || true

# The whole suite again with AddressSanitizer and UndefinedBehaviorSanitizer;
# the first report ends the test that made it. Tests labelled slow, the
# browser tests (which run no code of ours that the sanitizers watch) and the
# workflow and cluster examples (the test cluster is one per machine) are
# left to the Release stage. This build also keeps the hot loops on their SSE2
# paths, so the reference runs prove them as the Release stage proves AVX2.
stage "Sanitizer build (SSE2 paths) and tests"
cmake -S . -B "$build_asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORLANCE_SANITIZE=ON -DQUORLANCE_BASELINE_SIMD=ON
cmake --build "$build_asan" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$build_asan" --output-on-failure --no-tests=error -j "$jobs" -LE 'slow|browser|workflow'

# Jobs on threads at once under ThreadSanitizer, without and with their
# stream threads, and the stream thread's own tests (its ring run through
# and handed back), and the search's starts: only the libraries and these
# tests are built with it.
stage "ThreadSanitizer build, the threaded jobs, the stream thread and the search"
cmake -S . -B "$build_tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORLANCE_TSAN=ON
cmake --build "$build_tsan" -j "$jobs" --target jobs_test random_source_test search_test
TSAN_OPTIONS=halt_on_error=1 "$build_tsan/tests/run/jobs_test" --gtest_filter='Jobs.EveryReferenceRun*'
TSAN_OPTIONS=halt_on_error=1 "$build_tsan/tests/model/random_source_test" --gtest_filter='RandomStream.*'
# The search's starts on threads, and stopped by a time limit.
TSAN_OPTIONS=halt_on_error=1 "$build_tsan/tests/search/search_test" --gtest_filter='Search.SameFiles*:Search.TimeLimit*'

# Bounded fuzzing with clang: every regression input once, then each target
# for a fixed time from the seed corpus. Any crash, sanitizer report, broken
# invariant or input running past its time limit fails the stage; the input
# is kept under the scratch directory printed below.
stage "Fuzzing, ${fuzz_seconds} s per target"
cmake -S . -B "$build_fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DQUORLANCE_FUZZ=ON -DQUORLANCE_TESTS=OFF
cmake --build "$build_fuzz" -j "$jobs" --target fuzz_control_file fuzz_positions fuzz_distances fuzz_whole_run \
  fuzz_report
scratch=$(mktemp -d /tmp/quorlance-fuzz-ci-XXXXXX)
echo "fuzz scratch: $scratch"
declare -A timeout_of=([control_file]=10 [positions]=10 [distances]=10 [whole_run]=20 [report]=20)
pids=()
for target in control_file positions distances whole_run report; do
  (
    set -e
    fuzzer="$build_fuzz/fuzz/fuzz_$target"
    flags=(-timeout="${timeout_of[$target]}" -rss_limit_mb=2048 -max_len=4096 -close_fd_mask=2
           -artifact_prefix="$scratch/$target-")
    # libFuzzer does not time inputs it is only asked to run: timeout does.
    for input in fuzz/regressions/"$target"/*; do
      [ -f "$input" ] || continue
      timeout "${timeout_of[$target]}" "$fuzzer" "${flags[@]}" "$input" >>"$scratch/$target-regressions.log" 2>&1 ||
        { echo "regression input $input failed (status $?)" >>"$scratch/$target-regressions.log"; exit 1; }
    done
    mkdir -p "$scratch/corpus-$target"
    "$fuzzer" "${flags[@]}" -max_total_time="$fuzz_seconds" -print_final_stats=1 \
      "$scratch/corpus-$target" fuzz/corpus/"$target" >"$scratch/$target.log" 2>&1
  ) &
  pids+=("$!:$target")
done
failed=0
for entry in "${pids[@]}"; do
  pid=${entry%%:*}
  target=${entry#*:}
  if wait "$pid"; then
    echo "fuzz_$target: $(grep -a -m1 -E '^stat::number_of_executed_units' "$scratch/$target.log" | awk '{print $2}') inputs, no finding"
  else
    failed=1
    echo "fuzz_$target FAILED:"
    for log in "$scratch/$target-regressions.log" "$scratch/$target.log"; do
      [ -f "$log" ] && grep -a -A40 -m1 -E 'ERROR|invariant broken|timeout|SUMMARY|regression input' "$log"
    done
    find "$scratch" -maxdepth 1 -name "$target-*" ! -name '*.log' -print
  fi
done
[ "$failed" -eq 0 ] || { echo "fuzzing found a fault; inputs kept in $scratch"; exit 1; }
rm -rf "$scratch"
echo
echo "All stages passed in $((SECONDS / 60)) min $((SECONDS % 60)) s."
