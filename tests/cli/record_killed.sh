# record killed (SIGKILL) at random instants, again and again, each time
# followed by a record left to finish; then plays --remove killed the same
# way, each followed by the same removal left to finish and a record:
# `plays` lists every play local.dat counts, once, and no other (a save whose
# local.dat was never written does not count; a line cut short is cut off by
# the next writer). Renames of the history killed the same way leave the
# journal's plays and local.dat's counts under the same names.
source "$(dirname "$0")/common.bash"
export TZ=UTC

killed=0
for i in $(seq 1 40); do
  "$cli" record --artist "Band $((i % 3))" --title "Song $((i % 5))" >/dev/null 2>&1 &
  pid=$!
  sleep "0.0$((RANDOM % 4))$((RANDOM % 10))"
  kill -9 "$pid" 2>/dev/null && killed=$((killed + 1)) || true
  wait "$pid" 2>/dev/null || true
  run record --artist "Band $((i % 2))" --title "Song $((i % 7))"
  expect_rc 0
done
[ "$killed" -gt 0 ] || fail "no record was killed"

killed=0
removed=0
for i in $(seq 1 20); do
  run plays --last 1 --format csv
  expect_rc 0
  id=$(tail -n +2 out | head -n 1 | cut -d, -f1)
  [ -n "$id" ] || fail "no play to remove"
  "$cli" plays --remove "$id" >/dev/null 2>&1 &
  pid=$!
  sleep "0.0$((RANDOM % 4))$((RANDOM % 10))"
  kill -9 "$pid" 2>/dev/null && killed=$((killed + 1)) || true
  wait "$pid" 2>/dev/null || true
  # Finished now, or refused as removed before when the killed one landed.
  run plays --remove "$id"
  [ "$rc" -eq 0 ] || [ "$rc" -eq 1 ] || fail "plays --remove $id: status $rc"
  [ "$rc" -eq 1 ] && { grep -q "was removed before" err || fail "plays --remove $id: $(cat err)"; }
  removed=$((removed + 1))
  run record --artist "Band $((i % 2))" --title "Song $((i % 7))"
  expect_rc 0
done
[ "$killed" -gt 0 ] || fail "no removal was killed"

# Renames across the history, killed the same way, each followed by the same
# rename left to finish (which finds nothing left to rename when the killed
# one landed) and a record; the bands merge and part again.
killed=0
for i in $(seq 1 20); do
  from="Band $((i % 3))"
  to="Band $(((i + 1) % 3))"
  [ $((i % 4)) -eq 0 ] && to="band $((i % 3))"  # the letter case alone
  "$cli" rename --artist "$from" --to "$to" >/dev/null 2>&1 &
  pid=$!
  sleep "0.0$((RANDOM % 4))$((RANDOM % 10))"
  kill -9 "$pid" 2>/dev/null && killed=$((killed + 1)) || true
  wait "$pid" 2>/dev/null || true
  run rename --artist "$from" --to "$to"
  expect_rc 0
  run record --artist "Band $((i % 2))" --title "Song $((i % 7))"
  expect_rc 0
done
[ "$killed" -gt 0 ] || fail "no rename was killed"

# Each song's plays: from the journal, and from local.dat's counts.
run plays --last 1000 --format csv
expect_rc 0
# Songs are the same song whatever the letter case (a rename may change it).
tail -n +2 out | awk -F, '{ print tolower($4 " - " $5) }' | sort | uniq -c | awk '{ $1 = $1; print }' >from_journal
run export --format csv
expect_rc 0
awk -F, '$1 == "month" { n[tolower($3 " - " $4)] += $6 } END { for (s in n) print n[s], s }' out | sort -k2 >from_counts
sort -k2 from_journal >from_journal.sorted
cmp -s from_journal.sorted from_counts \
  || fail "the journal and local.dat disagree: $(diff from_journal.sorted from_counts | head -20)"
[ "$(awk '{ n += $1 } END { print n }' from_counts)" -ge $((40 + 20 - removed)) ] \
  || fail "fewer plays than the records left to finish, less the removals"
