#!/usr/bin/env bash
# The Linux program end to end, as a person runs it: spintallies started on its
# own session bus (offscreen, no screen needed) with a data folder of its own,
# mpv playing a tagged MP3 and a tagged FLAC, the plays landing in local.dat; a command-line
# import while it runs kept whole through its next counted play; one copy per user;
# a missing window outline and a read-only data folder ending start-up with a
# message.
#
# usage: program_scenario.sh SPINTALLIES SPINTALLIES_CLI
# Run by scripts/test.d/40-linux.sh on the test build, and by the package
# scenario on the installed package's programs.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/check.bash"

if [ "${1:-}" != "--on-own-bus" ]; then
  [ $# -eq 2 ] || { echo "usage: $0 SPINTALLIES SPINTALLIES_CLI" >&2; exit 2; }
  plugin=""
  for p in /usr/lib/mpv-mpris/mpris.so /etc/mpv/scripts/mpris.so; do [ -f "$p" ] && plugin=$p && break; done
  for tool in mpv lame id3v2 sox dbus-run-session; do
    command -v "$tool" >/dev/null || { echo "missing: $tool"; exit 1; }
  done
  [ -n "$plugin" ] || { echo "missing: the mpv-mpris plugin"; exit 1; }
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  export APP=$1 CLI=$2 PLUGIN=$plugin WORK=$work
  dbus-run-session -- bash "$0" --on-own-bus
  exit $?
fi

# From here on, on a session bus of its own.
export QT_QPA_PLATFORM=offscreen XDG_DATA_HOME=$WORK/data
data=$XDG_DATA_HOME/spintallies
mkdir -p "$data" "$WORK/music"
# A short target: 2 seconds (prefs.dat as the options dialog writes it).
printf '"Target=\x02\xfe"\r\n"TargetType=1"\r\n"IDchklog=1"\r\n"Entries=\x32\xfe"\r\n' > "$data/prefs.dat"
# Ten seconds of silence, tagged.
song=$WORK/music/song.mp3
{ printf 'RIFF\x24\x71\x02\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00\x40\x1f\x00\x00\x80\x3e\x00\x00\x02\x00\x10\x00data\x00\x71\x02\x00'
  head -c 160000 /dev/zero; } > "$WORK/music/song.wav"
lame --quiet "$WORK/music/song.wav" "$song"
id3v2 -a "Script Artist" -t "Script Song" -A "Script Album" "$song"

"$APP" > "$WORK/app.log" 2>&1 &
pid=$!
sleep 2
check "the program starts and stays up" kill -0 $pid
check "a second copy ends at once" timeout 10 "$APP"
check "the first copy is still there" kill -0 $pid
check "no local.dat before any play" test ! -e "$data/local.dat"

mpv --no-config --load-scripts=no --script="$PLUGIN" --ao=null --vo=null --no-terminal --idle=no "$song" &
mpv=$!
for _ in $(seq 60); do [ -e "$data/local.dat" ] && break; sleep 0.25; done
check "the play lands in local.dat" test -e "$data/local.dat"
sleep 1
charts=$("$CLI" charts --folder "$data" 2>&1)
echo "$charts"
check "the weekly chart holds the song once, from its tags" grep -Eq '^\S*\s+1\s+Script Artist\s+Script Song\s+Script Album\s+1$' <<<"$charts"
kill $mpv 2>/dev/null; wait $mpv 2>/dev/null

# Another writer while the program runs: the command line imports 100 plays
# as mpv plays a second song; the program counts that song on top of them
# instead of writing back the table it had.
second=$WORK/music/second.mp3
cp "$song" "$second"
id3v2 -a "Second Artist" -t "Second Song" -A "Second Album" "$second"
today=$(date +%F)
for _ in $(seq 100); do printf '%s	Imported Artist	Imported Song	Imported Album
' "$today"; done > "$WORK/plays.txt"
mpv --no-config --load-scripts=no --script="$PLUGIN" --ao=null --vo=null --no-terminal --idle=no "$second" &
mpv=$!
imported=$("$CLI" import --folder "$data" "$WORK/plays.txt" 2>&1)
check "the import ends with status 0" test $? -eq 0
echo "$imported"
check "the import says it imported 100 plays" grep -qF "Imported 100 plays (1 new song)" <<<"$imported"
plays_of() {  # plays_of ARTIST: that artist's plays in all time, as local.dat holds them now
  "$CLI" charts --folder "$data" --period alltime --entries 0 --format json |
    python3 -c 'import json, sys
rows = json.load(sys.stdin)["rows"]
print(sum(int(r["cells"][-1]) for r in rows if r["cells"][0] == sys.argv[1]))' "$1"
}
for _ in $(seq 60); do [ "$(plays_of "Second Artist")" = 1 ] && break; sleep 0.25; done
check "the second song is counted" test "$(plays_of "Second Artist")" = 1
sleep 1
alltime=$("$CLI" charts --folder "$data" --period alltime --entries 0 2>&1)
echo "$alltime"
check "local.dat keeps the 100 imported plays" test "$(plays_of "Imported Artist")" = 100
check "local.dat keeps the first song's play" test "$(plays_of "Script Artist")" = 1
check "local.dat holds all 102 plays" test "$(plays_of "Script Artist")$(plays_of "Imported Artist")$(plays_of "Second Artist")" = "11001"
kill $mpv 2>/dev/null; wait $mpv 2>/dev/null

# A FLAC file with Vorbis comments (made by sox, tagged by mutagen) counts with
# only tagged songs counted, album included.
flac=$WORK/music/third.flac
sox -n -r 8000 -c 1 "$flac" synth 10 sine 440 vol 0.01
/usr/bin/python3 -c 'import sys; from mutagen.flac import FLAC
f = FLAC(sys.argv[1]); f["ARTIST"] = "Flac Artist"; f["TITLE"] = "Flac Song"; f["ALBUM"] = "Flac Album"; f.save()' "$flac"
mpv --no-config --load-scripts=no --script="$PLUGIN" --ao=null --vo=null --no-terminal --idle=no "$flac" &
mpv=$!
for _ in $(seq 60); do [ "$(plays_of "Flac Artist")" = 1 ] && break; sleep 0.25; done
check "the FLAC file is counted from its Vorbis comments" test "$(plays_of "Flac Artist")" = 1
charts=$("$CLI" charts --folder "$data" 2>&1)
check "the FLAC file's album is counted with it" grep -Eq '\s+Flac Artist\s+Flac Song\s+Flac Album\s+1$' <<<"$charts"
kill $mpv 2>/dev/null; wait $mpv 2>/dev/null
kill $pid; wait $pid 2>/dev/null

# Without its outline file the program does not start, and says why.
mkdir -p "$WORK/bare" "$WORK/data2"
cp "$APP" "$WORK/bare/spintallies"
XDG_DATA_HOME=$WORK/data2 timeout 20 "$WORK/bare/spintallies" > "$WORK/bare.log" 2>&1
check "a missing outline ends start-up with status 1" test $? -eq 1
check "the message names the outline file" grep -q "SpinTallies.dat: the window outline file was not found" "$WORK/bare.log"

# A data folder it cannot write (a read-only mount) ends start-up with status
# 1 and a message naming the folder and the reason, never silently.
mkdir -p "$WORK/data3/spintallies"
if mount --bind "$WORK/data3/spintallies" "$WORK/data3/spintallies" 2>/dev/null; then
  mount -o remount,bind,ro "$WORK/data3/spintallies"
  XDG_DATA_HOME=$WORK/data3 timeout 20 "$APP" > "$WORK/ro.log" 2>&1
  check "a read-only data folder ends start-up with status 1" test $? -eq 1
  check "the message names the folder and the reason" \
    grep -qF "$WORK/data3/spintallies: the data folder cannot be used (Read-only file system)" "$WORK/ro.log"
  umount "$WORK/data3/spintallies"
else
  echo "skipped: a read-only data folder (mounting needs root)"
fi

checks_done
