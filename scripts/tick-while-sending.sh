#!/usr/bin/env bash
# How long the Linux program's tick takes while its sender waits on a server
# that hangs, against the tick with sending off: mpris-tick-delay of the test
# build, which runs the program's tick and its sender (a SendWorker with
# libcurl, woken after each save and asked for its outcome at every tick, as
# the program does), on a session bus of its own beside mpv playing a 4-second
# song on repeat (a play counted and saved every 4 s). The server is the tests'
# stand-in (tests/listenbrainz_standin.py) on 127.0.0.1, told to hang: it reads
# each request and never answers. Each data folder starts with 200 recorded
# plays; with sending on, they wait, and the sender's first request hangs for
# the whole measure (shorter than its 30 s timeout).
#
#   bash scripts/tick-while-sending.sh [SECONDS] [ROUNDS]   # default 25 s, 2 rounds of both cases
#
# SPINTALLIES_BUILD_DIR names another test build (default build/native).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-25}
rounds=${2:-2}
if [ -n "${SPINTALLIES_BUILD_DIR:-}" ]; then
  build=$PWD/$SPINTALLIES_BUILD_DIR
else
  cmake --preset native >/dev/null
  cmake --build --preset native -j6 --target mpris-tick-delay spintallies-cli >/dev/null
  build=$PWD/build/native
fi
tool=$build/tests/linux/mpris-tick-delay
cli=$build/tools/cli/spintallies-cli
plugin=""
for p in /usr/lib/mpv-mpris/mpris.so /etc/mpv/scripts/mpris.so; do [ -f "$p" ] && plugin=$p && break; done
for tool_name in mpv lame sox id3v2 dbus-run-session python3; do
  command -v "$tool_name" >/dev/null || { echo "missing: $tool_name"; exit 1; }
done
[ -n "$plugin" ] || { echo "missing: the mpv-mpris plugin"; exit 1; }

work=$(mktemp -d)
standin=""
cleanup() { [ -n "$standin" ] && kill "$standin" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
mkdir -p "$work/server" "$work/music"
printf '{"mode": "hang"}' > "$work/server/control.json"
python3 tests/listenbrainz_standin.py --record "$work/server/accepted.jsonl" --control "$work/server/control.json" \
  --log "$work/server/requests.jsonl" > "$work/server/port" &
standin=$!
for _ in $(seq 100); do [ -s "$work/server/port" ] && break; sleep 0.1; done
port=$(cat "$work/server/port")

# Two data folders alike: a target of 2 seconds (prefs.dat as the options
# dialog writes it) and 200 plays; sending on towards the hung server in one.
for case in off hung; do
  folder=$work/$case
  mkdir -p "$folder"
  printf '"Target=\x02\xfe"\r\n"TargetType=1"\r\n"IDchklog=1"\r\n"Entries=\x32\xfe"\r\n' > "$folder/prefs.dat"
  if [ "$case" = hung ]; then
    echo measuring-token | "$cli" send --folder "$folder" --set-token >/dev/null
    "$cli" send --folder "$folder" --enable --server "http://127.0.0.1:$port" >/dev/null
  fi
  for i in $(seq 1 200); do "$cli" record --folder "$folder" --artist "Waiting Band" --title "Waiting $i" >/dev/null; done
done
sox -n -r 8000 -c 1 "$work/music/tone.wav" synth 4 sine 440 vol 0.01
lame --quiet "$work/music/tone.wav" "$work/music/tone.mp3"
id3v2 -a "Tick Artist" -t "Tick Song" "$work/music/tone.mp3" >/dev/null

export TOOL=$tool WORK=$work PLUGIN=$plugin SECONDS_TO_MEASURE=$seconds ROUNDS=$rounds
echo "mpris-tick-delay $seconds s per case, $rounds rounds, beside mpv playing a 4 s song on repeat; $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
dbus-run-session -- bash -s <<'INNER'
set -euo pipefail
export QT_QPA_PLATFORM=offscreen
mpv --no-config --load-scripts=no --script="$PLUGIN" --ao=null --vo=null --no-terminal --loop-file=inf \
  "$WORK/music/tone.mp3" >/dev/null 2>&1 &
mpv=$!
sleep 2
for round in $(seq 1 "$ROUNDS"); do
  echo "sending off:        $("$TOOL" "$SECONDS_TO_MEASURE" --folder "$WORK/off" --send | head -1)"
  echo "the server hanging: $("$TOOL" "$SECONDS_TO_MEASURE" --folder "$WORK/hung" --send | tr '\n' ' ')"
done
kill "$mpv"
INNER
# Well again, the stand-in lets go of the requests it held, and logs them.
printf '{"mode": "ok"}' > "$work/server/control.json"
sleep 1
hung=$(python3 -c 'import json, sys
print(sum(1 for l in open(sys.argv[1]) if json.loads(l)["status"] is None))' "$work/server/requests.jsonl")
echo "requests the stand-in held without answering: $hung"
