# Writers of local.dat take turns through the lock beside it: records and
# imports started at once all land, and a command that cannot get the lock
# within a few seconds ends with status 1, says why, and changes nothing.
source "$(dirname "$0")/common.bash"
printf '2026-12-13\tImported\tSong %s\n' $(seq 1 100) >plays.txt

pids=()
for i in $(seq 1 8); do
  "$cli" record --today 2026-12-13 --artist "Band $i" --title "Song" >"out.$i" 2>&1 &
  pids+=($!)
done
"$cli" import --today 2026-12-13 plays.txt >out.import 2>&1 &
pids+=($!)
for pid in "${pids[@]}"; do
  wait "$pid" || fail "a writer failed: $(cat out.*)"
done
grep -qF "Imported 100 plays" out.import || fail "the import did not say it imported 100 plays"
run charts --today 2026-12-13 --period alltime --entries 0 --format json
expect_rc 0
python3 - "$work/out" <<'PY' || fail "not every play is in local.dat"
import json, sys
rows = json.load(open(sys.argv[1]))["rows"]
assert len(rows) == 108 and sum(int(r["cells"][3]) for r in rows) == 108, len(rows)
PY

# Another process holds the lock past the wait.
cp local.dat before
python3 - <<'PY' &
import fcntl, os, time
fd = os.open("local.dat.lock", os.O_RDWR | os.O_CREAT)
fcntl.flock(fd, fcntl.LOCK_EX)
open("held", "w").close()
time.sleep(20)
PY
holder=$!
for _ in $(seq 1 100); do [ -f held ] && break; sleep 0.1; done
run record --today 2026-12-13 --artist "Late" --title "Song"
expect_rc 1
expect_stderr_has "local.dat: another program is writing it (its lock was still held after 5 seconds); nothing was recorded"
run import --today 2026-12-13 plays.txt
expect_rc 1
expect_stderr_has "nothing was imported"
expect_same_file local.dat before

# Once the holder is gone (killed: the system drops its lock), writing works.
kill -9 "$holder"
wait "$holder" 2>/dev/null || true
run record --today 2026-12-13 --artist "Late" --title "Song"
expect_rc 0
