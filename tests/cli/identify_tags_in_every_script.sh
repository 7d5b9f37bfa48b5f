# identify keeps the letters of ID3v2 UTF-16 (version 3) and UTF-8 (version 4)
# tags: Cyrillic, Greek, Japanese, emoji and a name that really holds "&#65;".
# Then record and charts carry the same names through local.dat.
source "$(dirname "$0")/common.bash"
python3 - <<'PY'
import struct

def synchsafe(n):
    return bytes([(n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F])

def v3_frame(fid, text):
    data = b"\x01" + b"\xff\xfe" + text.encode("utf-16-le") + b"\x00\x00"
    return fid.encode() + struct.pack(">I", len(data)) + b"\x00\x00" + data

def v4_frame(fid, text):
    data = b"\x03" + text.encode("utf-8") + b"\x00"
    return fid.encode() + synchsafe(len(data)) + b"\x00\x00" + data

def tag(version, frames):
    body = b"".join(frames) + b"\x00" * 32
    return b"ID3" + bytes([version, 0, 0]) + synchsafe(len(body)) + body + b"\xff\xfb" + b"\x00" * 400

names = {"artist": "Кино & Ελλάδα 😀", "title": "Мама &#65; 東京", "album": "Альбом"}
with open("v3.mp3", "wb") as f:
    f.write(tag(3, [v3_frame("TPE1", names["artist"]), v3_frame("TIT2", names["title"]),
                    v3_frame("TALB", names["album"])]))
with open("v4.mp3", "wb") as f:
    f.write(tag(4, [v4_frame("TPE1", names["artist"]), v4_frame("TIT2", names["title"]),
                    v4_frame("TALB", names["album"])]))
PY

for file in v3.mp3 v4.mp3; do
  run identify "$file"
  expect_rc 0
  python3 - "$work/out" <<'PY' || fail "identify of $file lost letters"
import json, sys
got = json.load(open(sys.argv[1]))
assert got == {"tagSource": 2, "artist": "Кино & Ελλάδα 😀", "title": "Мама &#65; 東京", "album": "Альбом"}, got
PY
  run identify --format text "$file"
  expect_rc 0
  grep -qxF "title: Мама &#65; 東京" out || fail "identify --format text of $file lost letters"
done

run record --today 2026-12-13 --artist "Кино & Ελλάδα 😀" --title "Мама &#65; 東京" --album "Альбом"
expect_rc 0
run record --today 2026-12-13 --artist "КИНО & ΕΛΛΆΔΑ 😀" --title "МАМА &#65; 東京" --album "АЛЬБОМ"
expect_rc 0
grep -qF "1 song in" out || fail "the same song in capitals became a second song"
run charts --today 2026-12-13 --format json
expect_rc 0
python3 - "$work/out" <<'PY' || fail "charts lost letters"
import json, sys
rows = json.load(open(sys.argv[1]))["rows"]
assert [r["cells"] for r in rows] == [["Кино & Ελλάδα 😀", "Мама &#65; 東京", "Альбом", "2"]], rows
PY
