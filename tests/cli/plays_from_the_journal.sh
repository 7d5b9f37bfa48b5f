# plays lists the journal's plays that count, newest first, in a table, JSON
# and CSV: a save that did not land leaves its plays out (the play written
# again counts once), a removal takes a play back, a damaged line is named and
# skipped, a cut last line is no play. Names in every script keep their letters;
# --artist matches them as the program does (any case).
source "$(dirname "$0")/common.bash"
export TZ=UTC

# No journal yet: a clear line, and nothing is written.
run plays
expect_rc 0
grep -qF "No plays yet: the journal of plays (plays.jsonl) begins when the first play is counted." out \
  || fail "a folder without a journal is not said so"
[ ! -e plays.jsonl ] && [ ! -e local.dat.lock ] || fail "plays wrote a file"
run plays --format json
expect_rc 0
[ "$(tr -d ' \n' <out)" = '{"began":null,"plays":[]}' ] || fail "the JSON of no journal"

# local.dat with four plays; the journal written here by hand, its last save
# ending with local.dat as it is.
for song in "Кино|Группа крови" "周杰伦|晴天" "Emoji 😀|Say \"hi\" \\ &#65;" "Café|Crème €"; do
  run record --today 2026-12-14 --artist "${song%%|*}" --title "${song#*|}"
  expect_rc 0
done
python3 - <<'PY'
import json
data = open("local.dat", "rb").read()
h = 14695981039346656037
for b in data:
    h = ((h ^ b) * 1099511628211) & 0xFFFFFFFFFFFFFFFF
now = "%d:%016x:%d" % (len(data), h, 4)
def save(n, before, after):
    return {"spintallies": {"save": n, "day": "2026-12-1%d" % n, "before": before, "after": after, "by": "test"}}
def play(n, id, at, artist, title, album=None, **own):
    track = {"artist_name": artist, "track_name": title,
             "additional_info": {"duration_ms": 287000, "media_player": "mpv",
                                 "submission_client": "SpinTallies", "submission_client_version": "1.0.0"}}
    if album: track["release_name"] = album
    line = {"listened_at": at, "track_metadata": track,
            "spintallies": {"save": n, "play": id, "day": "2026-12-1%d" % n, "listened_ms": 212000, "source": "player"}}
    line["spintallies"].update(own)
    return line
lines = [
    save(1, "none", "10:0000000000000001:1"),
    play(1, "00000000000000a1", 1796976000, "Кино", "Группа крови", "Группа крови"),
    play(1, "00000000000000a2", 1796976300, "Кино", "Кукушка"),
    # Save 2 never reached local.dat: save 3 begins where save 2 began.
    save(2, "10:0000000000000001:1", "20:0000000000000002:3"),
    play(2, "00000000000000b1", 1797163200, "周杰伦", "晴天"),
    play(2, "00000000000000b2", 1797163300, "Lost", "Never counted"),
    "a line damaged by hand",
    save(3, "10:0000000000000001:1", now),
    play(3, "00000000000000b1", 1797163200, "周杰伦", "晴天"),
    play(3, "00000000000000c1", 1797176800, "Emoji 😀", 'Say "hi" \\ &#65;', source="record"),
    play(3, "00000000000000c2", 1797177000, "Café", "Crème €", source="import", file="scrobbles.csv", format="lastfm"),
    {"spintallies": {"save": 3, "remove": "00000000000000a2"}},
]
with open("plays.jsonl", "w", encoding="utf-8") as f:
    for line in lines:
        f.write((line if isinstance(line, str) else json.dumps(line, ensure_ascii=False)) + "\n")
    f.write('{"listened_at":1797238800,"track_metadata":{"artist_')  # a writer stopped here
PY

# The last plays, read from the journal's end: the table, newest first.
run plays
expect_rc 0
[ ! -s err ] || fail "the last plays named a problem"
python3 - "$work/out" <<'PY' || fail "the table of the last plays"
import sys, unicodedata
lines = open(sys.argv[1], encoding="utf-8").read().splitlines()
assert lines[0].split() == ["Time", "Artist", "Title", "Album", "Listened", "Source", "Id"], lines[0]
ids = [l.split()[-1] for l in lines[1:5]]
assert ids == ["00000000000000c2", "00000000000000c1", "00000000000000b1", "00000000000000a1"], ids
assert lines[1].startswith("2026-12-13 15:50  Café"), lines[1]
assert "import scrobbles.csv" in lines[1] and "3:32 of 4:47" in lines[1], lines[1]
assert 'Emoji 😀  ' in lines[2] and 'Say "hi" \\ &#65;' in lines[2] and " record " in lines[2], lines[2]
assert "周杰伦" in lines[3] and " mpv " in lines[3], lines[3]
import re; assert re.search("Группа крови +Группа крови", lines[4]), lines[4]
# Wide letters take two columns: the ids stand in one column.
width = lambda text: sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in text)
assert len({width(l) for l in lines[1:5]}) == 1 and lines[0].index("Id") == lines[1].index("00000"), lines[:5]
# local.dat holds the journal's four plays and no more: nothing to say of earlier ones.
assert len(lines) == 5, lines[5:]
PY

run plays --last 2 --format json
expect_rc 0
python3 - "$work/out" <<'PY' || fail "the JSON of the last two plays"
import json, sys
out = json.load(open(sys.argv[1], encoding="utf-8"))
assert out["began"] == "2026-12-11", out
first, second = out["plays"]
assert first == {"id": "00000000000000c2", "listened_at": 1797177000, "day": "2026-12-13", "artist": "Café",
                 "title": "Crème €", "album": "", "listened_ms": 212000, "duration_ms": 287000, "player": "mpv",
                 "source": "import", "file": "scrobbles.csv", "format": "lastfm"}, first
assert second["title"] == 'Say "hi" \\ &#65;' and second["artist"] == "Emoji 😀", second
PY

# The whole journal read: the damaged line is named on standard error.
run plays --from 2026-12-11 --to 2026-12-13 --format csv
expect_rc 0
expect_stderr_has "plays.jsonl: line 7 is not valid JSON; skipped"
python3 - "$work/out" <<'PY' || fail "the CSV of a range of days"
import csv, sys
rows = list(csv.reader(open(sys.argv[1], encoding="utf-8", newline="")))
assert rows[0] == ["id", "listened_at", "day", "artist", "title", "album", "listened_ms", "duration_ms", "player",
                   "source", "file", "format"], rows[0]
assert [r[0] for r in rows[1:]] == ["00000000000000c2", "00000000000000c1", "00000000000000b1",
                                    "00000000000000a1"], rows
assert rows[2][4] == 'Say "hi" \\ &#65;', rows[2]
PY
grep -qF $'\r\n' out || fail "the CSV records do not end with CR LF"

run plays --from 2026-12-13 --to 2026-12-13
expect_rc 0
[ "$(grep -c '^2026-' out)" -eq 3 ] || fail "the plays of 13 December"

# Names match in any case, as the program compares song names.
run plays --artist "кИНО"
expect_rc 0
grep -qF "00000000000000a1" out && [ "$(grep -c '^2026-' out)" -eq 1 ] || fail "--artist кИНО"
run plays --title "CRÈME €" --format json
expect_rc 0
python3 -c 'import json,sys; p=json.load(open(sys.argv[1]))["plays"]; assert [x["id"] for x in p]==["00000000000000c2"], p' \
  "$work/out" || fail "--title CRÈME €"
run plays --album "Nothing like it"
expect_rc 0
grep -qF "No plays match." out || fail "no match is not said so"

# Misuse.
run plays --from 2026-02-30
expect_rc 2
expect_stderr_has "is no day of the calendar"
run plays --from 2026-12-14 --to 2026-12-13
expect_rc 2
run plays --format xml
expect_rc 2
run plays --last 0
expect_rc 2

# Statistics counted before the journal began: the note says so when the
# plays listed are all the journal's, and not when --last cut them.
mkdir older
worked_example >older/local.dat
run record --folder older --today 2026-12-14 --artist "Кино" --title "Кукушка"
expect_rc 0
for args in "" "--from 2026-12-01" "--artist кино"; do
  # shellcheck disable=SC2086
  run plays --folder older $args
  expect_rc 0
  grep -qF "The journal began on 2026-12-14; plays counted before then are not listed." out ||
    fail "plays $args does not tell of the plays before the journal"
done
run plays --folder older --last 1
expect_rc 0
! grep -qF "The journal began" out || fail "plays --last 1 told of earlier plays though it listed as many as asked"
run plays --from 2026-12-01
expect_rc 0
! grep -qF "The journal began" out || fail "a journal holding every play told of earlier ones"
