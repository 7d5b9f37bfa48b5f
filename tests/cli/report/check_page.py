#!/usr/bin/env python3
"""Checks the year in review as the browser rendered it.

Usage: check_page.py DOM_HTML EXPECTED_JSON WIDE_PNG PHONE_PNG NETLOG...
       check_page.py requests NETLOG
DOM_HTML is the browser's --dump-dom of the page; EXPECTED_JSON comes from
make_history.py; the PNGs are the browser's screenshots; each NETLOG is the
browser's log of its network activity while it had the page open.
"""
import html
import json
import re
import struct
import sys


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def section(dom, heading):
    start = dom.find("<h2>" + heading + "</h2>")
    if start < 0:
        fail("no section '" + heading + "'")
    end = dom.find("</section>", start)
    return dom[start:end]


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        fail(path + " is no PNG")
    return struct.unpack(">II", head[16:24])


def page_requests(path):
    """The addresses a page asked for, from the browser's network log (read
    once every process of the browser has ended: the log is then whole). The
    browser's own background requests (its clock, its updates) have the
    initiator "not an origin" and are left out; a page's requests name the
    page's origin."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    try:
        log = json.loads(text)
    except ValueError as e:
        fail("the network log %s is not whole (%d bytes, %s)" % (path, len(text), e))
    types = {number: name for name, number in log["constants"]["logEventTypes"].items()}
    asked = []
    for event in log.get("events", []):
        params = event.get("params") or {}
        if types.get(event.get("type")) != "URL_REQUEST_START_JOB" or "url" not in params:
            continue
        if params.get("initiator") == "not an origin" or params["url"].startswith("file:"):
            continue
        asked.append(params["url"])
    return asked


def main():
    if sys.argv[1] == "requests":
        # check_page.py requests NETLOG: lists what the page asked for, exit 1 if
        # anything (and with any other failure, such as a log that is not whole).
        asked = page_requests(sys.argv[2])
        print("\n".join(asked))
        sys.exit(1 if asked else 0)
    dom_path, expected_path, wide, phone = sys.argv[1:5]
    netlogs = sys.argv[5:]
    with open(dom_path, encoding="utf-8") as f:
        dom = f.read()
    with open(expected_path, encoding="utf-8") as f:
        expected = json.load(f)

    if "<main>" not in dom:
        fail("the browser shows no page:\n" + dom[:500])
    total = "{:,}".format(expected["total"])
    if "<b>" + total + "</b><span>plays</span>" not in dom:
        fail("the year's total " + total + " is not shown")
    if "listening weeks of 53" not in dom:
        fail("no listening weeks")

    shown = [html.unescape(n) for n in re.findall(r'<span class="t"><bdi>(.*?)</bdi>', section(dom, "Top artists"))]
    if shown != expected["artists"][: len(shown)] or len(shown) != min(10, len(expected["artists"])):
        fail("top artists %r, expected %r" % (shown, expected["artists"]))
    plays = [int(p.replace(",", "")) for p in re.findall(r'<span class="plays">([\d,]+)</span>',
                                                          section(dom, "Top artists"))]
    if plays != [expected["plays"][name] for name in shown]:
        fail("top artists' plays %r" % plays)
    if len(re.findall(r"<li>", section(dom, "Top tracks"))) != 10:
        fail("the top tracks are not ten")

    # The pictures: a bar for every week with plays, a line for each top artist.
    bars = section(dom, "Plays per week")
    if bars.count("<rect") < 40:
        fail("the weekly bar chart has %d bars" % bars.count("<rect"))
    runs = section(dom, "Top artists week by week")
    if runs.count("<svg") != 6 or runs.count("<polyline") < 6:
        fail("the artists' weekly runs have %d pictures and %d lines" % (runs.count("<svg"), runs.count("<polyline")))
    for name in expected["artists"][:6]:
        if html.escape(name, quote=False) not in runs:
            fail("no weekly run for " + name)

    for path, least_width in ((wide, 1000), (phone, 390)):
        width, height = png_size(path)
        if width < least_width or height < 1000:
            fail("%s is %dx%d" % (path, width, height))

    for path in netlogs:
        asked = page_requests(path)
        if asked:
            fail("the page made network requests: %s (%s)" % (", ".join(asked), path))
    print("page checked: total %s, top artists %s, %d week bars" % (total, ", ".join(shown[:3]) + ", ...",
                                                                     bars.count("<rect")))


if __name__ == "__main__":
    main()
