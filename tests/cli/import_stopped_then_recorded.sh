# An import stopped half-way by a write that fails for real (a folder holds the
# temporary file's name), then plays recorded before the next import, as many
# as the import counts and more: the next import counts every play it holds
# exactly once, and the recorded plays stay, as if nothing had been stopped.
source "$(dirname "$0")/common.bash"
cat >plays.csv <<'CSV'
uts,utc_time,artist,artist_mbid,album,album_mbid,track,track_mbid
1709467200,"03 Mar 2024, 12:00",Artist,,Album,,Song,
1709380800,"02 Mar 2024, 12:00",Artist,,Album,,Song,
1709294400,"01 Mar 2024, 12:00",Other,,,,Tune,
CSV

# Records one play of Artist - Song in folder $1, $2 times.
record_plays() {
  for _ in $(seq 1 "$2"); do
    run record --folder "$1" --today 2024-03-10 --artist Artist --title Song --album Album
    expect_rc 0
  done
}

# Every song's plays, weeks and months, one line a song in a fixed order.
counts_of() {
  run export --folder "$1" --format json
  expect_rc 0
  python3 - "$work/out" <<'PY'
import json, sys
songs = json.load(open(sys.argv[1]))["songs"]
for s in sorted(songs, key=lambda s: (s["artist"], s["title"], s["album"])):
    print(s["artist"], s["title"], s["album"], s["plays"], s["weeks"], s["months"], sep="|")
PY
}

for stop in local.dat imported.dat; do
  for times in 3 5; do
    rm -rf clean k
    mkdir clean k
    for f in clean k; do
      run record --folder "$f" --today 2024-03-01 --artist Abc --title Def
      expect_rc 0
    done
    run import --folder clean --today 2024-03-10 plays.csv
    expect_rc 0
    record_plays clean "$times"
    run import --folder clean --today 2024-03-10 plays.csv
    expect_rc 0

    mkdir "k/$stop.new"
    run import --folder k --today 2024-03-10 plays.csv
    expect_rc 1
    expect_stderr_has "$stop"
    rmdir "k/$stop.new"
    [ -f k/imported.pending ] || fail "stopped before $stop: no mark of the import"
    record_plays k "$times"
    run import --folder k --today 2024-03-10 plays.csv
    expect_rc 0
    if [ "$stop" = local.dat ]; then
      grep -qF "Imported 3 plays" "$work/out" || fail "stopped before local.dat: the plays were not imported again"
      grep -qF "had not been written" "$work/out" || fail "stopped before local.dat: not told so"
    else
      grep -qF "had been written whole" "$work/out" || fail "stopped before the ledger: not told so"
    fi
    [ ! -e k/imported.pending ] || fail "stopped before $stop: the mark stayed"
    expect_same_file k/imported.dat clean/imported.dat
    counts_of clean >clean.txt
    counts_of k >k.txt
    cmp -s k.txt clean.txt || fail "stopped before $stop, $times plays recorded: $(diff clean.txt k.txt)"
    grep -q "^Artist|Song|Album|$((2 + times))|" k.txt || fail "Artist - Song is not counted $((2 + times)) times"
  done
done
