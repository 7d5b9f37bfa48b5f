# An import into statistics begun on Monday 4 March 2002 (no songs yet) writes
# exactly the 42 bytes of the worked example.
source "$(dirname "$0")/common.bash"
mkdir stats
printf ' 37319\xff\xff\x00\xfe\xffrookie\r\n' >stats/local.dat
printf '2002-03-11\tabc\tdef\tghi\n' >plays.txt
run import --folder stats --today 2002-03-11 plays.txt
expect_rc 0
worked_example >expected
[ "$(wc -c <expected)" -eq 42 ] || fail "the expected file is not 42 bytes"
expect_same_file stats/local.dat expected
[ ! -e stats/prefs.dat ] || fail "import wrote prefs.dat"
