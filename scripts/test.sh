#!/usr/bin/env bash
# Sets up, builds and runs every test of SpinTallies.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

echo "== layer order of the includes"
python3 scripts/check-layers.py

echo "== native build and unit tests (AddressSanitizer + UndefinedBehaviorSanitizer)"
cmake --preset native >/dev/null
cmake --build --preset native
ctest --preset native -j2

echo "== Windows build (mingw-w64)"
cmake --preset windows >/dev/null
cmake --build --preset windows

for step in scripts/test.d/*.sh; do
  [ -e "$step" ] || continue
  echo "== $(basename "$step" .sh)"
  bash "$step"
done

echo "All tests passed."
