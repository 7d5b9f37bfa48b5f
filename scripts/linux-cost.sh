#!/usr/bin/env bash
# What the Linux program costs while it only watches: the CPU time (user +
# system, from /proc/PID/stat) of a release build of spintallies, offscreen on
# a session bus of its own, over a whole measured span, once with no player on
# the bus and once with mpv (and its MPRIS plugin) playing a song on repeat.
#
#   bash scripts/linux-cost.sh [SECONDS]    # default 60 s per case
#
# SPINTALLIES_BUILD_DIR=build/native measures an existing build instead.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
if [ -n "${SPINTALLIES_BUILD_DIR:-}" ]; then
  app=$PWD/$SPINTALLIES_BUILD_DIR/src/ui/qt/spintallies
else
  cmake --preset release >/dev/null
  cmake --build --preset release --target spintallies >/dev/null
  app=$PWD/build/release/src/ui/qt/spintallies
fi
plugin=""
for p in /usr/lib/mpv-mpris/mpris.so /etc/mpv/scripts/mpris.so; do [ -f "$p" ] && plugin=$p && break; done
for tool in mpv lame dbus-run-session; do
  command -v "$tool" >/dev/null || { echo "missing: $tool"; exit 1; }
done
[ -n "$plugin" ] || { echo "missing: the mpv-mpris plugin"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export APP="$app" PLUGIN="$plugin" WORK="$work" SECONDS_TO_MEASURE="$seconds"

dbus-run-session -- bash -s <<'INNER'
set -euo pipefail
export QT_QPA_PLATFORM=offscreen XDG_DATA_HOME=$WORK/data XDG_CONFIG_HOME=$WORK/config
mkdir -p "$XDG_DATA_HOME" "$WORK/music"
# Thirty seconds of silence, as an MP3.
{ printf 'RIFF\x24\xa6\x0e\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00\x40\x1f\x00\x00\x80\x3e\x00\x00\x02\x00\x10\x00data\x00\xa6\x0e\x00'
  head -c 960000 /dev/zero; } > "$WORK/music/song.wav"
lame --quiet "$WORK/music/song.wav" "$WORK/music/song.mp3"

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
measure() {  # measure LABEL: the program's share of one core over the span
  local pid=$1 label=$2 before after
  sleep 5  # start-up is not what is measured
  before=$(cpu_ticks "$pid")
  sleep "$SECONDS_TO_MEASURE"
  after=$(cpu_ticks "$pid")
  awk -v b="$before" -v a="$after" -v t="$ticks" -v s="$SECONDS_TO_MEASURE" -v l="$label" \
    'BEGIN { printf "%-22s %6.2f s CPU in %d s: %.3f %% of one core\n", l, (a - b) / t, s, 100 * (a - b) / t / s }'
}

"$APP" > "$WORK/app.log" 2>&1 &
app=$!
measure $app "no player"
mpv --no-config --load-scripts=no --script="$PLUGIN" --ao=null --vo=null --no-terminal \
    --loop-file=inf "$WORK/music/song.mp3" &
mpv=$!
measure $app "mpv playing"
kill $mpv $app
wait $mpv $app 2>/dev/null || true
INNER
