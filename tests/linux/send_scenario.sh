#!/usr/bin/env bash
# The Linux program sending plays on, end to end: spintallies (offscreen, on a
# session bus of its own) counting short songs that a real mpv plays, while
# the command line records the rest, 1,000 plays in all, with sending switched
# on towards the project's stand-in ListenBrainz server on 127.0.0.1. The tray
# program does all the sending; the command line only sets it up and asks
# `send --status`. Meanwhile the stand-in goes through every fault and back:
#   - connections refused, a hang (an mpv song is counted while the request
#     hangs), HTTP 503, bytes that are no HTTP, HTML with 200: each one fault,
#     its pause of 30 s kept (across a restart too), then all that waited goes;
#   - 429 with X-RateLimit-Reset-In: waited out as asked, no fault;
#   - the program killed (SIGKILL) twice at random instants around the end of
#     a pause, while the stand-in takes its time to answer, and started again;
#   - the token revoked: 401, no request more while the token stays, status
#     says so; after `send --set-token` with the new one everything goes;
#   - a listen refused (400): set aside and named by `send --status`, the
#     others go on.
# At the end, the server well, nothing waits, and every play of the journal
# arrived once; a listen twice only when the request that brought it first
# was in flight at a kill (their number is printed).
#
# usage: send_scenario.sh SPINTALLIES SPINTALLIES_CLI
# Registered in ctest (linux_send_scenario); exits 77 (skipped) without mpv,
# its MPRIS plugin or the tools that make the songs. About 3 min 20 s, 150 s
# of it the program's five pauses of 30 s after the faults.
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
  export TZ=UTC APP=$1 CLI=$2 PLUGIN=$plugin WORK=$work STANDIN=$here/../listenbrainz_standin.py
  dbus-run-session -- bash "$0" --on-own-bus
  exit $?
fi

# From here on, on a session bus of its own.
export QT_QPA_PLATFORM=offscreen XDG_DATA_HOME=$WORK/data
data=$XDG_DATA_HOME/spintallies
server=$WORK/server
mkdir -p "$data" "$WORK/music" "$server"
began=$EPOCHREALTIME
# Count after 2 seconds (prefs.dat as the options dialog writes it).
printf '"Target=\x02\xfe"\r\n"TargetType=1"\r\n"IDchklog=1"\r\n"Entries=\x32\xfe"\r\n' > "$data/prefs.dat"

# Thirteen tagged songs of 5 seconds, one for each time a play of the program
# makes it send.
songs=()
sox -n -r 8000 -c 1 "$WORK/music/tone.wav" synth 5 sine 440 vol 0.01
lame --quiet "$WORK/music/tone.wav" "$WORK/music/tone.mp3"
for n in $(seq -w 1 13); do
  cp "$WORK/music/tone.mp3" "$WORK/music/$n.mp3"
  id3v2 -a "Mpv Artist" -t "Mpv Song $n" -A "Mpv Album" "$WORK/music/$n.mp3" >/dev/null
  songs+=("$WORK/music/$n.mp3")
done
total=1000
recorded=$((total - ${#songs[@]} - 1))  # and one refused listen

# The stand-in: tok-one is good until the control file names tok-two alone.
python3 "$STANDIN" --record "$server/accepted.jsonl" --control "$server/control.json" \
  --log "$server/requests.jsonl" --token tok-one --token tok-two > "$server/port" 2> "$server/err" &
standin=$!
app=""
recorder=""
stop_all() {
  for p in $mpv $app $recorder $standin; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
}
trap stop_all EXIT
for _ in $(seq 100); do [ -s "$server/port" ] && break; sleep 0.1; done
port=$(cat "$server/port")
check "the stand-in server starts" test -n "$port"
[ -n "$port" ] || { cat "$server/err"; exit 1; }

control() {  # control JSON: the stand-in's behaviour from now on
  printf '%s' "$1" > "$server/control.json.new"
  mv "$server/control.json.new" "$server/control.json"
  sleep 0.3  # it reads the file again at its next request, and stops or starts listening within 0.05 s
}
control '{"mode": "ok"}'

# Sending switched on through the command line, the token read from standard input.
echo tok-one | "$CLI" send --folder "$data" --set-token > "$WORK/cli.out" 2>&1
check "send --set-token keeps the token" test $? -eq 0
"$CLI" send --folder "$data" --enable --server "http://127.0.0.1:$port" >> "$WORK/cli.out" 2>&1
check "send --enable switches sending on" test $? -eq 0

status() { "$CLI" send --folder "$data" --status 2>&1; }
# wait_status TEXT SECONDS: until send --status shows TEXT; false if it never does.
wait_status() {
  local until=$(( $(date +%s) + $2 ))
  while [ "$(date +%s)" -le "$until" ]; do
    status | grep -qF -- "$1" && return 0
    sleep 0.25
  done
  echo "  send --status never showed '$1':"; status | sed 's/^/    /'
  return 1
}
# The stand-in's log of requests: the number of the last one, and the first
# request after number N that sends listens and matches KEY=VALUE... (JSON
# values: status=200, mode='"hang"').
last_request() { python3 - "$server/requests.jsonl" <<'PY'
import json, sys
lines = open(sys.argv[1]).read().splitlines()
print(json.loads(lines[-1])["n"] if lines else 0)
PY
}
find_request() { python3 - "$server/requests.jsonl" "$@" <<'PY'
import json, sys
after, wanted = int(sys.argv[2]), [a.split("=", 1) for a in sys.argv[3:]]
for line in open(sys.argv[1]):
    r = json.loads(line)
    if r["n"] > after and r["path"] == "/1/submit-listens" and r["listen_type"] != "playing_now" \
            and all(r.get(k) == json.loads(v) for k, v in wanted):
        print(r["n"])
        break
PY
}
wait_request() {  # wait_request SECONDS AFTER KEY=VALUE...: until such a request has ended; its number in `found`
  local until=$(( $(date +%s) + $1 ))
  shift
  while [ "$(date +%s)" -le "$until" ]; do
    found=$(find_request "$@")
    [ -n "$found" ] && return 0
    sleep 0.25
  done
  return 1
}
# Until send --status tells of no fault: an answer after the last one was kept.
wait_no_fault() {
  local until=$(( $(date +%s) + $1 ))
  while [ "$(date +%s)" -le "$until" ]; do
    status | grep -q "fault" || return 0
    sleep 0.25
  done
  return 1
}
# A connection to the stand-in is open: the program makes a new one for each
# request, so one is in flight.
connected_to_standin() { python3 - "$port" <<'PY'
import sys
port = "%04X" % int(sys.argv[1])
for line in open("/proc/net/tcp").readlines()[1:]:
    fields = line.split()
    if fields[2].endswith(":" + port) and fields[3] == "01":  # to the port, established
        sys.exit(0)
sys.exit(1)
PY
}
# When the next try after the fault that send --status reports is due (Unix seconds).
retry_at() { date -u -d "$(status | sed -n 's/.*the next try is not before \(.*\) UTC\.$/\1/p')" +%s; }

# The program, started and started again after each kill.
socket_stamp() { stat -c '%i %z' "$data/spintallies.socket" 2>/dev/null; }
start_program() {
  local before
  before=$(socket_stamp)
  "$APP" >> "$WORK/app.log" 2>&1 &
  app=$!
  # Up once it listens for requests to show its window (a dead copy's socket is replaced).
  for _ in $(seq 120); do
    [ -S "$data/spintallies.socket" ] && [ "$(socket_stamp)" != "$before" ] && return 0
    kill -0 "$app" 2>/dev/null || return 1
    sleep 0.25
  done
  return 1
}
kills=()
kill_program() {  # the instant goes to kills.txt
  stop_mpv
  kill -9 "$app"
  kills+=("$EPOCHREALTIME")
  echo "${kills[-1]}" >> "$WORK/kills.txt"
  wait "$app" 2>/dev/null
  check "the program starts again after kill $(( ${#kills[@]} ))" start_program
}

# mpv plays the next song; returns once the program has saved its play, and
# so woken its sender. A song still playing then is stopped first, as a person
# goes on to the next song (its play counted already).
player_plays() { local n; n=$(grep -c '"source":"player"' "$data/plays.jsonl" 2>/dev/null); echo "${n:-0}"; }
played=0
mpv=""
stop_mpv() { [ -n "$mpv" ] && { kill "$mpv" 2>/dev/null; wait "$mpv" 2>/dev/null; }; mpv=""; }
play_song() {
  local before
  stop_mpv
  before=$(player_plays)
  mpv --no-config --load-scripts=no --script="$PLUGIN" --ao=null --vo=null --no-terminal --idle=no \
    "${songs[$played]}" > /dev/null 2>&1 &
  mpv=$!
  played=$((played + 1))
  for _ in $(seq 100); do [ "$(player_plays)" -gt "$before" ] && return 0; sleep 0.1; done
  echo "  the program did not count ${songs[$((played - 1))]}"
}
# How far the run is, for its output.
phase() { echo "--- $(python3 -c "print(round($EPOCHREALTIME - $began))") s: $*"; }

# The command line records its plays all along, one every 0.17 s (or slower,
# when a record takes longer), one song each.
record_all() {
  local i start=${EPOCHREALTIME/./} due now
  for i in $(seq 1 "$recorded"); do
    "$CLI" record --folder "$data" --artist "Recorded Band" --title "$(printf 'Recorded %04d' "$i")" \
      > /dev/null 2>> "$WORK/record.err" || echo "record $i failed" >> "$WORK/record.err"
    due=$((start + i * 170000))
    now=${EPOCHREALTIME/./}
    [ "$now" -lt "$due" ] && sleep "$(printf '0.%06d' $((due - now)))"
  done
  touch "$WORK/recorded.done"
}

check "the program starts" start_program
record_all &
recorder=$!

# --- The server well: what waits goes -----------------------------------------------
phase "the server well"
play_song
check "the program sends its first plays" wait_request 20 0 status=200

# --- Faults: each one fault and its pause, then all that waited goes ------------------
# setting|words of the last answer|kill at the end of the pause
faults=(
  '{"mode": "refuse"}|no answer from the server|kill'
  '{"mode": "hang"}|no answer from the server|'
  '{"mode": "error", "status": 503}|HTTP 503|'
  '{"mode": "not-http"}|no answer from the server|kill'
  '{"mode": "not-json"}|without a JSON body|'
)
for fault in "${faults[@]}"; do
  IFS='|' read -r setting words kill <<<"$fault"
  phase "$setting"
  n0=$(last_request)
  control "$setting"
  play_song
  if [ "$setting" = '{"mode": "hang"}' ]; then
    # While the request hangs, the program counts another song: its ticks are
    # not held up by the sender.
    for _ in $(seq 100); do connected_to_standin && break; sleep 0.1; done
    hung_at=$EPOCHREALTIME
    play_song
    counted_at=$EPOCHREALTIME
    sleep 0.5
    control '{"mode": "ok"}'  # the stand-in drops the connection it held
    found=0
    wait_request 10 "$n0" mode='"hang"' status=null
    check "hang: the request hung while the program counted a song" python3 - "$server/requests.jsonl" "$found" "$hung_at" "$counted_at" <<'PY'
import json, sys
r = [json.loads(l) for l in open(sys.argv[1]) if json.loads(l)["n"] == int(sys.argv[2])]
sys.exit(0 if r and r[0]["start"] <= float(sys.argv[3]) and r[0]["end"] >= float(sys.argv[4]) else 1)
PY
  fi
  check "$setting: one fault, a pause" wait_status "After 1 fault" 40
  seen=$EPOCHREALTIME
  check "$setting: send --status gives the last answer, '$words'" bash -c 'grep -q "^Last answer: .*$0" <<<"$1"' "$words" "$(status)"
  retry=$(retry_at)
  echo "$seen $retry" >> "$WORK/pauses.txt"
  if [ -n "$kill" ]; then
    # The stand-in takes 1.5 s to answer, so a kill near the end of the pause
    # may find a request in flight; killed at retry - 0.5 s ... + 2.5 s.
    control '{"mode": "ok", "delay": 1.5}'
    offset=$((RANDOM % 3000 - 500))
    until=$((retry * 1000000 + offset * 1000))
    now=${EPOCHREALTIME/./}
    [ "$now" -lt "$until" ] && sleep "$(python3 -c "print(($until - $now) / 1e6)")"
    echo "killing the program at the end of the pause $(python3 -c "print(f'{$offset / 1000:+.3f}')") s"
    kill_program
  else
    control '{"mode": "ok"}'
  fi
  check "$setting: after the pause, what waited goes" wait_request 60 "$n0" status=200
  check "$setting: the program keeps what the server took" wait_no_fault 30
  control '{"mode": "ok"}'
done

# --- 429 with X-RateLimit-Reset-In: waited out in the pass, no fault ---------------------
phase "429"
n0=$(last_request)
control '{"mode": "rate", "reset_in": 2, "times": 2}'
play_song
check "429: the plays go once the server takes them" wait_request 30 "$n0" status=200
check "429: the program waited as asked, 2 s, before each next request" python3 - "$server/requests.jsonl" "$n0" <<'PY'
import json, sys
rs = [json.loads(l) for l in open(sys.argv[1])]
rs = [r for r in rs if r["n"] > int(sys.argv[2]) and r["listen_type"] != "playing_now"]
statuses = [r["status"] for r in rs[:3]]
gaps = [b["start"] - a["end"] for a, b in zip(rs, rs[1:3])]
print("  429 phase: answers %s, gaps %s s" % (statuses, ["%.2f" % g for g in gaps]))
sys.exit(0 if statuses == [429, 429, 200] and all(g >= 1.95 for g in gaps) else 1)
PY
check "429: no fault counted" wait_no_fault 0
control '{"mode": "ok"}'

# --- The token revoked: 401 stops sending until the token changes -------------------------
phase "401"
n0=$(last_request)
control '{"mode": "ok", "tokens": ["tok-two"]}'
play_song
check "401: the server refuses the token" wait_request 20 "$n0" status=401
check "401: send --status says the token was refused" wait_status "The server refused the token" 10
n1=$(last_request)
play_song   # a play saved wakes the sender
sleep 2
check "401: no request more while the token stays" test -z "$(find_request "$n1")"
echo tok-two | "$CLI" send --folder "$data" --set-token > /dev/null 2>&1
check "401: send --set-token with the new token" test $? -eq 0
play_song
check "401: with the new token, what waited goes" wait_request 20 "$n1" status=200 token_valid=true
check "401: send --status no longer tells of a refused token" bash -c '! "$0" send --folder "$1" --status | grep -q "refused the token"' "$CLI" "$data"

# --- A listen refused (400): set aside and named, the others go on -----------------------
phase "400"
n0=$(last_request)
control '{"mode": "ok", "refuse_tracks": ["Refused Song"]}'
"$CLI" record --folder "$data" --artist "Recorded Band" --title "Refused Song" > /dev/null 2>&1
check "400: the refused song is recorded" test $? -eq 0
play_song
check "400: the refused listen is set aside" wait_status "Set aside: 1 play" 20
check "400: send --status names it, with the server's words" \
  bash -c 'status=$("$0" send --folder "$1" --status); grep "Refused Song" <<<"$status" | grep -q "does not take the track"' "$CLI" "$data"
check "400: the others of its request went on" wait_request 10 "$n0" status=200

# --- The end: the server well, the tray program sends all that waits -------------------
phase "the end"
control '{"mode": "ok"}'
for _ in $(seq 600); do [ -e "$WORK/recorded.done" ] && break; sleep 0.5; done
check "the command line recorded its $recorded plays" test -e "$WORK/recorded.done" -a ! -s "$WORK/record.err"
play_song   # the last song: its play wakes the sender, which sends what the command line recorded
stop_mpv
check "the program counted all ${#songs[@]} songs" test "$(player_plays)" -eq "${#songs[@]}"
check "nothing waits at the end" wait_status "Waiting: 0 plays" 90
status | sed 's/^/  /'
kill "$app"; wait "$app" 2>/dev/null; app=""

"$CLI" plays --folder "$data" --last $((total * 2)) --format json > "$WORK/plays.json" 2> "$WORK/plays.err"
check "plays --format json lists the journal" test $? -eq 0 -a ! -s "$WORK/plays.err"

# Every check on what arrived, one line each.
python3 - "$WORK" "$total" "${#songs[@]}" <<'PY' > "$WORK/verdicts"
import collections, json, os, sys
work, total, songs = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
def verdict(ok, what, detail=""):
    print(("ok" if ok else "FAILED") + "\t" + what + ("" if ok else "\t" + str(detail)[:600]))
def lines(name):
    path = os.path.join(work, name)
    return [json.loads(l) for l in open(path, encoding="utf-8")] if os.path.exists(path) else []

plays = json.load(open(os.path.join(work, "plays.json"), encoding="utf-8"))["plays"]
verdict(len(plays) == total, "the journal holds %d plays" % total, len(plays))
player = [p for p in plays if p["source"] == "player"]
verdict(sorted(p["title"] for p in player) == ["Mpv Song %02d" % n for n in range(1, songs + 1)],
        "each mpv song is one play of the program's", sorted(p["title"] for p in player))
key = lambda artist, title, at: (artist, title, at)
journal = {key(p["artist"], p["title"], p["listened_at"]): p for p in plays}
verdict(len(journal) == len(plays), "no two plays of the journal are one listen")

accepted = lines("server/accepted.jsonl")
requests = {r["request"]: r for r in lines("server/requests.jsonl") if r["request"] is not None}
kills = [float(k) for k in open(os.path.join(work, "kills.txt"))] if os.path.exists(os.path.join(work, "kills.txt")) else []
# A request was in flight at a kill when the kill came after it began and
# before the program could have kept its answer (within 3 s of the answer,
# send.state written and flushed on a busy machine).
def in_flight(number):
    r = requests[number]
    return [k for k in kills if r["start"] <= k <= r["end"] + 3.0]

arrivals = collections.defaultdict(list)
for a in accepted:
    meta = a["listen"]["track_metadata"]
    arrivals[key(meta["artist_name"], meta["track_name"], a["listen"]["listened_at"])].append(a)
refused = [k for k in journal if k[1] == "Refused Song"]
missing = [k for k in journal if k not in arrivals and k[1] != "Refused Song"]
verdict(len(refused) == 1 and refused[0] not in arrivals, "the refused listen did not arrive", refused)
verdict(not missing, "every other play of the journal arrived", missing[:5])
verdict(all(k in journal for k in arrivals), "nothing arrived that is not a play of the journal",
        [k for k in arrivals if k not in journal][:5])
again = {}
wrong = []
for k, got in arrivals.items():
    for a in got[:-1]:  # all but the last arrival must have been in flight at a kill
        if in_flight(a["request"]):
            again.setdefault(a["request"], 0)
            again[a["request"]] += 1
        else:
            wrong.append((k, [g["request"] for g in got]))
verdict(not wrong, "a listen came twice only when the request that brought it was in flight at a kill", wrong[:5])
verdict(len(again) <= len(kills), "at most one request sent again for each kill", sorted(again))
print("note\t%d kills: %d listens arrived twice, from %d request%s in flight at a kill%s" %
      (len(kills), sum(again.values()), len(again), "" if len(again) == 1 else "s",
       " (" + ", ".join("request %d: %d" % kv for kv in sorted(again.items())) + ")" if again else ""))
verdict(all(a["listen"]["track_metadata"]["additional_info"].get("media_player") == "mpv"
            for k, got in arrivals.items() if journal.get(k, {}).get("source") == "player" for a in got),
        "the mpv plays arrived as mpv's")

# No listens were sent during a pause after a fault, across a kill too: from
# when send --status told of the fault to when the next try was due.
pauses = [tuple(map(float, l.split())) for l in open(os.path.join(work, "pauses.txt"))]
early = [(r["n"], round(r["start"] - retry, 2)) for seen, retry in pauses for r in lines("server/requests.jsonl")
         if r["path"] == "/1/submit-listens" and r["listen_type"] != "playing_now" and seen <= r["start"] < retry]
verdict(len(pauses) == 5 and not early, "no listens were sent during the 5 pauses after the faults, across a kill too",
        early[:5])
PY
verdicts_status=$?
while IFS=$'\t' read -r mark what detail; do
  if [ "$mark" = note ]; then echo "$what"; continue; fi
  check "$what" test "$mark" = ok
  [ "$mark" = ok ] || echo "  $detail"
done < "$WORK/verdicts"
check "the checks on what arrived ran to their end" test $verdicts_status -eq 0
echo "the scenario took $(python3 -c "print(round($EPOCHREALTIME - $began))") s"

[ "$checks_failed" -eq 0 ] || { echo "--- the program's output:"; tail -20 "$WORK/app.log"; echo "--- the stand-in:"; tail -5 "$server/err"; }
checks_done
