# report writes a named file unless told to write to standard output, and an
# empty year is no page of zeros but a failure that says so.
source "$(dirname "$0")/common.bash"
mkdir data
worked_example >data/local.dat

run report --folder data --today 2002-12-20
expect_rc 0
[ -s SpinTallies-2002-in-review.html ] || fail "no SpinTallies-2002-in-review.html in the current folder"
grep -q "Wrote SpinTallies-2002-in-review.html" out || fail "report did not say where it wrote"
[ ! -s err ] || fail "report wrote to standard error"
grep -q "<html" out && fail "report poured the page into standard output"

run report --folder data --today 2002-12-20 --all
expect_rc 0
[ -s SpinTallies-all-time-in-review.html ] || fail "no page of all time"

run report --folder data --today 2002-12-20 --out -
expect_rc 0
grep -q "<html" out || fail "--out - wrote no page to standard output"

run report --folder data --today 2003-06-01 --year 2003 --out year.html
expect_rc 1
expect_stderr_has "no plays were counted in 2003; no report was written"
[ ! -e year.html ] || fail "an empty year wrote a page"
run report --folder data --today 2003-06-01 --year 2003 --out -
expect_rc 1
[ ! -s out ] || fail "an empty year wrote a page to standard output"
