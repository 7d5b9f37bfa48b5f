#!/usr/bin/env bash
# The packages as a user gets them: scripts/package.sh writes dist/ (from the
# release build, build/app, and the Windows build), then
# tests/package/packages_scenario.sh checks the Debian package and the Windows
# zip and runs their programs (the zip's under Wine).
# needs: app windows
set -uo pipefail
cd "$(dirname "$0")/../.."

bash scripts/package.sh || { echo "FAILED: scripts/package.sh"; exit 1; }
cmake --build --preset windows --target e2e-probe standin-player >/dev/null || exit 1
exec bash tests/package/packages_scenario.sh
