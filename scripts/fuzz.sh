#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer + UndefinedBehaviorSanitizer)
# and runs each for SECONDS (default 60):
#   bash scripts/fuzz.sh [SECONDS]
#   bash scripts/fuzz.sh --build    only build them (the test command builds them ahead)
# FUZZ_TARGETS="tags playlist" picks targets (default: all); FUZZ_JOBS=2 runs
# two at a time. Inputs found on the way go to build/fuzz/corpus/<target> (the
# seeds in fuzz/corpus/<target> stay as they are); a crashing input is saved in
# build/fuzz/artifacts/<target>/ and the script fails.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
targets="${FUZZ_TARGETS:-tags container_tags playlist statistics prefs region names players import_any import_tsv import_lastfm import_listenbrainz import_listenbrainz_zip import_spotify import_rockbox import_maloja import_counts ledger pending_import journal rules send_answer zip_members}"
jobs="${FUZZ_JOBS:-1}"
build=build/fuzz

cmake --preset fuzz >/dev/null
mkdir -p "$build"
# The build's own output only when it fails (ninja tells its errors on standard output).
if ! cmake --build --preset fuzz -j2 --target $(for t in $targets; do printf 'fuzz_%s ' "$t"; done) \
    >"$build/build.log" 2>&1; then
  cat "$build/build.log"
  exit 1
fi
[ "$seconds" = "--build" ] && exit 0

run_one() {
    local t="$1" work="$build/corpus/$1" artifacts="$build/artifacts/$1/" log="$build/fuzz_$1.log"
    mkdir -p "$work" "$artifacts"
    if "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$artifacts" -print_final_stats=1 "$work" "fuzz/corpus/$t" >"$log" 2>&1; then
        local runs
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        echo "fuzz_$t: ${seconds} s, ${runs:-?} inputs, no finding"
    else
        echo "fuzz_$t: FINDING (log $log, input in $artifacts)"
        tail -n 40 "$log"
        return 1
    fi
}

status=0
pids=()
for t in $targets; do
    run_one "$t" &
    pids+=($!)
    if [ "${#pids[@]}" -ge "$jobs" ]; then
        wait "${pids[0]}" || status=1
        pids=("${pids[@]:1}")
    fi
done
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
exit $status
