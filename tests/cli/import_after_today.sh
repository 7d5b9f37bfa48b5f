# Plays dated after --today are not counted: the summary gives them as
# skipped with that reason, and a later import counts them once their day has come.
source "$(dirname "$0")/common.bash"
printf '2002-03-11\tBand\tToday\t\n2002-03-12\tBand\tTomorrow\t\n2030-01-01\tBand\tFar Ahead\t\n' >plays.txt
run import --today 2002-03-11 plays.txt
expect_rc 0
grep -qF "dated after today" out || fail "the summary does not give the reason"
run charts --today 2002-03-11 --kind tracks --period alltime
grep -q "Today" out || fail "today's play was not counted"
grep -q "Tomorrow\|Far Ahead" out && fail "a play after today was counted"
run import --today 2002-03-12 plays.txt
expect_rc 0
run charts --today 2002-03-12 --kind tracks --period alltime
grep -q "Tomorrow" out || fail "the play of the next day was not counted on that day"
grep -q "Far Ahead" out && fail "a play of 2030 was counted"
true
