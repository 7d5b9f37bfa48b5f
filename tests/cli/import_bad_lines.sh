# A bad line stops the import with its line number, and nothing is written.
source "$(dirname "$0")/common.bash"
worked_example >local.dat
worked_example >expected
check_refused() {
  local line=$1
  run import --today 2002-03-11 plays.txt
  expect_rc 1
  expect_stderr_has "plays.txt: line $line:"
  expect_same_file local.dat expected
  [ ! -e imported.dat ] || fail "a refused import wrote the ledger"
}
printf '2002-03-11\ta\tb\tc\n2002-3-12\ta\tb\tc\n' >plays.txt
check_refused 2
printf '2002-03-11\ta\tb\tc\n2002-03-12\ta\n' >plays.txt
check_refused 2   # too few fields
printf '2002-03-11\ta\tb\tc\td\n' >plays.txt
check_refused 1   # too many fields
printf '2002-03-11\ta\tb\tc\n\n2002-03-12\tBj\xf6rk\tb\tc\n' >plays.txt
check_refused 3   # not UTF-8

mkdir empty
printf '2002-03-11\ta\tb\tc\nnonsense\n' >plays.txt
run import --folder empty plays.txt
expect_rc 1
[ -z "$(ls empty)" ] || fail "a refused import wrote into an empty folder"

run import --folder empty missing.txt
expect_rc 1
expect_stderr_has "missing.txt"
