#!/usr/bin/env bash
# Builds the release preset and runs the chart benchmarks: the nine charts on a
# table at the limits of local.dat, and the builders against the plain ranking
# rules on a smaller table. Extra arguments go to the benchmark program, e.g.
#   bash scripts/bench.sh --benchmark_filter=Charts/
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release --target chart_bench
build/release/bench/chart_bench "$@"
