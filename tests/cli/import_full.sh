# The 32,640th play of a song (in its week and in all) cannot be stored: the import stops
# naming local.dat and the line, and the old file stays as it was.
source "$(dirname "$0")/common.bash"
worked_example >local.dat
worked_example >expected
awk 'BEGIN { for (i = 0; i < 32638; i++) printf "2002-03-11\tabc\tdef\tghi\n" }' >plays.txt
run import --today 2002-03-11 plays.txt   # 32,639 plays in week 2: the most there can be
expect_rc 0
cp local.dat full
printf '2002-03-12\tabc\tdef\tghi\n' >one.txt
run import one.txt
expect_rc 1
expect_stderr_has "local.dat: the statistics are full"
expect_stderr_has "line 1 of one.txt"
expect_same_file local.dat full
