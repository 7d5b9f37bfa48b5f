# What the command line says names things as the person gave them: a file by
# the path typed, a date that has the right form but is no day of the
# calendar as such, and periods by their dates, not by internal numbers.
source "$(dirname "$0")/common.bash"
mkdir data
worked_example >data/local.dat

run import --folder data --today 2002-03-12 "$work/missing/file.csv"
expect_rc 1
expect_stderr_has "$work/missing/file.csv: cannot be opened"

for option in "--today 2025-02-30" "--today 2024-13-01"; do
  # shellcheck disable=SC2086
  run charts --folder data $option
  expect_rc 2
  expect_stderr_has "is no day of the calendar"
done
run charts --folder data --today 2025-02-30
expect_stderr_has "February 2025 has 28 days"
run charts --folder data --today 2002-03-12 --at 2002-02-29
expect_rc 2
expect_stderr_has "'2002-02-29' is no day of the calendar (February 2002 has 28 days)"
run charts --folder data --today 12.3.2002
expect_rc 2
expect_stderr_has "is no date of the form YYYY-MM-DD"
printf '2025-02-27\tabc\tdef\tghi\n2025-02-30\tabc\tdef\tghi\n' >bad.tsv
run import --folder data --today 2025-03-12 bad.tsv
expect_rc 1
expect_stderr_has "is no day of the calendar (February 2025 has 28 days)"

# Periods by their dates.
run record --folder data --today 2002-03-12 --artist abc --title def --album ghi
expect_rc 0
grep -qF "on 2002-03-12 (Week of 10–16 Mar 2002, March 2002)" out || fail "record named no dates"
grep -q "week [0-9]\|month [0-9]" out && fail "record spoke of week or month numbers"
run history --folder data --today 2002-03-12 --title def
expect_rc 0
grep -qF "First week played: the week of 10–16 Mar 2002" out || fail "history named no dates"
grep -q "week [0-9]" out && fail "history spoke of week numbers"
run history --folder data --today 2002-03-12 --title def --format json
expect_rc 0
python3 - "$work/out" <<'PY'
import json, sys
got = json.load(open(sys.argv[1]))
assert got["firstWeek"] == "2002-03-10" and got["lastWeek"] == "2002-03-10", got
assert all(set(w) == {"firstDay", "lastDay", "plays", "position"} for w in got["weeks"] + got["months"]), got
PY
run identify --title "Band - Song" --format text
expect_rc 0
grep -q "tagSource" out && fail "identify printed the source's number"
grep -q "^source: window title$" out || fail "identify named no source"
true
