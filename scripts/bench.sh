#!/usr/bin/env bash
# Builds the release preset and runs the benchmarks: the nine charts on a table
# at the limits of local.dat and the builders against the plain ranking rules
# (chart_bench); the song index against the scan and the import's own work
# (import_bench). Extra arguments go to both benchmark programs, e.g.
#   bash scripts/bench.sh --benchmark_filter=Charts/
# With --whole, it times whole commands instead (GNU time): an import of a
# made-up Last.fm history of 300,000 plays of 25,000 songs over ten years
# into an empty folder, and charts and one recorded play on a local.dat at the
# limits of its format.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
if [ "${1:-}" = "--whole" ]; then
  cmake --build --preset release --target spintallies-cli
  cli=build/release/tools/cli/spintallies-cli
  data=build/release/bench-data
  mkdir -p "$data"
  [ -f "$data/lastfm.csv" ] || python3 bench/make_lastfm_history.py "$data/lastfm.csv"
  [ -f "$data/full/local.dat" ] || { mkdir -p "$data/full"; python3 bench/make_full_statistics.py "$data/full/local.dat"; }
  timed() { /usr/bin/time -f "%e s wall, %U s user, %M KB peak: $*" "$@" >/dev/null; }
  for run in 1 2 3; do
    rm -rf "$data/empty" && mkdir "$data/empty"
    timed "$cli" import --folder "$data/empty" --today 2025-12-13 "$data/lastfm.csv"
  done
  timed cat "$data/full/local.dat"
  timed "$cli" charts --folder "$data/full" --today 2021-12-01
  cp "$data/full/local.dat" "$data/full/local.dat.orig"
  timed "$cli" record --folder "$data/full" --today 2021-12-01 --artist "Artist number 1" --title "Title 1"
  mv "$data/full/local.dat.orig" "$data/full/local.dat"
  exit 0
fi
cmake --build --preset release --target chart_bench import_bench
build/release/bench/chart_bench "$@"
build/release/bench/import_bench "$@"
