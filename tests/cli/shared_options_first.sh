# The options every command shares may come before the command too.
source "$(dirname "$0")/common.bash"
mkdir data
worked_example >data/local.dat
run --folder data --today 2002-03-11 charts --period alltime
expect_rc 0
grep -q "abc" out || fail "the chart of --folder was not shown"
run --folder=data record --today 2002-03-11 --artist abc --title def --album ghi
expect_rc 0
run charts --folder data --today 2002-03-11 --period alltime --format json
expect_rc 0
grep -qF '"2"' out || fail "the play recorded with --folder first did not reach data/local.dat"
[ ! -e local.dat ] || fail "a play went to the current folder"
