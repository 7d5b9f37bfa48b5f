# export --format json, then import into an empty folder: the same local.dat,
# byte for byte; into a folder that has statistics it is refused. The CSV
# lists each week and month with plays.
source "$(dirname "$0")/common.bash"
worked_example >local.dat
printf '2001-11-30\tBj\xc3\xb6rk\tJ\xc3\xb3ga\tHomogenic, "Live"\n2002-03-11\tabc\tdef\tghi\n2002-04-02\tX\tY\t\n2002-04-02\tX\tY\t\n' >plays.tsv
run import --today 2002-04-03 plays.tsv
expect_rc 0
grep -qF "The start day moves back from 2002-03-04 to 2001-11-30" out || fail "the start day did not move"

run export --format json --output counts.json
expect_rc 0
mkdir again
run import --folder again --today 2002-04-03 counts.json
expect_rc 0
grep -qF "SpinTallies export (JSON)" out || fail "the export was not recognised"
expect_same_file again/local.dat local.dat

run import --today 2002-04-03 counts.json
expect_rc 1
expect_stderr_has "counts.json: an export of SpinTallies counts is imported only into a folder without local.dat"

run export
expect_rc 0
cat >expected <<'CSV'
period,start,artist,title,album,plays
week,2002-03-10,abc,def,ghi,2
month,2002-03-01,abc,def,ghi,2
week,2001-11-25,Björk,Jóga,"Homogenic, ""Live""",1
month,2001-11-01,Björk,Jóga,"Homogenic, ""Live""",1
week,2002-03-31,X,Y,,2
month,2002-04-01,X,Y,,2
CSV
sed -i 's/$/\r/' expected
cp out export.csv
expect_same_file export.csv expected

# A folder without statistics: nothing to export, and nothing is left there.
mkdir nothing
run export --folder nothing
expect_rc 1
expect_stderr_has "local.dat: does not exist: there are no counts to export"
[ -z "$(ls -A nothing)" ] || fail "an export without statistics left files: $(ls -A nothing)"
