#!/usr/bin/env bash
# Regenerates the committed artwork in resources/: the skin and movement
# pictures, the tray icon, the link cursor, the window outline SpinTallies.dat
# and a composed picture of the skin.
#
#   bash scripts/artwork.sh           # rewrite resources/
#   bash scripts/artwork.sh --check   # regenerate elsewhere; fail if resources/ differs
set -euo pipefail
cd "$(dirname "$0")/.."

tool_dir="build/artwork-tool"
mkdir -p "$tool_dir"
g++ -std=c++20 -O2 -Wall -Wextra -o "$tool_dir/artwork" tools/artwork/artwork.cpp

if [ "${1:-}" = "--check" ]; then
  out_dir="$(mktemp -d)"
  trap 'rm -rf "$out_dir"' EXIT
  "$tool_dir/artwork" "$out_dir"
  diff -r "$out_dir" resources >/dev/null || {
    echo "resources/ differs from what tools/artwork draws; run: bash scripts/artwork.sh" >&2
    exit 1
  }
  echo "resources/ matches tools/artwork"
  exit 0
fi

"$tool_dir/artwork" resources
echo "artwork written to resources/"
