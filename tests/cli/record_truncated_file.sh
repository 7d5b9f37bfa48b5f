# A truncated local.dat makes record fail naming local.dat, and its bytes stay.
source "$(dirname "$0")/common.bash"
worked_example | head -c 25 >local.dat
cp local.dat before
run record --today 2026-12-13 --artist abc --title def
expect_rc 1
expect_stderr_has "local.dat"
[ "$(wc -l <err)" -eq 1 ] || fail "more than one line on standard error"
expect_same_file local.dat before
# Only the lock file that every writer takes beside local.dat is new.
[ "$(ls)" = "$(printf 'before\nerr\nlocal.dat\nlocal.dat.lock\nout')" ] || fail "other files appeared: $(ls)"
