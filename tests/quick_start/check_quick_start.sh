#!/usr/bin/env bash
# The README's Quick start command, run as a new user runs it: taken from the
# README, in a clean copy of the checkout (the files git tracks, nothing
# built, no outputs), with the install redirected by DESTDIR into a staging
# folder (so nothing is written into /usr/local), the program found on the
# PATH there. Then the worked example's files are compared with the
# reference run of the same inputs, and the installed report runs on them.
#
#   tests/quick_start/check_quick_start.sh [SOURCE_DIR]
set -euo pipefail
source=$(cd "${1:-$(dirname "$0")/../..}" && pwd)

command -v git >/dev/null && git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1 || {
  echo "not a git checkout: the Quick start check needs the list of tracked files; skipped"
  exit 77
}

# The first sh block of the Quick start section.
block=$(awk '/^## /{inside = ($0 == "## Quick start")} inside && /^```sh$/{code=1; next}
             inside && code && /^```$/{exit} inside && code{print}' "$source/README.md")
[ -n "$block" ] || { echo "README.md: no sh block under '## Quick start'"; exit 1; }
if grep -qw sudo <<<"$block"; then
  echo "the Quick start command uses sudo, which would drop DESTDIR and install into the system; not run"
  exit 1
fi

work=$(mktemp -d /tmp/quorlance-quick-start-XXXXXX)
trap 'rm -rf "$work"' EXIT
clone=$work/quorlance
stage=$work/stage
mkdir -p "$clone"
# Tracked files as they are in the working tree (a file deleted there is left out).
(cd "$source" && git ls-files -z --cached | while IFS= read -r -d '' f; do
  [ -e "$f" ] && printf '%s\0' "$f"
done | xargs -0 cp --parents -P -t "$clone")

echo "In a clean copy of the checkout ($clone), with DESTDIR=$stage:"
printf '$ %s\n' "$block"
prefix_bin=$stage/usr/local/bin
start=$(date +%s)
(cd "$clone" && DESTDIR=$stage PATH="$prefix_bin:$PATH" bash -euo pipefail -c "$block")
echo "Quick start: $(( $(date +%s) - start )) s"

status=0
fail() { echo "FAIL: $*"; status=1; }
[ -x "$prefix_bin/quorlance" ] || fail "the program is not installed under $prefix_bin"
for tool in quorlance-report quorlance-search quorlance-av; do
  [ -x "$prefix_bin/$tool" ] || fail "$tool is not installed under $prefix_bin"
done
# The worked example, against the reference run of the same inputs.
expected=$source/tests/golden/protease_all_switches/expected
example=$clone/examples/protease
cmp -s "$expected/small_fluct.pdb" "$example/protease.pdb" || fail "protease.pdb differs from the reference run"
cmp -s "$expected/small_fluct_mirror.pdb" "$example/protease_mirror.pdb" ||
  fail "protease_mirror.pdb differs from the reference run"
[ -s "$example/protease.pov" ] || fail "no protease.pov"
summary=$(cd "$example" && PATH="$prefix_bin:$PATH" quorlance-report protease.inp 2>/dev/null) ||
  fail "the installed quorlance-report failed on the worked example"
[[ $summary == VERDICT:* ]] || fail "the report's summary does not start with its verdict"
[ $status -eq 0 ] && echo "Quick start: built, installed under the staging folder, worked example as the reference run"
exit $status
