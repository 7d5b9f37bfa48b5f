#!/usr/bin/env python3
"""Writes a year of timed plays for the listening-times check: ListenBrainz
listens (one JSON object a line, with listened_at and the track's length), a
plays file of days alone, and the figures the page must show.

Usage: make_listens.py LISTENS_JSONL DAYS_TSV EXPECTED_JSON
       make_listens.py --lengths JOURNAL
The hours are those of Europe/Berlin, the zone the report is made in. An
import keeps no track lengths, so --lengths then gives each timed play of the
journal the time it was listened to (listened_ms, as a tray program writes
it): its track's whole length. local.dat is not touched, so every save still
stands.
"""
import datetime
import json
import sys
import zoneinfo

ZONE = zoneinfo.ZoneInfo("Europe/Berlin")
WEEKDAYS = ["Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"]


LENGTHS = {"Early Bird": 200000, "Night Owls": 240000, "Sunday Band": 300000, "Long Player": 600000}


def add_lengths(path):
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    out = []
    for text in lines:
        line = json.loads(text)
        artist = line.get("track_metadata", {}).get("artist_name")
        if "listened_at" in line and artist in LENGTHS:
            line["spintallies"]["listened_ms"] = LENGTHS[artist]
        out.append(json.dumps(line, ensure_ascii=False, separators=(",", ":")))
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


def main():
    if sys.argv[1] == "--lengths":
        add_lengths(sys.argv[2])
        return
    listens_path, days_path, expected_path = sys.argv[1:4]
    listens = []
    cells = {}
    day_ms = {}
    day_plays = {}

    def play(local, artist, title, length_ms):
        at = int(local.replace(tzinfo=ZONE).timestamp())
        listens.append({"listened_at": at, "track_metadata": {
            "artist_name": artist, "track_name": title, "release_name": "Hours",
            "additional_info": {"duration_ms": length_ms}}})
        weekday = (local.weekday() + 1) % 7  # Sunday first
        cells[(weekday, local.hour)] = cells.get((weekday, local.hour), 0) + 1
        day_ms[local.date()] = day_ms.get(local.date(), 0) + length_ms
        day_plays[local.date()] = day_plays.get(local.date(), 0) + 1

    day = datetime.date(2025, 1, 1)
    n = 0
    while day.year == 2025:
        weekday = (day.weekday() + 1) % 7
        # Mornings on weekdays, late evenings on Friday and Saturday, a
        # Sunday afternoon; one song a few minutes apart.
        if 1 <= weekday <= 5:
            for k in range(2):
                play(datetime.datetime.combine(day, datetime.time(7, 10 + 20 * k)), "Early Bird", f"Morning {k}",
                     LENGTHS["Early Bird"])
        if weekday in (5, 6):
            for k in range(6):
                play(datetime.datetime.combine(day, datetime.time(21 + k // 3, 5 + 15 * (k % 3))), "Night Owls",
                     f"Late {k}", LENGTHS["Night Owls"])
        if weekday == 0 and n % 2 == 0:
            play(datetime.datetime.combine(day, datetime.time(15, 0)), "Sunday Band", "Slow", LENGTHS["Sunday Band"])
        day += datetime.timedelta(days=1)
        n += 1
    # The longest day: Saturday 14 June, an afternoon of long tracks.
    for k in range(12):
        play(datetime.datetime(2025, 6, 14, 13 + k // 4, 10 * (k % 4)), "Long Player", f"Side {k}", LENGTHS["Long Player"])

    with open(listens_path, "w", encoding="utf-8") as f:
        for listen in listens:
            f.write(json.dumps(listen, ensure_ascii=False) + "\n")
    # Plays known by their day alone: counted, not in the picture.
    with open(days_path, "w", encoding="utf-8") as f:
        for d in ("2025-03-03", "2025-03-04", "2025-09-09"):
            f.write(f"{d}\tDay Only\tUndated\tDays\n")

    longest = max(sorted(day_ms), key=lambda d: day_ms[d])
    with open(expected_path, "w", encoding="utf-8") as f:
        json.dump({
            "cells": {f"{WEEKDAYS[w]} {h:02d}:00": c for (w, h), c in cells.items()},
            "timed": len(listens),
            "untimed": 3,
            "longest": {"date": f"{longest.day} {longest.strftime('%B')} {longest.year}",
                        "weekday": WEEKDAYS[(longest.weekday() + 1) % 7],
                        "minutes": day_ms[longest] // 60000, "plays": day_plays[longest]},
        }, f)


if __name__ == "__main__":
    main()
