#!/usr/bin/env bash
# Regenerates the committed artwork in resources/: the skin and movement
# pictures, the tray icon, the link cursor, the window outline SpinTallies.dat
# and a composed picture of the skin. Run from anywhere: bash scripts/artwork.sh
set -euo pipefail
cd "$(dirname "$0")/.."

out_dir="${1:-resources}"
tool_dir="build/artwork-tool"
mkdir -p "$tool_dir" "$out_dir"
g++ -std=c++20 -O2 -Wall -Wextra -o "$tool_dir/artwork" tools/artwork/artwork.cpp
"$tool_dir/artwork" "$out_dir"
echo "artwork written to $out_dir"
