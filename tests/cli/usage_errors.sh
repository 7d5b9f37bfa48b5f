# Misuse exits 2 and writes nothing.
source "$(dirname "$0")/common.bash"
check_usage() {
  run "$@"
  expect_rc 2
  [ ! -e local.dat ] || fail "misuse wrote local.dat: $*"
}
check_usage record --artist a
check_usage record --title t
check_usage record --artist "" --title t
expect_stderr_has "--artist"
check_usage record --artist a --title "  "
check_usage record --artist a --title t --today 2002-02-30
check_usage record --artist a --title t --today 4.3.2002
check_usage record --artist a --title t --colour red
check_usage import
check_usage import --today tomorrow plays.txt
check_usage identify
expect_stderr_has "give a FILE, a --title or a player's names"
check_usage
# A word that is no command names the commands, and the nearest one.
run stats
expect_rc 2
expect_stderr_has 'there is no command "stats"'
expect_stderr_has "record, import, export, charts, identify, history, report"
run chart --today 2002-03-11
expect_rc 2
expect_stderr_has 'did you mean "charts"?'
run --folder .
expect_rc 2
expect_stderr_has "a command is needed"
[ ! -e local.dat ] || fail "misuse wrote local.dat"
