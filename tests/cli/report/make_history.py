#!/usr/bin/env python3
"""Writes a year of plays for the report tests: an import file (lines
YYYY-MM-DD<TAB>artist<TAB>title<TAB>album) and the figures the page must show.

Usage: make_history.py IMPORT_FILE EXPECTED_JSON
"""
import datetime
import json
import sys

# Artists with a weight each (how many plays a week at most), the weeks they
# play in and the word their titles begin with; no two artists tie over the
# year. Names in several scripts, as the page must show them.
ARTISTS = [
    ("Aurora Lane", 9, range(0, 52), "Song"),
    ("Beyoncé", 7, range(0, 40), "Song"),
    ("Белая Ночь", 6, range(10, 52), "Песня"),
    ("The Night Owls", 5, range(0, 52, 2), "Song"),
    ("夜の窓", 4, range(20, 45), "歌"),
    ("Nina Simone", 3, range(0, 52, 3), "Song"),
    ("Ólafur Arnalds", 2, range(26, 52), "Song"),
    ("Björk", 1, range(5, 50, 5), "Song"),
]


def main():
    out, expected_path = sys.argv[1], sys.argv[2]
    lines = []
    # The year before, so that the year's marks have something to compare with.
    for day in range(0, 60, 3):
        date = datetime.date(2024, 10, 1) + datetime.timedelta(days=day)
        lines.append(f"{date}\tThe Night Owls\tLantern\tDusk\n")
        lines.append(f"{date}\tNina Simone\tFeeling Good\tI Put a Spell on You\n")
    plays = {}
    total = 0
    first_sunday = datetime.date(2024, 12, 29)
    for week in range(0, 53):
        sunday = first_sunday + datetime.timedelta(weeks=week)
        for a, (name, weight, weeks, word) in enumerate(ARTISTS):
            if week not in weeks:
                continue
            count = 1 + (weight * (week * 7 + a * 3)) % (weight + 1) if weight > 1 else 1
            for n in range(count):
                date = sunday + datetime.timedelta(days=(n + a) % 7)
                if date.year != 2025:
                    continue
                title = f"{word} {(week // 9 + n) % 3 + 1}"
                album = f"{name.split()[0]} Sessions"
                lines.append(f"{date}\t{name}\t{title}\t{album}\n")
                plays[name] = plays.get(name, 0) + 1
                total += 1
    lines.sort(key=lambda line: line.split("\t", 1)[0])
    with open(out, "w", encoding="utf-8") as f:
        f.writelines(lines)
    order = sorted(plays, key=lambda name: -plays[name])
    assert len(set(plays.values())) == len(plays), "two artists tie"
    with open(expected_path, "w", encoding="utf-8") as f:
        json.dump({"total": total, "artists": order, "plays": plays}, f, ensure_ascii=False)


if __name__ == "__main__":
    main()
