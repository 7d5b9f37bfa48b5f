# Misuse exits 2 and writes nothing.
source "$(dirname "$0")/common.bash"
check_usage() {
  run "$@"
  expect_rc 2
  [ ! -e local.dat ] || fail "misuse wrote local.dat: $*"
}
check_usage record --artist a
check_usage record --title t
check_usage record --artist a --title t --today 2002-02-30
check_usage record --artist a --title t --today 4.3.2002
check_usage record --artist a --title t --colour red
check_usage import
check_usage import --today tomorrow plays.txt
check_usage
