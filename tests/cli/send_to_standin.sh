# send against the project's stand-in ListenBrainz server on 127.0.0.1: the
# token kept readable by its user alone and checked; plays recorded after
# sending was switched on arrive once each; every fault (5xx, 429 with its
# headers, connections refused, answers that are no JSON or no HTTP, a server
# that hangs) leaves the plays waiting, with one line and status 1, until a
# run finds the server well again; imported history goes with --since; send
# killed at random instants sends again at most the one request in flight at
# each kill; a refused token stops sending with one line until it is changed;
# a refused listen is set aside and named by --status.
standin=$(cd "$(dirname "$0")/.." && pwd)/listenbrainz_standin.py
source "$(dirname "$0")/common.bash"
export TZ=UTC

mkdir server
python3 "$standin" --record server/accepted.jsonl --control server/control.json \
  --token good-token --token other-token >server/port 2>server/err &
server_pid=$!
trap 'kill "$server_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s server/port ] && break; sleep 0.1; done
port=$(cat server/port)
[ -n "$port" ] || fail "the stand-in did not start: $(cat server/err)"
root="http://127.0.0.1:$port"

control() {
  printf '%s' "$1" >server/control.json.new
  mv server/control.json.new server/control.json
  sleep 0.3  # the stand-in stops or starts listening within 0.05 s
}
control '{"mode": "ok"}'

song=0
record_plays() {  # record_plays N: N plays of songs never played before
  for _ in $(seq 1 "$1"); do
    song=$((song + 1))
    run record --artist "Standin Band" --title "Song $song"
    expect_rc 0
  done
}

# How many times each title arrived.
arrived() {
  python3 - "$work/server/accepted.jsonl" <<'PY'
import collections, json, sys
counts = collections.Counter(json.loads(l)["listen"]["track_metadata"]["track_name"] for l in open(sys.argv[1]))
for title, n in sorted(counts.items()):
    print(n, title)
PY
}

# --- Set up: the token file, switched on, the token checked ---------------------
record_plays 1  # before sending was switched on: it stays here
printf 'good-token\n' >token.in
run_with_input token.in send --set-token
expect_rc 0
[ "$(stat -c %a send.token)" = 600 ] || fail "send.token is readable by others: $(stat -c %a send.token)"
run send --enable --server "$root"
expect_rc 0
grep -q "good-token" out && fail "the token was printed"
run send --check
expect_rc 0
grep -q "standin" out || fail "send --check does not name the token's user"

# --- Plays recorded after the switch arrive once each ------------------------
record_plays 5
run send --dry-run
expect_rc 0
grep -q "^5 plays would be sent" out || fail "dry run"
[ ! -s server/accepted.jsonl ] || fail "the dry run sent plays"
run send
expect_rc 0
run send
expect_rc 0
grep -q "Nothing waits" out || fail "a second send found plays waiting"
[ "$(arrived | awk '$1 != 1' | wc -l)" -eq 0 ] || fail "a play arrived twice: $(arrived)"
[ "$(arrived | wc -l)" -eq 5 ] || fail "5 plays should have arrived: $(arrived)"
arrived | grep -q " Song 1$" && fail "the play counted before sending was switched on was sent"

# --- Faults: one line and status 1, the plays wait for a later run ----------------
faults=(
  '{"mode": "error", "status": 503}|HTTP 503'
  '{"mode": "error", "status": 500}|HTTP 500'
  '{"mode": "rate", "reset_in": 120}|wait 120 s'
  '{"mode": "refuse"}|no answer from the server'
  '{"mode": "not-json"}|without a JSON body'
  '{"mode": "not-http"}|no answer from the server'
  '{"mode": "hang"}|no answer from the server'
)
for fault in "${faults[@]}"; do
  setting=${fault%%|*}
  words=${fault#*|}
  record_plays 3
  control "$setting"
  run send --timeout 1
  expect_rc 1
  [ "$(wc -l <err)" -eq 1 ] || fail "$setting: more than one line"
  expect_stderr_has "3 plays still wait"
  expect_stderr_has "$words"
  control '{"mode": "ok"}'
  tries=0
  until run send --timeout 5 && [ "$rc" -eq 0 ]; do
    tries=$((tries + 1))
    [ "$tries" -lt 5 ] || fail "$setting: the plays still wait after the server is well"
  done
done
# A short wait asked for is waited out in the run.
record_plays 2
control '{"mode": "rate", "reset_in": 1, "times": 1}'
run send
expect_rc 0
control '{"mode": "ok"}'
[ "$(arrived | awk '$1 != 1' | wc -l)" -eq 0 ] || fail "a play arrived twice after the faults: $(arrived | awk '$1 != 1')"
[ "$(arrived | wc -l)" -eq $((song - 1)) ] || fail "not every play arrived: $(arrived | wc -l) of $((song - 1))"

# --- Imported history with --since, send killed at random instants --------------
python3 - <<'PY'
import json
with open("history.jsonl", "w") as f:
    for n in range(1500):
        f.write(json.dumps({"listened_at": 1500000000 + n * 600,
                            "track_metadata": {"artist_name": "Old Band", "track_name": f"Old {n}"}}) + "\n")
PY
run import history.jsonl
expect_rc 0
run send --dry-run
expect_rc 0
grep -q "^Nothing\|^0 plays" out || fail "imported history waits without --since"
control '{"mode": "ok", "delay": 0.05}'
before=$(wc -l <server/accepted.jsonl)
kills=0
for _ in $(seq 1 6); do
  "$cli" send --since 2017-01-01 --per-request 40 >/dev/null 2>&1 &
  pid=$!
  sleep "0.$((RANDOM % 9 + 1))$((RANDOM % 10))"
  kill -9 "$pid" 2>/dev/null && kills=$((kills + 1)) || true
  wait "$pid" 2>/dev/null || true
done
[ "$kills" -gt 0 ] || fail "no send was killed"
grep -q "^since=2017-01-01" send.conf || fail "--since was not kept"
run send --since 2017-01-01 --per-request 40
expect_rc 0
control '{"mode": "ok"}'
# Every old play arrived; a listen twice only in requests that were in flight
# at a kill: at most one request a kill.
python3 - "$work/server/accepted.jsonl" "$before" "$kills" <<'PY' || fail "the killed sends"
import collections, json, sys
lines = [json.loads(l) for l in open(sys.argv[1])][int(sys.argv[2]):]
kills = int(sys.argv[3])
first = {}
again = collections.Counter()
for line in lines:
    title = line["listen"]["track_metadata"]["track_name"]
    if title in first:
        again[first[title]] += 1
    else:
        first[title] = line["request"]
old = [t for t in first if t.startswith("Old ")]
print(f"killed {kills} times: {len(lines)} listens arrived for {len(first)} plays, "
      f"{sum(again.values())} twice, from {len(again)} requests")
if len(old) != 1500:
    sys.exit(f"{1500 - len(old)} old plays did not arrive")
if len(again) > kills:
    sys.exit(f"listens of {len(again)} requests arrived twice after {kills} kills")
PY

# --- A refused token stops sending with one line, until the token changes -------
record_plays 2
control '{"mode": "unauthorized"}'
run send
expect_rc 1
[ "$(wc -l <err)" -eq 1 ] || fail "a refused token: more than one line"
expect_stderr_has "refused the token"
control '{"mode": "ok"}'
run send
expect_rc 1
expect_stderr_has "refused this token before"
run send --status
expect_rc 0
grep -q "refused the token" out || fail "--status does not tell of the refused token"
printf 'other-token\n' >token.in
run_with_input token.in send --set-token
expect_rc 0
run send
expect_rc 0

# --- A refused listen is set aside, named, and the others go on ------------------
control '{"mode": "ok", "refuse_tracks": ["Song Refused"]}'
record_plays 2
run record --artist "Standin Band" --title "Song Refused"
expect_rc 0
record_plays 2
run send
expect_rc 0
grep -q "1 play set aside" out || fail "the refused listen was not set aside"
run send
expect_rc 0
grep -q "Nothing waits" out || fail "plays wait after a refused listen"
run send --status
expect_rc 0
grep -q "Set aside: 1 play" out || fail "--status: set aside"
grep "Song Refused" out | grep -q "does not take the track" || fail "--status does not name the refused listen and why"
grep -q "^Waiting: 0 plays" out || fail "--status: waiting"
control '{"mode": "ok"}'
arrived | grep -q " Song Refused$" && fail "the refused listen arrived"
# (the play counted before the switch went with --since, being of a later day)
[ "$(arrived | grep -c ' Song ')" -eq "$song" ] || fail "not every recorded play arrived: $(arrived | grep -c ' Song ') of $song"
[ "$(arrived | grep ' Song ' | awk '$1 != 1' | wc -l)" -eq 0 ] || fail "a recorded play arrived twice"
exit 0
