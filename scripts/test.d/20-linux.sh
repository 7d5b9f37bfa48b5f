#!/usr/bin/env bash
# The Linux program end to end on the test build (tests/linux/program_scenario.sh):
# spintallies on its own session bus, offscreen, counting an mpv play.
# needs:
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$PWD/${SPINTALLIES_BUILD_DIR:-build/native}
# SPINTALLIES_APP and SPINTALLIES_CLI test other copies.
app=${SPINTALLIES_APP:-$build/src/ui/qt/spintallies}
cli=${SPINTALLIES_CLI:-$build/tools/cli/spintallies-cli}
if [ ! -x "$app" ]; then
  echo "spintallies was not built (Qt 6 missing?): nothing to test here"
  [ -n "${CI:-}" ] && exit 1
  exit 0
fi
exec bash tests/linux/program_scenario.sh "$app" "$cli"
