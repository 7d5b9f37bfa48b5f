# rules and exclude change rules.txt under the lock; record counts a play under
# the names the rules give it (in local.dat and the journal) or not at all;
# import counts how many plays the rules renamed and excluded, and importing
# the same export again after a new rule adds nothing. A bad line of rules.txt
# is told by its number and the other rules still apply.
source "$(dirname "$0")/common.bash"
export TZ=UTC

run rules
expect_rc 0
grep -qF "No rules in rules.txt." out || fail "no rules at first"

run rules add 'artist "Beatles" = "The Beatles"' --dry-run
expect_rc 0
grep -qF 'Would add rule 1: artist "Beatles" = "The Beatles"; nothing was written.' out || fail "dry run of add"
[ ! -e rules.txt ] || fail "a dry run wrote rules.txt"

run rules add 'artist "Beatles" = "The Beatles"'
expect_rc 0
run rules add preset remastered
expect_rc 0
run exclude --title '*lullaby*'
expect_rc 0
grep -qF "from now on" out || fail "exclude says it is from now on"
run exclude --album 'Шлягеры "детям"' --artist '*'
expect_rc 0
run rules add 'artist "Beatles" = "The Beatles"'
expect_rc 0
grep -qF 'Rule 1 is already artist "Beatles" = "The Beatles"; nothing was changed.' out || fail "the same rule twice"

run rules list
expect_rc 0
cat >expected <<'TXT'
  1  artist "Beatles" = "The Beatles"
  2  preset remastered
  3  exclude title "*lullaby*"
  4  exclude album "Шлягеры \"детям\"" by "*"
TXT
expect_same_file out expected

# Misuse: exit 2, and rules.txt unchanged.
cp rules.txt before
run rules add 'artist "Beatles = x'
expect_rc 2
expect_stderr_has "a quote is not closed"
run rules add preset live
expect_rc 2
expect_stderr_has 'no preset "live"'
run exclude
expect_rc 2
run rules remove 9
expect_rc 1
expect_stderr_has "has no rule 9 (it has 4)"
expect_same_file rules.txt before

# record: renamed and cleaned; excluded.
run record --today 2026-12-14 --artist BEATLES --title "Help! - Remastered 2009" --album "Help! (Remastered)"
expect_rc 0
grep -qF "Recorded one play of The Beatles - Help! on 2026-12-14" out || fail "record under the new names"
run record --today 2026-12-14 --artist "Kids" --title "Little Lullaby"
expect_rc 0
grep -qF "Not recorded: a rule of rules.txt excludes Kids - Little Lullaby; nothing was written." out ||
  fail "an excluded play"
run record --today 2026-12-14 --artist "Папа" --title "Песня" --album 'ШЛЯГЕРЫ "ДЕТЯМ"'
expect_rc 0
grep -qF "Not recorded" out || fail "an excluded album in another script and case"
run plays --format json
expect_rc 0
python3 - "$work/out" <<'PY' || fail "the journal holds the new names"
import json, sys
plays = json.load(open(sys.argv[1], encoding="utf-8"))["plays"]
assert len(plays) == 1, plays
assert (plays[0]["artist"], plays[0]["title"], plays[0]["album"]) == ("The Beatles", "Help!", "Help!"), plays[0]
PY
run export --format csv
expect_rc 0
grep -qF "The Beatles" out || fail "local.dat holds the new names"
grep -qF "BEATLES" out && fail "local.dat holds the old names"

# import: the summary counts what the rules did.
cat >scrobbles.csv <<'CSV'
uts,utc_time,artist,artist_mbid,album,album_mbid,track,track_mbid
1709467200,"03 Mar 2024, 12:00",Beatles,,Help!,,Yesterday - Remastered,
1709380800,"02 Mar 2024, 12:00",The Beatles,,Help!,,Help!,
1709294400,"01 Mar 2024, 12:00",Someone,,,,Lullaby for Two,
1709208000,"29 Feb 2024, 12:00",Other,,,,Tune,
CSV
run import --today 2026-12-14 scrobbles.csv
expect_rc 0
grep -qF "Imported 3 plays" out || fail "three plays counted"
grep -qF "The rules renamed 1 play and excluded 1 (not counted)." out || fail "the rules' counts"

# A new rule, then the same export again: nothing added.
run rules add 'artist "Other" = "Another"'
expect_rc 0
cp local.dat local.before
run import --today 2026-12-14 scrobbles.csv
expect_rc 0
grep -qF "Imported 0 plays" out || fail "the same export again after a rule adds nothing"
expect_same_file local.dat local.before

# remove: --dry-run says which; then it goes, comments and other lines stay.
run rules remove 2 --dry-run
expect_rc 0
grep -qF "Would remove rule 2: preset remastered; nothing was written." out || fail "dry run of remove"
run rules remove 2
expect_rc 0
grep -qF "preset" rules.txt && fail "the preset stays"
grep -q "^# " rules.txt || fail "the comment at the top went"

# A bad line written by hand: told with its number, the other rules apply.
printf 'artist "Someone = "x"\n' >>rules.txt
run record --today 2026-12-14 --artist beatles --title Yesterday
expect_rc 0
expect_stderr_has "rules.txt: line 7: "
grep -qF "Recorded one play of The Beatles - Yesterday" out || fail "the good rules apply beside a bad line"
run rules
expect_rc 0
grep -qF "Line 7 of rules.txt is no rule" out || fail "rules lists the bad line"

# rules.txt is changed only under the lock of local.dat: while another
# process holds it past the wait, add and exclude end with status 1 and change
# nothing.
cp rules.txt before
python3 - <<'PY' &
import fcntl, os, time
fd = os.open("local.dat.lock", os.O_RDWR | os.O_CREAT)
fcntl.flock(fd, fcntl.LOCK_EX)
open("held", "w").close()
time.sleep(20)
PY
holder=$!
for _ in $(seq 1 100); do [ -f held ] && break; sleep 0.1; done
run rules add preset deluxe
expect_rc 1
expect_stderr_has "no rule was added"
expect_same_file rules.txt before
kill -9 "$holder"
wait "$holder" 2>/dev/null || true
run rules add preset deluxe
expect_rc 0
