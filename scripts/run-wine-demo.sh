#!/usr/bin/env bash
# Builds SpinTallies for Windows and runs it under Wine beside the stand-in
# player, which plays a small demo playlist of generated, tagged songs.
# On your display when there is one; otherwise on a virtual display, and then
# a screenshot of the result is written and its path printed.
#
#   bash scripts/run-wine-demo.sh [SECONDS]
#
# SECONDS: how long to let it run when no one can watch it (default 60). With a
# display, it runs until you press Enter (or for SECONDS when there is no terminal).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${1:-60}

bash scripts/setup.sh
echo "== building the Windows program and the stand-in player"
build=${SPINTALLIES_WINDOWS_BUILD:-build/windows}   # another Windows build folder, if you keep one
if [ "$build" = build/windows ]; then
  [ -f build/windows/build.ninja ] || cmake --preset windows >/dev/null
  cmake --build --preset windows >/dev/null
else
  cmake --build "$build" >/dev/null
fi

demo=$root/build/wine-demo
exe=$(find "$build" -name SpinTallies.exe -print -quit)
region=$(find "$build" resources -name SpinTallies.dat -print -quit 2>/dev/null || true)
standin=$build/tools/standin/standin-player.exe
probe=$build/tests/e2e/e2e-probe.exe
for f in "$exe" "$region" "$standin" "$probe"; do
  [ -n "$f" ] && [ -f "$f" ] || { echo "run-wine-demo: missing build output ($f)" >&2; exit 1; }
done

# A fresh program folder each time, so every run starts counting from nothing.
rm -rf "$demo/app" "$demo/player" "$demo/music"
mkdir -p "$demo/app" "$demo/player" "$demo/music"
cp "$exe" "$demo/app/SpinTallies.exe"
cp "$region" "$demo/app/SpinTallies.dat"
cp "$standin" "$demo/player/"
# prefs.dat: a play counts after 4 seconds ("Target=" holds the count as two bytes).
printf '"Target=\004\376"\r\n"TargetType=1"\r\n"IDchklog=1"\r\n"Entries=\062\376"\r\n' > "$demo/app/prefs.dat"

echo "== making the demo songs (silent MP3 files with ID3v2 tags)"
playlist=$demo/player/playlist.txt
: > "$playlist"
n=0
while IFS='|' read -r artist title album length; do
  n=$((n + 1))
  file=$demo/music/$(printf '%02d' $n).mp3
  head -c 88200 /dev/zero | lame --quiet -r -s 44.1 --bitwidth 16 -m m - "$file" 2>/dev/null
  id3v2 -2 -a "$artist" -t "$title" -A "$album" "$file" >/dev/null
  echo "Z:${file//\//\\}|$artist - $title|$length" >> "$playlist"
done <<'SONGS'
The Quiet Hours|Northern Lights|Night Shift|7
Copper Wire|Static Bloom|Signals|6
The Quiet Hours|Last Tram Home|Night Shift|7
Marigold Avenue|Paper Boats|Harbour Days|6
Copper Wire|Low Voltage|Signals|6
The Quiet Hours|Northern Lights|Night Shift|7
Marigold Avenue|Lanterns|Harbour Days|6
Copper Wire|Static Bloom|Signals|6
SONGS

export WINEPREFIX=$demo/prefix WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=-all WINEARCH=win64
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
xvfb_pid=""
cleanup() {
  "$wineserver" -k 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT INT TERM

virtual=0
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
  virtual=1
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 8 -screen 0 1024x768x24 -nolisten tcp 8>"$fifo" >/dev/null 2>&1 &
  xvfb_pid=$!
  read -r -t 30 number < "$fifo" || { echo "run-wine-demo: Xvfb did not start" >&2; exit 1; }
  rm -f "$fifo"
  export DISPLAY=":$number"
  echo "== no display here: using the virtual display $DISPLAY"
fi

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "== preparing a Wine prefix in $WINEPREFIX (once; takes a little while)"
  "$wine" wineboot -i >/dev/null 2>&1
fi

echo "== starting the stand-in player and SpinTallies.exe"
(cd "$demo/player" && exec "$wine" standin-player.exe --no-stdin --repeat --play --playlist playlist.txt \
   > "$demo/player/standin.log" 2>&1) &
for _ in $(seq 100); do grep -q '^ready' "$demo/player/standin.log" 2>/dev/null && break; sleep 0.2; done
(cd "$demo/app" && exec "$wine" SpinTallies.exe > "$demo/app/spintallies.log" 2>&1) &

# Show the main window the way a double-click on its tray icon does.
shown=0
for _ in $(seq 60); do
  if "$wine" "$probe" windows SpinTallies.exe 2>/dev/null | grep -q 'SpinTalliesHook'; then
    hook=$("$wine" "$probe" windows SpinTallies.exe | awk -F'\t' '$3 == "SpinTalliesHook" {print $1; exit}')
    "$wine" "$probe" post "$hook" 0x200 1 0x203 && shown=1
    break
  fi
  sleep 0.5
done
[ $shown = 1 ] || { echo "run-wine-demo: SpinTallies did not start; see $demo/app/spintallies.log" >&2; exit 1; }

plays() {
  # Plays recorded so far: the sum of the all-time counts in local.dat.
  /usr/bin/python3 - "$demo/app/local.dat" <<'PY'
import sys
try:
    data = open(sys.argv[1], "rb").read()
except FileNotFoundError:
    print("0 plays of 0 songs"); sys.exit()
def unpack(b):
    return 0 if len(b) < 2 else b[0] + 255 * (0 if b[1] == 254 else b[1])
fields = data.split(b"\xff")
songs = unpack(fields[2])
total = sum(unpack(fields[3 + 6 * i + 5]) for i in range(songs))
print(f"{total} plays of {songs} songs")
PY
}

echo "== SpinTallies is running; the stand-in plays the demo songs (a play counts after 4 seconds)"
if [ $virtual = 0 ] && [ -t 0 ]; then
  echo "   Watch the weekly track chart fill up. Press Enter to stop."
  while ! read -r -t 5; do echo "   $(plays) counted"; done
else
  end=$((SECONDS + seconds))
  while [ $SECONDS -lt $end ]; do sleep 5; echo "   $(plays) counted"; done
  if [ $virtual = 1 ]; then
    shot=$demo/screenshot.png
    import -window root "$shot"
    echo "== screenshot of the virtual display: $shot"
  fi
fi
echo "== $(plays) counted; the statistics are in $demo/app/local.dat"
