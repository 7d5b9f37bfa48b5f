# identify keeps the letters of ID3v2 text in every encoding a tag can carry
# (UTF-16 with either byte-order mark or none, UTF-16BE, UTF-8), in version 3
# and version 4 tags (taggers write UTF-8 into version 3 tags too): Cyrillic,
# Greek, Japanese, emoji and a name that really holds "&#65;".
# Then record and charts carry the same names through local.dat.
source "$(dirname "$0")/common.bash"
python3 - <<'PY'
import struct

def synchsafe(n):
    return bytes([(n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F])

# The encoding byte and the text of a frame, by the name of its encoding.
def payload(encoding, text):
    if encoding == "utf16":
        return b"\x01" + b"\xff\xfe" + text.encode("utf-16-le") + b"\x00\x00"
    if encoding == "utf16-be-bom":
        return b"\x01" + b"\xfe\xff" + text.encode("utf-16-be")
    if encoding == "utf16-no-bom":
        return b"\x01" + text.encode("utf-16-le") + b"\x00\x00"
    if encoding == "utf16be":
        return b"\x02" + text.encode("utf-16-be") + b"\x00\x00"
    return b"\x03" + text.encode("utf-8") + b"\x00"

def v3_frame(fid, text, encoding):
    data = payload(encoding, text)
    return fid.encode() + struct.pack(">I", len(data)) + b"\x00\x00" + data

def v4_frame(fid, text, encoding):
    data = payload(encoding, text)
    return fid.encode() + synchsafe(len(data)) + b"\x00\x00" + data

def tag(version, frames):
    body = b"".join(frames) + b"\x00" * 32
    return b"ID3" + bytes([version, 0, 0]) + synchsafe(len(body)) + body + b"\xff\xfb" + b"\x00" * 400

names = {"artist": "Кино & Ελλάδα 😀", "title": "Мама &#65; 東京", "album": "Альбом"}
for version, frame in ((3, v3_frame), (4, v4_frame)):
    for encoding in ("utf16", "utf16-be-bom", "utf16-no-bom", "utf16be", "utf8"):
        with open(f"v{version}-{encoding}.mp3", "wb") as f:
            f.write(tag(version, [frame("TPE1", names["artist"], encoding),
                                  frame("TIT2", names["title"], encoding),
                                  frame("TALB", names["album"], encoding)]))
PY

for file in v[34]-*.mp3; do
  run identify "$file"
  expect_rc 0
  python3 - "$work/out" <<'PY' || fail "identify of $file lost letters"
import json, sys
got = json.load(open(sys.argv[1]))
assert got == {"source": "id3v2", "artist": "Кино & Ελλάδα 😀", "title": "Мама &#65; 東京", "album": "Альбом"}, got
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
