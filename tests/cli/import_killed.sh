# An import killed at any moment (the process ended by SIGKILL), then run
# again, leaves local.dat and the ledger exactly as one whole import does:
# no play lost, none counted twice; and so it does with plays recorded between
# the killed import and the next one.
source "$(dirname "$0")/common.bash"
header='uts,utc_time,artist,artist_mbid,album,album_mbid,track,track_mbid'
awk -v h="$header" 'BEGIN { print h; for (i = 0; i < 20000; i++)
  { s = i % 3000; printf "%d,x,Artist %d,,Album %d,,Title %d,\n", 1500000000 + i * 97, s % 500, s % 900, s } }' >first.csv
awk -v h="$header" 'BEGIN { print h; for (i = 0; i < 60000; i++)
  { s = i % 4000; printf "%d,x,Artist %d,,Album %d,,Title %d,\n", 1600000000 + i * 97, s % 700, s % 1100, s } }' >second.csv

mkdir clean
run import --folder clean --today 2024-01-01 first.csv
expect_rc 0
cp -r clean base
run import --folder clean --today 2024-01-01 second.csv first.csv
expect_rc 0

for delay in 0.01 0.03 0.06 0.1 0.15 0.2 0.3 0.45 0.6 0.8 1.1 1.5; do
  rm -rf k
  cp -r base k
  "$cli" import --folder k --today 2024-01-01 second.csv >/dev/null 2>&1 &
  pid=$!
  sleep "$delay"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  run import --folder k --today 2024-01-01 second.csv first.csv
  expect_rc 0
  cmp -s k/local.dat clean/local.dat || fail "killed after $delay s: local.dat differs from one whole import"
  cmp -s k/imported.dat clean/imported.dat || fail "killed after $delay s: the ledger differs from one whole import"
  [ ! -e k/imported.pending ] || fail "killed after $delay s: the mark of the import stayed"
done

record_twice() {
  for _ in 1 2; do
    run record --folder "$1" --today 2024-01-01 --artist "Artist 1" --title "Title 1" --album "Album 1"
    expect_rc 0
  done
}
record_twice clean
for delay in 0.03 0.1 0.3 0.8; do
  rm -rf k
  cp -r base k
  "$cli" import --folder k --today 2024-01-01 second.csv >/dev/null 2>&1 &
  pid=$!
  sleep "$delay"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  record_twice k
  run import --folder k --today 2024-01-01 second.csv first.csv
  expect_rc 0
  cmp -s k/local.dat clean/local.dat || fail "killed after $delay s, then two plays recorded: local.dat differs"
  cmp -s k/imported.dat clean/imported.dat || fail "killed after $delay s, then two plays recorded: the ledger differs"
  [ ! -e k/imported.pending ] || fail "killed after $delay s, then two plays recorded: the mark stayed"
done
