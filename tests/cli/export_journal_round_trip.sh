# export --format journal writes the plays that count as ListenBrainz listens,
# oldest first; import reads them back into an empty folder with the same
# counts. Plays known by their day alone are given the local noon of that day
# (a minute later for each more play of the song that day), in a zone well
# away from UTC.
source "$(dirname "$0")/common.bash"
export TZ=Pacific/Auckland
mkdir A B
record() {
  run record --folder A --today "$1" --artist "$2" --title "$3" --album "${4:-}"
  expect_rc 0
}
record 2026-12-13 "Кино" "Мама" "Группа крови"
record 2026-12-13 "Кино" "Мама" "Группа крови"
record 2026-12-13 "Ελληνικά" "Οδός"
record 2026-12-14 "Emoji 😀" 'Say "hi" \ &#65;'
printf '2026-11-30\t東京事変\t群青日和\t教育\n2026-12-01\tCafé\tCrème €\t\n' >plays.tsv
run import --folder A --today 2026-12-14 plays.tsv
expect_rc 0

run export --folder A --format journal --output listens.jsonl
expect_rc 0
python3 - listens.jsonl <<'PY' || fail "the listens of the journal"
import datetime, json, sys, zoneinfo
lines = open(sys.argv[1], encoding="utf-8").read().split("\n")
assert lines[-1] == "", "the last line has no line feed"
listens = [json.loads(l) for l in lines[:-1]]
assert len(listens) == 6, listens
for listen in listens:
    assert list(listen) == ["listened_at", "track_metadata"], listen
    assert list(listen["track_metadata"])[:2] == ["artist_name", "track_name"], listen
zone = zoneinfo.ZoneInfo("Pacific/Auckland")
local = [datetime.datetime.fromtimestamp(l["listened_at"], zone) for l in listens]
# Oldest first is the journal's order: the plays recorded, then the import.
names = [(l["track_metadata"]["artist_name"], l["track_metadata"]["track_name"]) for l in listens]
assert names == [("Кино", "Мама"), ("Кино", "Мама"), ("Ελληνικά", "Οδός"), ("Emoji 😀", 'Say "hi" \\ &#65;'),
                 ("東京事変", "群青日和"), ("Café", "Crème €")], names
assert [(t.date().isoformat(), t.hour, t.minute) for t in local] == [
    ("2026-12-13", 12, 0), ("2026-12-13", 12, 1), ("2026-12-13", 12, 0), ("2026-12-14", 12, 0),
    ("2026-11-30", 12, 0), ("2026-12-01", 12, 0)], local
# Two plays of one song on one day, by the day alone, a minute apart: both are imported.
assert listens[1]["listened_at"] == listens[0]["listened_at"] + 60, listens[:2]
assert listens[2]["listened_at"] == listens[0]["listened_at"], listens[:3]
assert listens[0]["track_metadata"]["release_name"] == "Группа крови", listens[0]
assert "release_name" not in listens[5]["track_metadata"], listens[5]
PY

# The same on standard output.
run export --folder A --format journal
expect_rc 0
expect_same_file out listens.jsonl

run import --folder B --today 2026-12-14 listens.jsonl
expect_rc 0
grep -qF "listens.jsonl: ListenBrainz" out || fail "the listens were not read as ListenBrainz"
grep -qF "Imported 6 plays" out || fail "not every play was imported"

for folder in A B; do
  run export --folder "$folder"
  expect_rc 0
  cp out "$folder.csv"
  run charts --folder "$folder" --today 2026-12-14 --format json  # the week of 13 December
  expect_rc 0
  cp out "$folder.charts.json"
done
# The songs stand in local.dat in the order they were first counted; the
# counts are the same.
sort A.csv >A.sorted
sort B.csv >B.sorted
expect_same_file B.sorted A.sorted
python3 - A.charts.json B.charts.json <<'PY' || fail "the charts of A and B differ"
import json, sys
a, b = ([sorted(r["cells"] for r in json.load(open(f, encoding="utf-8"))["rows"])] for f in sys.argv[1:])
assert a == b and len(a[0]) == 3, (a, b)
PY

# A folder without a journal: nothing to export, and nothing is left there.
mkdir nothing
run export --folder nothing --format journal
expect_rc 1
expect_stderr_has "plays.jsonl: does not exist: there are no plays to export"
[ -z "$(ls -A nothing)" ] || fail "an export without a journal left files: $(ls -A nothing)"
