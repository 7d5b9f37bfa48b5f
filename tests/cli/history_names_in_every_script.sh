# Names outside Windows-1252 through the charts of past periods, the history
# of one entry and the year in review: asked for in any letter case, printed
# and written as their letters, never in their stored form.
source "$(dirname "$0")/common.bash"
record() {
  run record --today "$1" --artist "$2" --title "$3" --album "${4:-}"
  expect_rc 0
}
# Week of 5 January 2025: Кино 2, 東京事変 1. Week of 12 January: КИНО (the
# same artist) 1, 東京事変 3, a name that really holds "&#65;" 1.
record 2025-01-06 "Кино" "Мама" "Звезда"
record 2025-01-06 "Кино" "Мама" "Звезда"
record 2025-01-07 "東京事変" "群青日和" "教育"
record 2025-01-13 "КИНО" "Луна" "звезда"
record 2025-01-13 "東京事変" "群青日和" "教育"
record 2025-01-14 "東京事変" "群青日和" "教育"
record 2025-01-15 "東京事変" "群青日和" "教育"
record 2025-01-16 "Literal &#65;" "Not A"

run charts --today 2025-03-01 --at 2025-01-07 --kind artists
expect_rc 0
grep -qE "^\* +1  Кино +2$" out || fail "the first week's artist chart does not show Кино first"
run charts --today 2025-03-01 --at 2025-01-14 --kind albums --format json
expect_rc 0
python3 - "$work/out" <<'PY' || fail "the second week's album chart does not hold the names as given"
import json, sys
rows = json.load(open(sys.argv[1]))["rows"]
assert [(r["cells"][0], r["cells"][1], r["mark"]) for r in rows] == [
    ("教育 - 東京事変", "3", "up"), ("Звезда - Кино", "1", "down")], rows
PY

run history --today 2025-03-01 --artist "кино"
expect_rc 0
grep -qxF "History of the artist Кино" out || fail "history does not find Кино in another case"
grep -qxF "Plays in all: 3" out || fail "history of Кино does not count both spellings"
run history --today 2025-03-01 --title "群青日和" --format json
expect_rc 0
python3 - "$work/out" <<'PY' || fail "history json does not hold the names as given"
import json, sys
h = json.load(open(sys.argv[1]))
assert (h["artist"], h["title"], h["album"]) == ("東京事変", "群青日和", "教育"), h
assert h["totalPlays"] == 4 and h["peakPosition"] == 1 and h["weeksAtNumber1"] == 1, h
PY
run history --today 2025-03-01 --artist "Literal &#65;"
expect_rc 0
grep -qxF "History of the artist Literal &#65;" out || fail "history does not find a typed reference"
run history --today 2025-03-01 --artist "Literal A"
expect_rc 1
expect_stderr_has "no artist of that name"

run report --today 2025-03-01 --year 2025 --out year.html
expect_rc 0
for name in "Кино" "東京事変" "群青日和" "Звезда - Кино" "Literal &amp;#65;"; do
  grep -qF "<bdi>$name</bdi>" year.html || fail "the report does not show $name"
done
if grep -qE "&amp;#[0-9]{3,}" year.html; then fail "the report shows a name in its stored form"; fi
