#!/usr/bin/env bash
# Installs the project into a staging prefix, builds the outside consumer
# against it and runs it on the worked example: find_package(quorlance)
# and the installed headers must be all a user needs.
set -euo pipefail
build=$1    # the project's build directory
source=$2   # the project's source directory
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
test -x "$work/prefix/bin/quorlance"
# The README's library example, the first C++ block of its section.
awk '/^## Using the library/ {s = 1} s && /^```cpp/ {c = 1; next} c && /^```/ {exit} c' "$source/README.md" \
  >"$work/readme_example.cpp"
test -s "$work/readme_example.cpp"
cmake -S "$source/tests/consumer" -B "$work/build" -DCMAKE_PREFIX_PATH="$work/prefix" -DCMAKE_BUILD_TYPE=Release \
  -DREADME_EXAMPLE="$work/readme_example.cpp" >/dev/null
cmake --build "$work/build" >/dev/null
mkdir "$work/run"
for f in protease.inp positions.dat distances.dat; do cp "$source/examples/protease/$f" "$work/run/"; done
(cd "$work/run" && "$work/build/consumer" protease.inp)
(cd "$work/run" && "$work/build/readme_example" && mv protease.pdb library.pdb)
# The installed program writes the same file.
(cd "$work/run" && "$work/prefix/bin/quorlance" protease.inp 2>/dev/null && cmp protease.pdb library.pdb)
