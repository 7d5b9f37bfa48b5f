#!/usr/bin/env python3
"""Checks the year in review's listening times as the browser rendered them.

Usage: check_listening.py DOM_HTML EXPECTED_JSON SCREENSHOT_PNG
The hours table has seven rows of 24 cells, each telling its plays; the
longest day is the expected one; and the screenshot (of the section, opened
at its anchor) shows the table's shades: the darkest cell's colour fills a
block of pixels.
"""
import html
import json
import re
import struct
import sys
import zlib

DARKEST = (91, 33, 182)  # the shade of the busiest hour


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def png_pixels(path):
    """Width, height and rows of (r, g, b) of an 8-bit RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail(path + " is no PNG")
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                fail("%s: a PNG of depth %d, colour type %d, interlace %d" % (path, depth, colour, interlace))
            step = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * step
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - step] if i >= step else 0
            b = previous[i]
            c = previous[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * step:x * step + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def main():
    dom_path, expected_path, shot = sys.argv[1:4]
    with open(dom_path, encoding="utf-8") as f:
        dom = f.read()
    with open(expected_path, encoding="utf-8") as f:
        expected = json.load(f)

    start = dom.find('<table class="hours">')
    if start < 0:
        fail("the page has no hours table")
    table = dom[start:dom.find("</table>", start)]
    if "<caption>" not in table:
        fail("the hours table has no caption")
    if len(re.findall(r'<th scope="row"', table)) != 7:
        fail("the hours table has not seven rows")
    titles = re.findall(r'<td title="([^"]*)"', table)
    if len(titles) != 7 * 24:
        fail("the hours table has %d cells" % len(titles))
    shown = {}
    for title in titles:
        m = re.fullmatch(r"(\w+ \d\d:00)–\d\d:00: ([\d,]+) plays?", html.unescape(title))
        if not m:
            fail("a cell says %r" % title)
        if m.group(2) != "0":
            shown[m.group(1)] = int(m.group(2).replace(",", ""))
    if shown != expected["cells"]:
        fail("the cells say %r, expected %r" % (shown, expected["cells"]))
    if "%d plays known by their day alone (imported) are not in the picture." % expected["untimed"] not in dom:
        fail("the plays known by their day alone are not told")
    longest = expected["longest"]
    hours, minutes = divmod(longest["minutes"], 60)
    card = '<p class="big">%d h %d min</p><p class="note">%s %s · %d plays</p>' % (
        hours, minutes, longest["weekday"], longest["date"], longest["plays"])
    if card not in dom:
        fail("the longest day is not %s" % card)

    width, height, rows = png_pixels(shot)
    # The darkest shade fills the busiest cells: a run of at least 12 pixels
    # of it on at least 12 rows.
    dark_rows = sum(1 for row in rows if any(
        all(px == DARKEST for px in row[x:x + 12]) for x in range(0, width - 12, 6)))
    if dark_rows < 12:
        fail("the screenshot shows no shaded cell (%d rows with the darkest shade)" % dark_rows)
    print("listening times checked: %d hours with plays, longest day %s, %d screenshot rows shaded"
          % (len(shown), longest["date"], dark_rows))


if __name__ == "__main__":
    main()
