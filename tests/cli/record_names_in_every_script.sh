# Names outside Windows-1252 keep their letters: two songs that differ only
# there stay two, and the charts print them as given, in text and JSON.
# Windows-1252 names keep their bytes; a name that really holds "&#65;" too.
source "$(dirname "$0")/common.bash"
record() {
  run record --today 2026-12-13 --artist "$1" --title "$2" --album "${3:-}"
  expect_rc 0
}
record "Кино" "Мама"
grep -qF "Recorded one play of Кино - Мама" out || fail "the record message lost the letters"
record "Кино" "Луна"
record "КИНО" "ЛУНА"
record "Ελληνικά" "Οδός"
record "ελληνικά" "ΟΔΌΣ"
record "東京事変" "群青日和" "教育"
record "Emoji 😀" "Smile 🎵"
record "Literal &#65;" "Not A"
record "Café" "Crème €"

run charts --today 2026-12-13 --format json
expect_rc 0
python3 - "$work/out" <<'PY' || fail "charts json does not hold the names as given"
import json, sys
rows = json.load(open(sys.argv[1]))["rows"]
got = {(r["cells"][0], r["cells"][1]): int(r["cells"][3]) for r in rows}
want = {("Кино", "Мама"): 1, ("Кино", "Луна"): 2, ("Ελληνικά", "Οδός"): 2,
        ("東京事変", "群青日和"): 1, ("Emoji 😀", "Smile 🎵"): 1,
        ("Literal &#65;", "Not A"): 1, ("Café", "Crème €"): 1}
assert got == want, got
assert [r["cells"][2] for r in rows if r["cells"][0] == "東京事変"] == ["教育"]
PY

run charts --today 2026-12-13 --kind artists
expect_rc 0
grep -qE "^\* +1  Кино +3$" out || fail "the artist chart does not show Кино with 3 plays"
grep -qE "^\* +5  Literal &#65; +1$" out || fail "the artist chart lost the literal reference"
# Wide letters take two columns: the counts stand in one column.
grep -qE "^\* +3  東京事変 +1$" out || fail "the artist chart does not show 東京事変"
python3 - "$work/out" <<'PY' || fail "the columns of the artist chart do not line up"
import sys, unicodedata
rows = [l.rstrip("\n") for l in open(sys.argv[1], encoding="utf-8") if l.startswith("*")]
width = lambda text: sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in text)
assert len({width(r) for r in rows}) == 1, rows
PY

# The stored form: Windows-1252 letters keep their bytes, others are references.
grep -qaF "Caf$(printf '\xe9')" local.dat || fail "é is not stored as its Windows-1252 byte"
grep -qaF "Cr$(printf '\xe8')me $(printf '\x80')" local.dat || fail "è and € are not stored as bytes"
grep -qaF "&#1050;&#1080;&#1085;&#1086;" local.dat || fail "Кино is not stored as references"
grep -qaF "Literal &#38;#65;" local.dat || fail "the literal &#65; is not escaped"
