# The 32,640th play of a song (in its week and in all) cannot be stored: the
# import is refused whole, naming local.dat and the song, and the old file
# stays as it was.
source "$(dirname "$0")/common.bash"
worked_example >local.dat
worked_example >expected
awk 'BEGIN { for (i = 0; i < 32638; i++) printf "2002-03-11\tabc\tdef\tghi\n" }' >plays.txt
run import --today 2002-03-11 plays.txt   # 32,639 plays in week 2: the most there can be
expect_rc 0
cp local.dat full
cp imported.dat ledger
printf '2002-03-12\tabc\tdef\tghi\n' >one.txt
run import --today 2002-03-12 one.txt
expect_rc 1
expect_stderr_has "local.dat: the history does not fit the statistics: \"abc - def\" would pass 32,639 plays"
expect_same_file local.dat full
expect_same_file imported.dat ledger
run import --today 2002-03-12 --dry-run one.txt
expect_rc 1
expect_stderr_has "would pass 32,639 plays"
