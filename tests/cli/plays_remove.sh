# plays --remove takes one play back: plays no longer lists it, the charts count
# one fewer, export --format journal leaves it out; the same id again, or an id
# no play has, is refused with one line and changes nothing.
source "$(dirname "$0")/common.bash"
export TZ=UTC

for song in "Кино|Группа крови" "Кино|Группа крови" "Кино|Группа крови" "Café|Crème €"; do
  run record --today 2026-12-14 --artist "${song%%|*}" --title "${song#*|}"
  expect_rc 0
done

# The id of the newest play of the artist and title given.
play_id() {
  run plays --artist "$1" --title "$2" --format json
  expect_rc 0
  python3 -c 'import json, sys; print(json.load(open(sys.argv[1], encoding="utf-8"))["plays"][0]["id"])' "$work/out"
}
# The plays of the song in this week's chart of tracks (0 when it has none).
week_count() {
  run charts --today 2026-12-14 --format json
  expect_rc 0
  python3 - "$work/out" "$1" <<'PY'
import json, sys
rows = json.load(open(sys.argv[1], encoding="utf-8"))["rows"]
print(next((r["cells"][-1] for r in rows if sys.argv[2] in r["cells"]), 0))
PY
}

id=$(play_id "Кино" "Группа крови")
[ "$(week_count "Группа крови")" = 3 ] || fail "three plays before the removal"
before=$(wc -c <local.dat)

run plays --remove "$id"
expect_rc 0
[ ! -s err ] || fail "the removal wrote to standard error"
[ "$(cat out)" = "Removed the play of Кино - Группа крови on 2026-12-14 (id $id)." ] || fail "the removal's line"
[ "$(wc -c <local.dat)" = "$before" ] || fail "local.dat changed its size: the song's row must stay"

run plays --format json
expect_rc 0
grep -qF "$id" out && fail "plays still lists the removed play"
[ "$(week_count "Группа крови")" = 2 ] || fail "the week's count did not drop by one"
run export --format journal
expect_rc 0
[ "$(wc -l <out)" = 3 ] || fail "the export holds $(wc -l <out) plays, not 3"
grep -qF "$id" out && fail "the export holds the removed play"

# The only play of a song: it leaves the charts, its row stays in local.dat.
only=$(play_id "Café" "Crème €")
run plays --remove "${only^^}"  # an id in capitals is the same id
expect_rc 0
[ "$(week_count "Crème €")" = 0 ] || fail "a song without plays is still in the chart"
run export
expect_rc 0
grep -qF "Crème" out && fail "the counts still hold a play of the removed song"

# Again, or an id no play has: one line, exit 1, nothing written.
cp local.dat local.before
cp plays.jsonl plays.before
run plays --remove "$id"
expect_rc 1
[ "$(wc -l <err)" = 1 ] || fail "more than one line on standard error"
expect_stderr_has "the play of Кино - Группа крови on 2026-12-14 (id $id) was removed before; nothing was changed"
[ ! -s out ] || fail "a refused removal wrote to standard output"
run plays --remove 0123456789abcdef
expect_rc 1
[ "$(wc -l <err)" = 1 ] || fail "more than one line on standard error"
expect_stderr_has "plays.jsonl holds no play with the id 0123456789abcdef that counts; nothing was changed"
expect_same_file local.dat local.before
expect_same_file plays.jsonl plays.before

# --remove takes no listing options, and only an id.
run plays --remove "$id" --last 5
expect_rc 2
run plays --remove "$id" --format json
expect_rc 2
run plays --remove not-an-id
expect_rc 2
expect_same_file local.dat local.before
expect_same_file plays.jsonl plays.before
echo ok
