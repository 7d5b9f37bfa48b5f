#!/usr/bin/env bash
# Regenerates the committed artwork in resources/: the skin and movement
# pictures, the tray icon, the link cursor, the window outline SpinTallies.dat
# and a composed picture of the skin.
#
#   bash scripts/artwork.sh           # rewrite resources/
#   bash scripts/artwork.sh --check   # regenerate elsewhere; fail if resources/ differs
set -euo pipefail
cd "$(dirname "$0")/.."

# The tool is a target of the native build (tools/artwork); that build is
# configured here when it is not yet, and only this target is built.
build_dir="${SPINTALLIES_BUILD_DIR:-build/native}"
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake --preset native >/dev/null
  build_dir="build/native"
fi
cmake --build "$build_dir" --target spintallies-artwork >/dev/null
tool="$build_dir/tools/artwork/spintallies-artwork"

if [ "${1:-}" = "--check" ]; then
  out_dir="$(mktemp -d)"
  trap 'rm -rf "$out_dir"' EXIT
  "$tool" "$out_dir"
  diff -r "$out_dir" resources >/dev/null || {
    echo "resources/ differs from what tools/artwork draws; run: bash scripts/artwork.sh" >&2
    exit 1
  }
  echo "resources/ matches tools/artwork"
  exit 0
fi

"$tool" resources
echo "artwork written to resources/"
