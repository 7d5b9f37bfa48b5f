#!/usr/bin/env python3
"""Writes a made-up Last.fm scrobble export for the import benchmark:
PLAYS plays of SONGS songs over YEARS years, newest first, in the CSV form with
the header uts,utc_time,artist,artist_mbid,album,album_mbid,track,track_mbid.
Names hold commas, quotes and letters outside ASCII now and then, so the
reader meets quoted fields. The same arguments give the same file.

    make_lastfm_history.py OUT [PLAYS] [SONGS] [YEARS]
"""
import random
import sys
import time
import uuid


def field(text):
    if any(c in text for c in ',"\r\n'):
        return '"' + text.replace('"', '""') + '"'
    return text


def main():
    out = sys.argv[1]
    plays = int(sys.argv[2]) if len(sys.argv) > 2 else 300000
    songs = int(sys.argv[3]) if len(sys.argv) > 3 else 25000
    years = int(sys.argv[4]) if len(sys.argv) > 4 else 10
    rng = random.Random(20261213)
    words = ["Night", "Blue", "River", "Gold", "Echo", "Fire", "Lost", "Dream", "Stone", "Glass",
             "Héros", "Søren", "Café", "Über", "Niño", "Zürich", "Łódź", "Ōkami", "Señor", "Ærø"]

    def name(parts):
        n = " ".join(rng.choice(words) for _ in range(parts))
        roll = rng.random()
        if roll < 0.02:
            n += ", Pt. 2"
        elif roll < 0.03:
            n = '"' + n + '"'
        return n

    artists = [name(2) + " " + str(i) for i in range(songs // 8 + 1)]
    albums = []
    for i in range(songs // 4 + 1):
        albums.append((rng.randrange(len(artists)), name(1) + " " + str(i), str(uuid.UUID(int=rng.getrandbits(128)))))
    catalogue = []
    for i in range(songs):
        artist, album, album_mbid = albums[i % len(albums)]
        catalogue.append((artists[artist], album, album_mbid, name(2) + " " + str(i)))
    end = 1765584000  # 13 December 2025, 00:00 UTC
    start = end - years * 365 * 86400
    times = sorted((rng.randrange(start, end) for _ in range(plays)), reverse=True)
    # Every song at least once, then a skewed pick: a third of the plays go to
    # 500 favourites.
    picks = list(range(songs)) + [rng.randrange(500) if rng.random() < 0.33 else rng.randrange(songs)
                                  for _ in range(plays - songs)]
    rng.shuffle(picks)
    with open(out, "w", encoding="utf-8", newline="") as f:
        f.write("uts,utc_time,artist,artist_mbid,album,album_mbid,track,track_mbid\r\n")
        for uts, pick in zip(times, picks):
            artist, album, album_mbid, track = catalogue[pick]
            when = time.strftime("%d %b %Y, %H:%M", time.gmtime(uts))
            mbid = album_mbid if pick % 10 == 0 else ""
            f.write(f'{uts},"{when}",{field(artist)},,{field(album)},{mbid},{field(track)},\r\n')


if __name__ == "__main__":
    main()
