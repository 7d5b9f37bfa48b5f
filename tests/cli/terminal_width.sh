# Written to a terminal, a chart's long names are cut with "…" so that each
# line fits the terminal's width; written to a file, nothing is cut.
source "$(dirname "$0")/common.bash"
long="Orquesta Sinfónica y Coro de la Radiotelevisión Española con Invitados Especiales"
run record --today 2026-12-14 --artist "$long" --title "東京の夜と朝と昼と夕方のうた" --album "An Album Whose Name Goes On And On"
expect_rc 0
run record --today 2026-12-14 --artist "Band" --title "Song" --album "Short"
expect_rc 0

# In a terminal of 60 columns.
script -qec "stty cols 60; '$cli' charts --today 2026-12-14" /dev/null | tr -d '\r' >shown
python3 - shown "$long" <<'PY'
import sys, unicodedata
lines = open(sys.argv[1], encoding="utf-8").read().splitlines()
def width(s):
    return sum(2 if unicodedata.east_asian_width(c) in "WF" else 0 if unicodedata.combining(c) else 1 for c in s)
table = [l for l in lines if l[:1] in (" ", "+", "-", "=", "*") and "Artist" not in l[:1]]
assert table, lines
assert all(width(l) <= 60 for l in lines), [(width(l), l) for l in lines if width(l) > 60]
assert any("…" in l for l in lines), lines
assert any("Band" in l and "Song" in l and l.rstrip().endswith("1") for l in lines), lines
assert not any(sys.argv[2] in l for l in lines), "the long name was not cut"
PY

# To a file: whole names.
run charts --today 2026-12-14
expect_rc 0
grep -qF "$long" out || fail "a chart written to a file cut a name"
grep -qF "…" out && fail "a chart written to a file has a cut"
true
