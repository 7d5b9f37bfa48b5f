#!/usr/bin/env bash
# Builds the release preset and runs the benchmarks: the nine charts on a table
# at the limits of local.dat and the builders against the plain ranking rules
# (chart_bench); the song index against the scan and the import's own work
# (import_bench); loading and saving local.dat at the limits next to reading
# and writing its bytes (statistics_file_bench); reading the play journal whole
# and its last 100 plays of 1,000,000 (journal_bench). Extra arguments go to each
# benchmark program, e.g.
#   bash scripts/bench.sh --benchmark_filter=Charts/
# With --whole, it times whole commands instead (bench/time_command.py): an import of a
# made-up Last.fm history of 300,000 plays of 25,000 songs over ten years
# into an empty folder, charts and one recorded play on a local.dat at the
# limits of its format, and the chart of one year of a journal of 1,000,000
# plays (charts --from --to).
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
  # Median of five runs each (time_command.py): wall, CPU (user + system), peak memory.
  timed() { python3 bench/time_command.py 5 "$@"; }
  timed "rm -rf $data/empty && mkdir $data/empty" \
    "$cli" import --folder "$data/empty" --today 2025-12-13 "$data/lastfm.csv"
  full="$data/full/local.dat"
  timed "" cat "$full"
  # Reading the bytes into memory, one buffer of the file's size (as a load does).
  timed "" dd if="$full" of=/dev/null bs=32M
  timed "" cp "$full" "$data/full/copy.dat"
  # Reading them into one buffer, writing them to a new file and flushing it
  # to disk (as a save does).
  timed "" dd if="$full" of="$data/full/copy.dat" bs=32M conv=fsync
  rm -f "$data/full/copy.dat"
  timed "" "$cli" charts --folder "$data/full" --today 2021-12-01
  # One more play of the table's last song (the longest way for a scan), each
  # run on the file as it was.
  IFS=$'\t' read -r artist title album < <(python3 -c '
import sys
fields = open(sys.argv[1], "rb").read().split(b"\xff")
last = fields[3 + 6 * (32639 - 1):][:3]
print("\t".join(f.decode("cp1252") for f in last))' "$full")
  cp "$full" "$full.orig"
  timed "cp $full.orig $full" \
    "$cli" record --folder "$data/full" --today 2021-12-01 --artist "$artist" --title "$title" --album "$album"
  mv "$full.orig" "$full"
  # A rename that merges half the songs of a file at the limits into the other
  # half, against one recorded play (a load and a save) of the same file.
  pairs="$data/pairs/local.dat"
  [ -f "$pairs" ] || { mkdir -p "$data/pairs"; python3 bench/make_full_statistics.py "$pairs" --pairs; }
  cp "$pairs" "$pairs.orig"
  timed "cp $pairs.orig $pairs" \
    "$cli" record --folder "$data/pairs" --today 2021-12-01 --artist "Artist A" --title "Title 0" --album "Album 0"
  timed "cp $pairs.orig $pairs" \
    "$cli" rename --folder "$data/pairs" --today 2021-12-01 --artist "Artist B" --to "Artist A"
  mv "$pairs.orig" "$pairs"
  # A chart of one year of a journal of 1,000,000 plays (one save per play),
  # over ten years and over that one year alone.
  cmake --build --preset release --target make_journal_folder
  for span in "journal10 2017-01-01" "journal1y 2026-01-01"; do
    set -- $span
    [ -f "$data/$1/plays.jsonl" ] || { mkdir -p "$data/$1"; build/release/bench/make_journal_folder "$data/$1" 1000000 "$2" 2026-12-31; }
    timed "" "$cli" charts --folder "$data/$1" --from 2026-01-01 --to 2026-12-31 --today 2026-12-31
  done
  timed "" "$cli" plays --folder "$data/journal10" --from 2026-01-01 --to 2026-12-31 --last 1
  timed "" "$cli" charts --folder "$data/journal10" --today 2026-12-31
  # The last 100 plays right after the import of the 300,000 plays above.
  rm -rf "$data/imported" && mkdir "$data/imported"
  "$cli" import --folder "$data/imported" --today 2025-12-13 "$data/lastfm.csv" >/dev/null
  python3 bench/time_command.py 11 "" "$cli" plays --folder "$data/imported" --last 100
  exit 0
fi
cmake --build --preset release --target chart_bench import_bench statistics_file_bench journal_bench
build/release/bench/chart_bench "$@"
build/release/bench/import_bench "$@"
build/release/bench/statistics_file_bench "$@"
build/release/bench/journal_bench "$@"
