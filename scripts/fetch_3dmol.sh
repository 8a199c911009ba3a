#!/usr/bin/env bash
# Fetches the viewer bundle the 3D page embeds: 3Dmol.js at one exact version
# from the npm registry, checks the tarball and the extracted files against
# third_party/3dmol/SHA256SUMS and puts them in third_party/3dmol/.
# Needs npm and the registry; the build itself never does.
set -euo pipefail
cd "$(dirname "$0")/.."
dest=third_party/3dmol
version=$(cat "$dest/VERSION")
tarball="3dmol-$version.tgz"
files=(build/3Dmol-min.js build/3Dmol-min.js.LICENSE.txt LICENSE)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$work" && npm pack --silent "3dmol@$version" >/dev/null)
[ -f "$work/$tarball" ] || { echo "npm pack did not give $tarball" >&2; exit 1; }

# Checksums of the tarball first, then of each file taken from it.
check() {  # <name in SHA256SUMS> <file>
  local want got
  want=$(awk -v n="$1" '$2 == n { print $1 }' "$dest/SHA256SUMS")
  [ -n "$want" ] || { echo "no checksum for $1 in $dest/SHA256SUMS" >&2; exit 1; }
  got=$(sha256sum "$2" | awk '{ print $1 }')
  if [ "$want" != "$got" ]; then
    echo "checksum mismatch for $1: expected $want, got $got" >&2
    exit 1
  fi
}
check "$tarball" "$work/$tarball"
tar -xzf "$work/$tarball" -C "$work" "${files[@]/#/package/}"
for f in "${files[@]}"; do
  check "$(basename "$f")" "$work/package/$f"
done
for f in "${files[@]}"; do
  install -m 644 "$work/package/$f" "$dest/$(basename "$f")"
done
echo "3Dmol.js $version: tarball and files match $dest/SHA256SUMS"
