#!/usr/bin/env bash
# Installs the project under a staging root (DESTDIR), so that the package
# lands where `cmake --install` puts it for real, imports it from there with
# the interpreter it was built for, and runs the README's example on the
# worked example: its PDB file must be the installed program's.
set -euo pipefail
build=$1   # the project's build directory
source=$2  # the project's source directory
python=$3  # the interpreter
prefix=$4  # the install prefix
site=$5    # the package's install directory, absolute
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
DESTDIR="$work/root" cmake --install "$build" >/dev/null
staged="$work/root$site"
test -f "$staged/quorlance/__init__.py"
test -f "$staged/quorlance/py.typed"
# The Python blocks of the README (the module's section), one after the other.
doc="$source/README.md"
awk '/^```python/ {c = 1; next} c && /^```/ {c = 0} c' "$doc" >"$work/example.py"
test -s "$work/example.py"
cp -r "$source/examples/protease" "$work/run"
cd "$work/run"
PYTHONPATH="$staged" PYTHONDONTWRITEBYTECODE=1 "$python" -c \
  "import quorlance, sys; assert quorlance.__file__.startswith(sys.argv[1]), quorlance.__file__; print(quorlance.__version__)" \
  "$staged"
PYTHONPATH="$staged" PYTHONDONTWRITEBYTECODE=1 "$python" "$work/example.py"
"$work/root$prefix/bin/quorlance" protease.inp 2>/dev/null
cmp protease.pdb models.pdb
