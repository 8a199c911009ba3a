#!/usr/bin/env bash
# Installs what the tests need (Debian packages, only when missing), builds
# the program and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

# Build and unit tests; benchmarks; fuzzing and sanitizers (clang's runtime);
# the real clients the output is checked with (a PDB reader, the ray tracer);
# memcheck.
packages=(cmake g++ make libgtest-dev libbenchmark-dev clang libclang-rt-14-dev
          python3 python3-gemmi povray valgrind)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q "${missing[@]}"
fi

jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"
