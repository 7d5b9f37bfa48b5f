#!/usr/bin/env bash
# End-to-end tests: the real SpinTallies.exe under Wine on a virtual display,
# fed by the stand-in player (tools/standin). The scenarios are in
# tests/e2e/run_e2e.py; screenshots are kept in build/e2e-artifacts/.
# needs: windows
set -euo pipefail
cd "$(dirname "$0")/../.."

# The Windows build; test.sh has made it already, so this is quick then.
[ -f build/windows/build.ninja ] || cmake --preset windows >/dev/null
cmake --build --preset windows

# The Wine prefix this run makes is kept there for the package step's run (and the next ones).
export SPINTALLIES_WINE_PREFIXES=${SPINTALLIES_WINE_PREFIXES:-$PWD/build/wine-prefixes}

work=$(mktemp -d /tmp/spintallies-e2e.XXXXXX)
cleanup() {
  # Whatever the driver left behind: the Wine processes of this prefix, then the display.
  if [ -d "$work/prefix" ]; then
    WINEPREFIX="$work/prefix" /usr/lib/wine/wineserver -k 2>/dev/null || true
  fi
  if [ -f "$work/xvfb.pid" ]; then
    kill "$(cat "$work/xvfb.pid")" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

timeout --signal=TERM --kill-after=30 1200 \
  /usr/bin/python3 tests/e2e/run_e2e.py --build build/windows --source . \
    --artifacts build/e2e-artifacts --work "$work" "$@"
