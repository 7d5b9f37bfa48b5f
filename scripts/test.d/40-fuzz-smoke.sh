#!/usr/bin/env bash
# A few seconds of each fuzz target, so a target that no longer builds or
# trips at once is seen. The long runs: bash scripts/fuzz.sh 600.
# needs: fuzz
set -euo pipefail
cd "$(dirname "$0")/../.."
# Two targets at a time: the machine has two cores.
FUZZ_JOBS=2 bash scripts/fuzz.sh 5
