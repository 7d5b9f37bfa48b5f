#!/usr/bin/env python3
"""Writes a local.dat at the limits of its format, for whole-process timings:
32,639 songs by 6,000 artists on 12,000 albums, 260 weeks and 60 months of
history, every count from 0 to 1,000 (about 21 MB). The same call gives the
same file.

    make_full_statistics.py OUT [--pairs]

With --pairs, the same size, but every song of the second half is one of the
first half's songs under the artist "Artist B" where the first half has
"Artist A": renaming "Artist B" to "Artist A" merges 16,319 pairs, every week
and month added.
"""
import random
import sys


def pack(n):
    high = n // 255
    return bytes([n - 255 * high, high if high else 254])


def main():
    rng = random.Random(2026)
    sep = b"\xff"
    start = 42708  # 4 December 2016
    songs = 32639
    packed = [pack(n) for n in range(1001)]
    out = [b" %d" % start, sep, sep, pack(songs), sep]
    pairs = "--pairs" in sys.argv[2:]
    half = songs // 2
    for s in range(songs):
        artist = s if s < 6000 else rng.randrange(6000)
        album = artist * 2 + rng.randrange(2)
        if pairs:
            weeks = b"".join(packed[rng.randrange(1001)] for _ in range(260))
            months = b"".join(packed[rng.randrange(1001)] for _ in range(60))
            name, number = (b"Artist A", s) if s < half else (b"Artist B", s - half)
            out += [name, sep, b"Title %d" % number, sep, b"Album %d" % (number // 3), sep,
                    weeks, sep, months, sep, packed[rng.randrange(1001)], sep]
            continue
        weeks = b"".join(packed[rng.randrange(1001)] for _ in range(260))
        months = b"".join(packed[rng.randrange(1001)] for _ in range(60))
        out += [b"Artist number %d" % artist, sep, b"Title %d" % s, sep, b"Album %d" % album, sep,
                weeks, sep, months, sep, packed[rng.randrange(1001)], sep]
    out.append(b"rookie\r\n")
    with open(sys.argv[1], "wb") as f:
        f.write(b"".join(out))


if __name__ == "__main__":
    main()
