#!/usr/bin/env bash
# Configures the tree as if a dependency were not installed and expects the
# configure step to fail with the Debian package to install.
# Usage: missing_package.sh CMAKE SOURCE_DIR CXX_COMPILER
set -uo pipefail
cmake=$1
source=$2
cxx=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
expect() {
  local package=$1
  shift
  rm -rf "$work/build"
  if "$cmake" -S "$source" -B "$work/build" -DCMAKE_CXX_COMPILER="$cxx" -DQUORLANCE_TESTS=OFF "$@" \
      >"$work/out" 2>&1; then
    echo "FAIL: configured with $* (expected a failure naming $package)"
    status=1
  elif ! tr -s ' \n' ' ' <"$work/out" | grep -q "install the package $package\|install $package"; then
    echo "FAIL: with $*, the message does not name $package:"
    tail -15 "$work/out"
    status=1
  fi
}
expect libeigen3-dev -DCMAKE_DISABLE_FIND_PACKAGE_Eigen3=ON
expect pybind11-dev -DQUORLANCE_PYTHON=ON -DPython3_EXECUTABLE=/usr/bin/python3 -DCMAKE_DISABLE_FIND_PACKAGE_pybind11=ON
expect libbenchmark-dev -DQUORLANCE_BENCH=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
expect tao-pegtl-dev -DCMAKE_DISABLE_FIND_PACKAGE_pegtl=ON
expect zlib1g-dev -DCMAKE_DISABLE_FIND_PACKAGE_ZLIB=ON
[ $status -eq 0 ] && echo "a missing Eigen, pybind11, Google Benchmark, PEGTL or zlib is named by its Debian package"
exit $status
