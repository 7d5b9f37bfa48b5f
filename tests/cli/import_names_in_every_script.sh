# Imported names beyond Windows-1252 keep their letters through local.dat and
# the charts; a play's song is found whatever its letter case in any script, by
# the import and by record alike; running the import again adds nothing; and
# an import while another program holds the lock of local.dat ends with status
# 1, says so, and writes nothing.
source "$(dirname "$0")/common.bash"
utc() { date -u -d "$1" +%s; }
{
  echo 'uts,utc_time,artist,artist_mbid,album,album_mbid,track,track_mbid'
  echo "$(utc '2026-12-13 10:00:00'),x,Кино,,Группа крови,,Мама,"
  echo "$(utc '2026-12-13 09:00:00'),x,東京事変,,教育,,群青日和,"
  echo "$(utc '2026-12-13 08:00:00'),x,Ελληνικά,,,,Οδός,"
  echo "$(utc '2026-12-12 08:00:00'),x,Emoji 😀,,,,Smile 🎵,"
} >scrobbles.csv
# The same Кино play in capitals 10 s later (another service), and a new one.
printf '[{"listened_at": %s, "track_metadata": {"artist_name": "КИНО", "track_name": "МАМА", "release_name": "ГРУППА КРОВИ"}},
 {"listened_at": %s, "track_metadata": {"artist_name": "ελληνικά", "track_name": "ΟΔΌΣ"}}]' \
  "$(utc '2026-12-13 10:00:10')" "$(utc '2026-12-13 11:00:00')" >listens.json

export TZ=UTC
run import --today 2026-12-13 scrobbles.csv listens.json
expect_rc 0
grep -qF "Imported 5 plays (4 new songs)" out || fail "wrong summary"
grep -qF "Skipped 1 play: 1 already imported." out || fail "the same play in capitals was not found"
grep -qF '&#1050;&#1080;&#1085;&#1086;' local.dat || fail "Кино is not stored as references"

charts() {
  run charts --today 2026-12-13 --period alltime --entries 0 --format json
  expect_rc 0
  python3 - "$work/out" "$1" <<'PY' || fail "charts json does not hold the imported names"
import json, sys
rows = json.load(open(sys.argv[1]))["rows"]
got = {(r["cells"][0], r["cells"][1], r["cells"][2]): int(r["cells"][3]) for r in rows}
want = {("Кино", "Мама", "Группа крови"): 1, ("東京事変", "群青日和", "教育"): 1,
        ("Ελληνικά", "Οδός", ""): 2, ("Emoji 😀", "Smile 🎵", ""): 1}
want[("Кино", "Мама", "Группа крови")] += int(sys.argv[2])
assert got == want, got
PY
}
charts 0

# Running it again adds nothing and changes no byte.
cp local.dat stats.before
cp imported.dat ledger.before
run import --today 2026-12-13 listens.json scrobbles.csv
expect_rc 0
grep -qF "Imported 0 plays (0 new songs)" out || fail "the second run counted plays"
expect_same_file local.dat stats.before
expect_same_file imported.dat ledger.before

# record finds the imported row through the same rule.
run record --today 2026-12-13 --artist "кИНО" --title "мАМА" --album "группа КРОВИ"
expect_rc 0
grep -qF "4 songs" out || fail "record made a new row for a song the import counted"
charts 1

# Another process holds the lock past the wait: status 1, a clear message,
# nothing written (a dry run too, since it reads the files under the lock).
printf '[{"listened_at": %s, "track_metadata": {"artist_name": "Late", "track_name": "Song"}}]' \
  "$(utc '2026-12-13 12:00:00')" >late.json
cp local.dat stats.before
cp imported.dat ledger.before
python3 - <<'PY' &
import fcntl, os, time
fd = os.open("local.dat.lock", os.O_RDWR | os.O_CREAT)
fcntl.flock(fd, fcntl.LOCK_EX)
open("held", "w").close()
time.sleep(30)
PY
holder=$!
for _ in $(seq 1 100); do [ -f held ] && break; sleep 0.1; done
[ -f held ] || fail "the lock holder did not start"
for dry in "" --dry-run; do
  run import --today 2026-12-13 $dry late.json
  expect_rc 1
  expect_stderr_has "local.dat: another program is writing it (its lock was still held after 5 seconds); nothing was imported"
  [ ! -s out ] || fail "a refused import printed a summary"
done
run export --format csv
expect_rc 1
expect_stderr_has "nothing was exported"
expect_same_file local.dat stats.before
expect_same_file imported.dat ledger.before
kill -9 "$holder"
wait "$holder" 2>/dev/null || true

run import --today 2026-12-13 late.json
expect_rc 0
grep -qF "Imported 1 play (1 new song)" out || fail "the import after the lock was let go"
