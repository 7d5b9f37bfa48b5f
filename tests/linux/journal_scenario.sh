#!/usr/bin/env bash
# Two writers of one data folder at the same time, as a person runs them: the
# Linux program (offscreen, on a session bus of its own) counting four songs
# that a real mpv plays, while the command line imports made-up histories of
# thousands of plays (ListenBrainz JSON lines and Last.fm CSV, over the days of
# this week and the days before it) one file after another. Afterwards:
#   - `plays --last N --format json` lists every play once: each mpv play with
#     its time within the run and player mpv, each imported play with the time
#     of its export; no id twice;
#   - local.dat's all-time counts are the journal's plays, song by song, and
#     its week chart the journal's plays of this week;
#   - `charts --from SUNDAY --to TODAY` is the week's chart (tracks, artists,
#     albums), when this command line has charts --from.
#
# usage: journal_scenario.sh SPINTALLIES SPINTALLIES_CLI
# Registered in ctest (linux_journal_scenario); exits 77 (skipped) without
# mpv, its MPRIS plugin or the tools that make the songs.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/check.bash"

if [ "${1:-}" != "--on-own-bus" ]; then
  [ $# -eq 2 ] || { echo "usage: $0 SPINTALLIES SPINTALLIES_CLI" >&2; exit 2; }
  plugin=""
  for p in /usr/lib/mpv-mpris/mpris.so /etc/mpv/scripts/mpris.so /usr/lib/x86_64-linux-gnu/mpv/scripts/mpris.so; do
    [ -f "$p" ] && plugin=$p && break
  done
  for tool in mpv lame id3v2 sox dbus-run-session python3; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
  done
  [ -n "$plugin" ] || { echo "skipped: the mpv-mpris plugin is missing"; exit 77; }
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  # A zone in which it is about noon now, so that the run's day (and week)
  # cannot change under it whenever it runs.
  utc_hour=$((10#$(date -u +%H)))
  offset=$((utc_hour - 12))
  if [ $offset -ge 0 ]; then zone="NOON+$offset"; else zone="NOON-$((-offset))"; fi
  export TZ=$zone
  export APP=$1 CLI=$2 PLUGIN=$plugin WORK=$work
  dbus-run-session -- bash "$0" --on-own-bus
  exit $?
fi

# From here on, on a session bus of its own.
export QT_QPA_PLATFORM=offscreen XDG_DATA_HOME=$WORK/data
data=$XDG_DATA_HOME/spintallies
mkdir -p "$data" "$WORK/music" "$WORK/histories"
today=$(date +%F)
sunday=$(date -d "$today -$(date +%w) days" +%F)
echo "local time $(date '+%F %T') (TZ=$TZ); this week from $sunday"
# Count after 2 seconds (prefs.dat as the options dialog writes it).
printf '"Target=\x02\xfe"\r\n"TargetType=1"\r\n"IDchklog=1"\r\n"Entries=\x32\xfe"\r\n' > "$data/prefs.dat"

# Four tagged songs of 5 seconds; the last is also in the histories.
songs=()
n=0
for tags in "Mpv Artist|First Played|Mpv Album" "Mpv Artist|Second Played|Mpv Album" \
            "Dvořák Ensemble|Largo|New World" "Shared Artist|Shared Song|Shared Album"; do
  n=$((n + 1))
  IFS='|' read -r artist title album <<<"$tags"
  song=$WORK/music/$n.mp3
  sox -n -r 8000 -c 1 "$WORK/music/$n.wav" synth 5 sine 440 vol 0.01
  lame --quiet "$WORK/music/$n.wav" "$song"
  id3v2 -a "$artist" -t "$title" -A "$album" "$song" >/dev/null
  songs+=("$song")
done

# The histories: 170 files of 100 plays, every file spread over the last ten
# days (a play every 50 s, each song's plays far apart), written as each
# service documents its export. manifest.json keeps every file's plays.
python3 - "$WORK/histories" <<'PY'
import csv, json, os, sys, time
out = sys.argv[1]
files, per_file = 170, 100
now = int(time.time())
pool = [("Кино", "Группа крови", "Группа крови"), ("周杰伦", "晴天", "叶惠美"), ("Björk", "Jóga", "Homogenic"),
        ("Sigur Rós", "Svefn-g-englar", ""), ("Shared Artist", "Shared Song", "Shared Album"),
        ('The "Quoted", Band', "Comma, Song", 'Album "One"'), ("Emoji 😀", "Smile", "")]
pool += [("Artist %d" % (i % 9), "Song %d" % i, "Album %d" % (i % 5) if i % 4 else "") for i in range(40)]
plays = {k: [] for k in range(files)}
for n in range(files * per_file):
    artist, title, album = pool[(n * 7) % len(pool)]
    plays[n % files].append([artist, title, album, now - 120 - 50 * n])
manifest = {}
for k in range(files):
    if k % 2 == 0:
        name = "listens-%02d.jsonl" % k
        with open(os.path.join(out, name), "w", encoding="utf-8") as f:
            for artist, title, album, at in plays[k]:
                track = {"artist_name": artist, "track_name": title}
                if album: track["release_name"] = album
                f.write(json.dumps({"listened_at": at, "track_metadata": track}, ensure_ascii=False) + "\n")
    else:
        name = "scrobbles-%02d.csv" % k
        with open(os.path.join(out, name), "w", encoding="utf-8", newline="") as f:
            w = csv.writer(f, lineterminator="\r\n")
            w.writerow(["uts", "utc_time", "artist", "artist_mbid", "album", "album_mbid", "track", "track_mbid"])
            for artist, title, album, at in plays[k]:
                w.writerow([at, time.strftime("%d %b %Y, %H:%M", time.gmtime(at)), artist, "", album, "", title, ""])
    manifest[name] = plays[k]
json.dump(manifest, open(os.path.join(out, "manifest.json"), "w", encoding="utf-8"), ensure_ascii=False)
PY
mapfile -t histories < <(cd "$WORK/histories" && ls listens-* scrobbles-* | sort -t- -k2)

started=$(date +%s)
"$APP" > "$WORK/app.log" 2>&1 &
pid=$!
# Up once it listens for requests to show its window, its last step before running.
for _ in $(seq 80); do [ -S "$data/spintallies.socket" ] && break; kill -0 $pid 2>/dev/null || break; sleep 0.25; done
check "the program starts" test -S "$data/spintallies.socket"

( mpv --no-config --load-scripts=no --script="$PLUGIN" --ao=null --vo=null --no-terminal --idle=no "${songs[@]}"
  touch "$WORK/mpv.done" ) &
mpv=$!

# The program's plays in the journal so far.
player_plays() { local n; n=$(grep -c '"source":"player"' "$data/plays.jsonl" 2>/dev/null); echo "${n:-0}"; }

# The imports, one file after another while the program counts: before each
# of its four plays lands in the journal, files are imported back to back (40
# at most, then the play is waited for), and one more after the last; each
# with the whole command line: read, check, lock, write.
imported=()
import_failed=0
next=0
import_next() {
  local file=${histories[$next]}
  next=$((next + 1))
  if "$CLI" import --folder "$data" "$WORK/histories/$file" > "$WORK/import.out" 2>&1 &&
     grep -qF "Imported 100 plays" "$WORK/import.out"; then
    imported+=("$file")
  else
    import_failed=1
    echo "import of $file:"; cat "$WORK/import.out"
  fi
}
for play in 1 2 3 4; do
  for _ in $(seq 40); do [ "$(player_plays)" -ge $play ] && break; import_next; done
  for _ in $(seq 80); do [ "$(player_plays)" -ge $play ] && break; [ -e "$WORK/mpv.done" ] && break; sleep 0.25; done
done
import_next
echo "imported ${#imported[@]} files while the program counted"
check "every import ends with status 0 and says it imported 100 plays" test $import_failed -eq 0
for _ in $(seq 120); do [ "$(player_plays)" -ge 4 ] && [ -e "$WORK/mpv.done" ] && break; sleep 0.25; done
check "mpv played its four songs" test -e "$WORK/mpv.done"
check "the program counted four plays" test "$(player_plays)" -ge 4
wait $mpv 2>/dev/null
kill $pid; wait $pid 2>/dev/null
ended=$(date +%s)

# The writers took turns: the program saved a play between two imports.
order=$(python3 - "$data/plays.jsonl" <<'PY'
import json, sys
for line in open(sys.argv[1], encoding="utf-8"):
    own = json.loads(line)["spintallies"]
    if "by" in own: print("i" if own["by"].startswith("spintallies-cli") else "p", end="")
PY
)
echo "saves in order (i: an import, p: the program): $order"
check "the program saved a play between two imports" grep -q "ip.*i" <<<"$order"

total=$(( ${#imported[@]} * 100 + 4 ))
"$CLI" plays --folder "$data" --last $((total + 100)) --format json > "$WORK/plays.json" 2> "$WORK/plays.err"
check "plays --last ends with status 0 and says nothing on standard error" test $? -eq 0 -a ! -s "$WORK/plays.err"
"$CLI" charts --folder "$data" --period alltime --entries 0 --format json > "$WORK/alltime.json"
check "charts --period alltime ends with status 0" test $? -eq 0
"$CLI" charts --folder "$data" --entries 0 --format json > "$WORK/week.json"
check "charts (the week) ends with status 0" test $? -eq 0

# Every check on what was listed, one line each.
python3 - "$WORK" "$started" "$ended" "$today" "$sunday" "${imported[@]}" <<'PY' > "$WORK/verdicts"
import collections, json, os, sys, time
work, started, ended, today, sunday = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4], sys.argv[5]
files = sys.argv[6:]
manifest = json.load(open(os.path.join(work, "histories", "manifest.json"), encoding="utf-8"))
plays = json.load(open(os.path.join(work, "plays.json"), encoding="utf-8"))["plays"]
def verdict(ok, what, detail=""):
    print(("ok" if ok else "FAILED") + "\t" + what + ("" if ok else "\t" + str(detail)[:600]))

ids = collections.Counter(p["id"] for p in plays)
verdict(all(n == 1 for n in ids.values()), "no play id is listed twice", [i for i, n in ids.items() if n > 1])
verdict(len(plays) == 4 + 100 * len(files), "plays lists %d plays" % (4 + 100 * len(files)), len(plays))

player = [p for p in plays if p["source"] == "player"]
verdict(sorted(p["title"] for p in player) == sorted(["First Played", "Second Played", "Largo", "Shared Song"]),
        "each mpv song is listed once", [(p["title"], p["listened_at"]) for p in player])
verdict(all(p["player"] == "mpv" and p["day"] == today for p in player), "the mpv plays are mpv's, of today", player)
verdict(all(started - 1 <= p["listened_at"] <= ended for p in player),
        "each mpv play began within the run (%d to %d)" % (started, ended), [p["listened_at"] for p in player])
verdict(all(2000 <= (p["listened_ms"] or 0) <= 5000 and abs((p["duration_ms"] or 0) - 5000) <= 500 for p in player),
        "each mpv play was listened to 2 s or more of its 5 s", [(p["listened_ms"], p["duration_ms"]) for p in player])
order = sorted(player, key=lambda p: p["listened_at"])
verdict([p["title"] for p in order] == ["First Played", "Second Played", "Largo", "Shared Song"],
        "the mpv plays began in the order mpv played them", [p["title"] for p in order])

listed = collections.Counter((p["file"], p["format"], p["artist"], p["title"], p["album"], p["listened_at"])
                             for p in plays if p["source"] == "import")
wanted = collections.Counter((f, "listenbrainz" if f.endswith(".jsonl") else "lastfm", a, t, b, at)
                             for f in files for a, t, b, at in manifest[f])
verdict(listed == wanted, "each imported play is listed once, with its file, format and time",
        {"missing": list((wanted - listed).items())[:3], "extra": list((listed - wanted).items())[:3]})
local_day = lambda at: time.strftime("%Y-%m-%d", time.localtime(at))
verdict(all(p["day"] == local_day(p["listened_at"]) for p in plays), "each play is on the local day it began",
        [(p["day"], p["listened_at"]) for p in plays if p["day"] != local_day(p["listened_at"])][:3])
days = sorted({p["day"] for p in plays})
verdict(days[0] < sunday and today in days, "the plays span this week and the days before it", days)

def song_counts(selected):
    return collections.Counter((p["artist"], p["title"], p["album"]) for p in selected)
def chart_counts(name):
    rows = json.load(open(os.path.join(work, name), encoding="utf-8"))["rows"]
    return collections.Counter({tuple(r["cells"][:3]): int(r["cells"][3]) for r in rows})
alltime = chart_counts("alltime.json")
verdict(alltime == song_counts(plays), "local.dat's all-time counts are the journal's plays, song by song",
        {"local.dat": list((alltime - song_counts(plays)).items())[:3],
         "journal": list((song_counts(plays) - alltime).items())[:3]})
verdict(sum(alltime.values()) == len(plays), "local.dat holds as many plays as the journal", sum(alltime.values()))
shared = alltime[("Shared Artist", "Shared Song", "Shared Album")]
verdict(shared == 1 + sum(1 for f in files for a, t, b, at in manifest[f] if t == "Shared Song"),
        "the song both played and imported counts both", shared)
week = chart_counts("week.json")
this_week = song_counts(p for p in plays if sunday <= p["day"] <= today)
verdict(week == this_week, "local.dat's week chart is the journal's plays of this week",
        {"local.dat": list((week - this_week).items())[:3], "journal": list((this_week - week).items())[:3]})
PY
verdicts_status=$?
while IFS=$'\t' read -r mark what detail; do
  check "$what" test "$mark" = ok
  [ "$mark" = ok ] || echo "  $detail"
done < "$WORK/verdicts"
check "the checks on the plays ran to their end" test $verdicts_status -eq 0

# The chart of the days from this week's Sunday to today, from the journal, is
# the week's chart from local.dat (without the marks, which a range has not).
if "$CLI" charts --help | grep -q -- '--from'; then
  # chart NAME ARGS...: the chart into NAME.json or NAME.txt; a failure is shown.
  chart() {
    local name=$1
    shift
    "$CLI" charts --folder "$data" --entries 0 "$@" > "$WORK/$name" 2> "$WORK/$name.err" && return 0
    echo "  charts $* failed: $(cat "$WORK/$name.err")"
    return 1
  }
  rows_of() {  # a JSON chart's rows: position and cells, one line each
    python3 -c 'import json, sys
for r in json.load(open(sys.argv[1], encoding="utf-8"))["rows"]: print("\t".join([r["text"]] + r["cells"]))' "$1"
  }
  for kind in tracks artists albums; do
    if chart week-$kind.json --kind $kind --format json &&
       chart days-$kind.json --kind $kind --format json --from "$sunday" --to "$today"; then
      check "charts --from $sunday --to $today ($kind) is the week's chart" \
        test -n "$(rows_of "$WORK/week-$kind.json")" -a "$(rows_of "$WORK/week-$kind.json")" = "$(rows_of "$WORK/days-$kind.json")"
      diff <(rows_of "$WORK/week-$kind.json") <(rows_of "$WORK/days-$kind.json") | head -10
    else
      check "charts --from $sunday --to $today ($kind) is the week's chart" false
    fi
  done
  # The text: the same rows under another caption, without the marks and their legend.
  rows_in_text() { tail -n +2 "$1" | grep -v '^Marks:' | sed -E 's/^ *[-+=*]? +//; s/ +/ /g'; }
  if chart week.txt && chart days.txt --from "$sunday" --to "$today"; then
    check "the text of charts --from $sunday --to $today holds the week chart's rows" \
      test "$(rows_in_text "$WORK/week.txt")" = "$(rows_in_text "$WORK/days.txt")"
  else
    check "the text of charts --from $sunday --to $today holds the week chart's rows" false
  fi
else
  echo "skipped: the chart of a range of days (this spintallies-cli has no charts --from)"
fi

[ "$checks_failed" -eq 0 ] || { echo "--- the program's output:"; tail -20 "$WORK/app.log"; }
checks_done
