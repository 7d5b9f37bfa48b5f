#!/usr/bin/env bash
# A few seconds of each fuzz target, so a target that no longer builds or
# trips at once is seen. The long runs: bash scripts/fuzz.sh 600.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/fuzz.sh 5
