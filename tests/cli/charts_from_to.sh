# charts --from --to: the chart of any range of days from the journal's plays.
# Plays recorded on set days over three weeks, in names of several scripts and
# letter cases: the range of the current week is that week's chart (rows,
# plays, names; a range has no marks), in text and JSON, for tracks, artists
# and albums; a range across two months counts only its days; a range that
# begins before the journal, in a folder whose local.dat counted plays before
# it, is refused with the day it began.
source "$(dirname "$0")/common.bash"
mkdir data
cd data

record_on() {
  local day=$1 times=$2 artist=$3 title=$4 album=$5
  for ((i = 0; i < times; i++)); do
    run record --today "$day" --artist "$artist" --title "$title" --album "$album"
    expect_rc 0
  done
}
# A play counted before the journal began: local.dat holds it by week and
# month only.
record_on 2026-11-28 1 "Old" "Song" ""
rm plays.jsonl
record_on 2026-11-29 1 "Кино" "Группа крови" "Звезда по имени Солнце"
record_on 2026-11-30 2 "周杰伦" "晴天" "叶惠美"
record_on 2026-12-01 2 "КИНО" "группа КРОВИ" "звезда по имени солнце"
record_on 2026-12-13 2 "Σίσυφος" "Ωδή" ""
record_on 2026-12-14 1 "ΣΊΣΥΦΟΣ" "ΩΔΉ" ""
record_on 2026-12-14 3 "Café Tacvba" "Eres" "Cuatro Caminos"
record_on 2026-12-15 1 "周杰伦" "晴天" "叶惠美"
record_on 2026-12-16 2 "кино" "Кукушка" "Звезда по имени Солнце"
record_on 2026-12-16 1 "CAFÉ TACVBA" "ERES" "cuatro caminos"
cp -r . "$work/before"

# The rows of a chart as text, without the heading, the marks or their legend.
rows_of_text() { sed -e '1d' -e '/^Marks:/d' -e 's/^.//' "$work/out"; }
# The rows of a chart as JSON: each row's position and cells.
rows_of_json() {
  python3 -c 'import json,sys; print(json.dumps([[r["text"]] + r["cells"] for r in json.load(open(sys.argv[1]))["rows"]], ensure_ascii=False))' "$work/out"
}

for kind in tracks artists albums; do
  run charts --today 2026-12-16 --kind "$kind"
  expect_rc 0
  rows_of_text >"$work/week.txt"
  grep -q '^\*' "$work/out" || fail "the week's $kind chart has no marks to leave out"
  run charts --today 2026-12-16 --kind "$kind" --from 2026-12-13 --to 2026-12-19
  expect_rc 0
  head -1 "$work/out" | grep -qxF "Top $kind of 13–19 Dec 2026" || fail "the heading of the range's $kind chart"
  sed 1d "$work/out" | grep -q '^[^ ]' && fail "a row of the range's $kind chart has a mark"
  rows_of_text >"$work/range.txt"
  diff "$work/week.txt" "$work/range.txt" || fail "the range of the week is not the week's $kind chart"
  [ "$(wc -l <"$work/range.txt")" -ge 4 ] || fail "the week's $kind chart is too short to tell"

  run charts --today 2026-12-16 --kind "$kind" --format json
  expect_rc 0
  rows_of_json >"$work/week.json"
  run charts --today 2026-12-16 --kind "$kind" --format json --from 2026-12-13 --to 2026-12-19
  expect_rc 0
  rows_of_json >"$work/range.json"
  diff "$work/week.json" "$work/range.json" || fail "the JSON of the range of the week is not the week's $kind chart"
  python3 - "$kind" "$work/out" <<'PY' || fail "the JSON of the range's $kind chart"
import json, sys
chart = json.load(open(sys.argv[2]))
assert chart["kind"] == sys.argv[1], chart["kind"]
assert chart["period"] == "days", chart["period"]
assert chart["caption"] == "13–19 Dec 2026", chart["caption"]
assert (chart["firstDay"], chart["lastDay"]) == ("2026-12-13", "2026-12-19")
assert all(row["mark"] == "none" for row in chart["rows"])
PY
done

# Across two months: only the plays of those days; a tie in the order songs
# were first counted; names as first counted.
run charts --from 2026-11-30 --to 2026-12-01 --format json
expect_rc 0
[ "$(rows_of_json)" = '[["1", "Кино", "Группа крови", "Звезда по имени Солнце", "2"], ["2", "周杰伦", "晴天", "叶惠美", "2"]]' ] \
  || fail "the chart of 30 Nov to 1 Dec: $(rows_of_json)"
run charts --from 2026-11-30 --to 2026-12-01
head -1 "$work/out" | grep -qxF "Top tracks of 30 Nov – 1 Dec 2026" || fail "the heading across two months"
run charts --from 2026-11-29 --to 2026-12-31 --kind artists --entries 2 --format json
expect_rc 0
[ "$(rows_of_json)" = '[["1", "Кино", "5"], ["2", "Café Tacvba", "4"]]' ] || fail "artists of every day, two rows: $(rows_of_json)"
run charts --from 2026-12-02 --to 2026-12-12
expect_rc 0
grep -qxF "No plays in this period." "$work/out" || fail "days without plays"

# Refused: before the journal began (status 1, one line naming its first day),
# a range that ends before it begins, with --at or --period, half a range,
# a date that is none.
run charts --from 2026-11-28 --to 2026-12-19
expect_rc 1
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "the refusal is not one line"
expect_stderr_has "plays.jsonl: the journal of plays begins on 2026-11-29"
run charts --from 2026-12-19 --to 2026-12-13
expect_rc 2
expect_stderr_has "the range ends (2026-12-13) before it begins (2026-12-19)"
run charts --from 2026-12-13 --to 2026-12-19 --at 2026-12-14
expect_rc 2
run charts --from 2026-12-13 --to 2026-12-19 --period month
expect_rc 2
run charts --from 2026-12-13
expect_rc 2
run charts --from 2026-12-13 --to 2026-13-01
expect_rc 2
expect_stderr_has "2026-13-01"

# A folder without a journal: refused the same way, and nothing is written.
mkdir empty
run charts --folder empty --from 2026-12-13 --to 2026-12-19
expect_rc 1
expect_stderr_has "plays.jsonl"
[ -z "$(ls -A empty)" ] || fail "charts wrote into a folder without a journal: $(ls -A empty)"
rmdir empty
diff -r . "$work/before" >/dev/null || fail "charts --from --to changed the folder: $(diff -rq . "$work/before")"
