# Import from standard input: CR LF line ends, blank lines, UTF-8 names (one
# outside Windows-1252, stored as a reference), an empty album, the start day
# taken from the first line; then record counts on the same rows whatever the
# letter case.
source "$(dirname "$0")/common.bash"
printf '\r\n2002-03-04\tBj\xc3\xb6rk\tJ\xc3\xb3ga\t\r\n   \n2002-03-10\tbj\xc3\xb6rk\tj\xc3\xb3ga\t\r\n2002-03-10\tX\t\xe2\x82\xac\xe2\x98\x83\tY\r\n' >plays.txt
run_with_input plays.txt import --folder . -
expect_rc 0
grep -qF "Imported 3 plays (2 new songs)" out || fail "wrong summary"
{
  printf ' 37319\xff\xff\x02\xfe\xff'
  printf 'Bj\xf6rk\xffJ\xf3ga\xff\xff\x01\xfe\x01\xfe\xff\x02\xfe\xff\x02\xfe\xff'
  printf 'X\xff\x80&#9731;\xffY\xff\x00\x00\x01\xfe\xff\x01\xfe\xff\x01\xfe\xffrookie\r\n'
} >expected
expect_same_file local.dat expected

run record --today 2002-03-10 --artist "BJÖRK" --title "JÓGA"
expect_rc 0
grep -qF "2 songs" out || fail "the same song in capitals became a new row"

# Nothing to import: nothing is written.
mkdir empty
printf '\n\n' >blank.txt
run import --folder empty blank.txt
expect_rc 0
[ -z "$(ls empty)" ] || fail "an empty import wrote a file"
