# A history imported from two made-up exports that spell the same music in
# several ways, put right by a short script of renames and one exclusion of
# the history: every chart (current, past, any range of days), the year in
# review and local.dat itself equal those of a folder whose rules gave the
# plays the new names from the start; importing the same exports again adds
# nothing; a dry run writes nothing; the journal's lines keep the names the
# plays were counted under, and plays lists them under the new ones.
source "$(dirname "$0")/common.bash"
export TZ=UTC
today=2026-12-14

python3 - <<'PY'
import json, random, time
random.seed(25)
# (artist, title, album) as services spell them.
songs = [
    ("Beatles", "Help! - Remastered 2009", "Help! (Remastered)"),
    ("The Beatles", "Help!", "Help!"),
    ("the beatles", "Yesterday", "Help!"),
    ("Beatles", "Yesterday", "Help! (Remastered)"),
    ("Beatles", "Yesterday", "Help!"),
    ("КИНО", "Группа крови", "Группа крови"),
    ("Kino", "Группа крови", "Группа крови"),
    ("Björk", "Jóga", "Homogenic"),
    ("BJÖRK", "Jóga", "Homogenic (Deluxe Edition)"),
    ("周杰伦", "晴天", "叶惠美"),
    ("Baby Shark", "Doo Doo", "Kids"),
    ("Queen", "Bohemian Rhapsody", "A Night at the Opera"),
]
start = 1759276800  # 2025-10-01 00:00 UTC
end = 1797249600    # 2026-12-14 12:00 UTC
def plays(n):
    out = [(start - 60, songs[-1])]  # the first play of all is never excluded: both folders start on its day
    for _ in range(n):
        out.append((random.randint(start, end), random.choice(songs)))
    return sorted(out)
with open("scrobbles.csv", "w", encoding="utf-8") as f:
    f.write("uts,utc_time,artist,artist_mbid,album,album_mbid,track,track_mbid\n")
    for t, (a, ti, al) in plays(700):
        when = time.strftime("%d %b %Y, %H:%M", time.gmtime(t))
        f.write('%d,"%s",%s,,"%s",,"%s",\n' % (t, when, a, al, ti))
with open("listens.jsonl", "w", encoding="utf-8") as f:
    for t, (a, ti, al) in plays(500):
        f.write(json.dumps({"listened_at": t, "track_metadata": {"artist_name": a, "track_name": ti,
                                                                 "release_name": al}}, ensure_ascii=False) + "\n")
PY

# The renames, in order: as commands, and as the rules that name the plays so
# from the start.
cat >rules.txt <<'TXT'
artist "Beatles" = "The Beatles"
album "Help! (Remastered)" by "The Beatles" = "Help!"
song "The Beatles" "Help! - Remastered 2009" "Help!" = "The Beatles" "Help!" "Help!"
artist "Kino" = "Кино"
album "Homogenic (Deluxe Edition)" = "Homogenic"
exclude artist "Baby Shark"
TXT
mkdir renamed oracle
cp rules.txt oracle/rules.txt
run import --folder oracle --today $today scrobbles.csv listens.jsonl
expect_rc 0
run import --folder renamed --today $today scrobbles.csv listens.jsonl
expect_rc 0

# A dry run says what would happen and writes nothing.
cp renamed/local.dat before.dat
cp renamed/plays.jsonl before.jsonl
run rename --folder renamed --today $today --artist Beatles --to "The Beatles" --dry-run
expect_rc 0
grep -qE '^Renames [0-9]+ songs; [0-9]+ of them merges? with (a song|songs) already called “The Beatles”: [0-9,]+ plays in all\. Nothing was written\.$' out ||
  fail "the dry run's sentence"
cmp -s before.dat renamed/local.dat || fail "a dry run wrote local.dat"
cmp -s before.jsonl renamed/plays.jsonl || fail "a dry run wrote the journal"

r() { run "$@" --folder renamed --today $today; expect_rc 0; }
r rename --artist Beatles --to "The Beatles"
grep -qF "merge" out || fail "the Beatles' songs merge"
r rename --album "Help! (Remastered)" --artist "The Beatles" --to "Help!"
r rename --artist "The Beatles" --title "Help! - Remastered 2009" --album "Help!" --to "Help!"
r rename --artist Kino --to Кино
r rename --album "Homogenic (Deluxe Edition)" --to Homogenic
r exclude --artist "Baby Shark" --history
grep -qE "^Takes 1 song and [0-9,]+ plays out of the history\.$" out || fail "the exclusion's sentence"

# local.dat is byte for byte the one the renamed plays make.
cmp -s renamed/local.dat oracle/local.dat || fail "local.dat differs from the renamed history's"

# Every chart, in text and JSON.
same() {
  run "$@" --folder renamed --today $today; expect_rc 0; mv out a
  run "$@" --folder oracle --today $today; expect_rc 0; mv out b
  cmp -s a b || { diff a b >&2 || true; fail "charts differ: $*"; }
}
for kind in tracks artists albums; do
  for period in week month year alltime; do
    same charts --kind $kind --period $period --format json
  done
  same charts --kind $kind --period month --at 2026-03-15 --format json
  same charts --kind $kind --period week --at 2025-11-20
  same charts --kind $kind --from 2026-01-01 --to 2026-06-30 --format json
  same charts --kind $kind --from 2025-10-01 --to $today
done
same report --year 2026 --out -
same report --year 2025 --out -
for folder in renamed oracle; do
  run plays --folder $folder --today $today --artist "The Beatles" --last 100000 --format csv
  expect_rc 0
  wc -l <out >$folder.count
done
cmp -s renamed.count oracle.count || fail "plays --artist lists another number of plays"
[ "$(cat renamed.count)" -gt 100 ] || fail "plays --artist lists too few plays"
same export --format journal
grep -qF "Baby Shark" b && fail "an excluded play is exported"

# The journal keeps the names the plays were counted under, for the record.
grep -qF '"artist_name":"Beatles"' renamed/plays.jsonl || fail "the original names are gone from the journal"
grep -qF '"edit":"artist \"Beatles\" = \"The Beatles\""' renamed/plays.jsonl || fail "no edit line"

# Importing the same exports again adds nothing, in either folder.
cp renamed/local.dat before.dat
run import --folder renamed --today $today scrobbles.csv listens.jsonl
expect_rc 0
grep -qF "Imported 0 plays" out || fail "the second import counted plays again"
cmp -s before.dat renamed/local.dat || fail "the second import changed local.dat"

# Misuse: exit 2, nothing written.
run rename --folder renamed --artist X
expect_rc 2
run rename --folder renamed --title T --to U
expect_rc 2
run rename --folder renamed --album A --to-artist B --to C
expect_rc 2
cmp -s before.dat renamed/local.dat || fail "misuse changed local.dat"
