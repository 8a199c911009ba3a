#!/usr/bin/env bash
# Installs the Debian packages the build needs, and any named on the command
# line, that are not installed yet (apt-get, through sudo when not root).
# Without arguments: what the Quick start builds (the program, its library,
# quorlance-report, quorlance-search and quorlance-av). scripts/run_tests.sh
# passes its larger list.
#
#   ./scripts/install_deps.sh [--no-install-recommends] [PACKAGE ...]
#
# On a system without dpkg it installs nothing and says what to provide.
set -euo pipefail

# A C++20 compiler, CMake 3.25 and a build tool; Eigen 3.3 and gemmi (its
# headers, with the PEG parser and zlib they need) for the report; Ceres for
# the search.
build_packages=(cmake g++ make libeigen3-dev gemmi-dev tao-pegtl-dev zlib1g-dev libceres-dev)
apt_options=()
if [ "${1:-}" = --no-install-recommends ]; then
  apt_options+=(--no-install-recommends)
  shift
fi
packages=("${build_packages[@]}" "$@")

if ! command -v dpkg >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
  echo "install_deps.sh: not a Debian-like system; provide a C++20 compiler (GCC 11 or Clang 14 and later)," \
       "CMake 3.25 or later, make, Eigen 3.3 or later, gemmi 0.5 (headers, with PEGTL and zlib) and Ceres yourself." >&2
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null 2>&1 || {
    echo "install_deps.sh: these Debian packages are missing and there is no sudo: ${missing[*]}" >&2
    exit 1
  }
  sudo_cmd=(sudo)
fi
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${apt_options[@]}" "${missing[@]}"
