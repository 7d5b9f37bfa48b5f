#!/usr/bin/env bash
# Sets up, builds and runs SpinTallies: the Linux program on this desktop (or,
# without a display, its charts on the command line). The Windows program with
# the stand-in player under Wine is scripts/run-wine-demo.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
exec bash scripts/run-linux.sh "$@"
