# One file of each format into an empty folder, in a zone with summer time:
# the week and month counts come out as worked out by hand, a play found in
# three services' exports counts once, and running the same command again
# changes no byte.
source "$(dirname "$0")/common.bash"
export TZ='CET-1CEST,M3.5.0,M10.5.0/3'   # UTC+1, from 31 March 2024 02:00 UTC+2
utc() { date -u -d "$1" +%s; }
bom=$'\xef\xbb\xbf'

# Last.fm with its header: the shared play at 23:59:30 on Saturday 30 March
# (local), and a play at local midnight, which is Sunday 31 March.
{
  printf '%suts,utc_time,artist,artist_mbid,album,album_mbid,track,track_mbid\r\n' "$bom"
  printf '%s,"30 Mar 2024, 23:00",Bj\xc3\xb6rk,,"Homogenic, ""Deluxe""",,J\xc3\xb3ga,\r\n' "$(utc '2024-03-30 23:00:00')"
  printf '%s,"30 Mar 2024, 22:59",Shared,,,,Song,\r\n' "$(utc '2024-03-30 22:59:30')"
} >scrobbles.csv
# Last.fm without a header (minutes only): the shared play again, 30 s off.
printf 'Sigur R\xc3\xb3s,\xc3\x81g\xc3\xa6tis byrjun,Svefn-g-englar,01 Apr 2024 21:59\nshared,,SONG,30 Mar 2024 22:59\n' >lastfm-old.csv
# ListenBrainz: the archive (the shared play once more) and an old JSON array
# with a fractional time: the first play of all, Friday 1 March.
mkdir lb
printf '{"listened_at": %s, "track_metadata": {"artist_name": "Shared", "track_name": "Song"}}\n{"listened_at": %s, "track_metadata": {"artist_name": "\xc3\x9cnder", "track_name": "Nacht", "release_name": null}}\n' \
  "$(utc '2024-03-30 22:59:20')" "$(utc '2024-03-31 21:59:59')" >lb/3.jsonl
python3 - <<'PY'
import zipfile
with zipfile.ZipFile("listenbrainz.zip", "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("user.json", '{"user_name": "someone"}')
    z.write("lb/3.jsonl", "listens/2024/3.jsonl")
PY
printf '[{"listened_at": %s.5, "track_metadata": {"artist_name": "A", "track_name": "B"}}]' "$(utc '2024-03-01 12:00:00')" >listens.json
# Spotify: a counted row (began 10:00 UTC), one under 30 s, a podcast; and the
# older history (began 10:00 UTC on Saturday 16 March).
printf '[{"ts": "2024-03-15T10:05:00Z", "ms_played": 300000, "master_metadata_track_name": "Song", "master_metadata_album_artist_name": "Artist", "master_metadata_album_album_name": "Album"},
 {"ts": "2024-03-15T10:06:00Z", "ms_played": 12000, "master_metadata_track_name": "Song", "master_metadata_album_artist_name": "Artist", "master_metadata_album_album_name": "Album"},
 {"ts": "2024-03-15T11:00:00Z", "ms_played": 1500000, "master_metadata_track_name": null, "master_metadata_album_artist_name": null, "episode_name": "Ep. 1", "episode_show_name": "Show"}]' >Streaming_History_Audio_2024.json
printf '[{"endTime": "2024-03-16 10:03", "artistName": "Old", "trackName": "Tune", "msPlayed": 180000}]' >StreamingHistory0.json
# Rockbox, on the player's wall clock: 00:30 on 31 March, and a skipped track.
printf '#AUDIOSCROBBLER/1.1\n#TZ/UNKNOWN\n#CLIENT/Rockbox ipodvideo $Revision$\nMot\xc3\xb6rhead\t\tAce of Spades\t1\t169\tL\t%s\t\nMot\xc3\xb6rhead\t\tSkipped\t2\t169\tS\t%s\t\n' \
  "$(utc '2024-03-31 00:30:00')" "$(utc '2024-03-31 00:40:00')" >.scrobbler.log
# Maloja: two artists, no album.
printf '{"maloja": {"export_time": 1}, "scrobbles": [{"time": %s, "track": {"artists": ["One", "Two"], "title": "Duet", "album": null}}]}' \
  "$(utc '2024-04-02 08:00:00')" >maloja.json
# Our plays file: a day only.
printf '2024-03-05\tTSV\tDay\tAlbum\n' >plays.tsv

files=(scrobbles.csv lastfm-old.csv listenbrainz.zip listens.json Streaming_History_Audio_2024.json
       StreamingHistory0.json .scrobbler.log maloja.json plays.tsv)
mkdir stats
run import --folder stats --today 2024-04-03 "${files[@]}"
expect_rc 0
grep -qF "Imported 10 plays (10 new songs)" out || fail "wrong count"
grep -qF "Skipped 5 plays: 2 already imported, 1 under 30 s, 1 podcast, 1 skipped (S line)." out || fail "wrong skips"
grep -qF "The statistics start on 2024-03-01." out || fail "wrong start day"

# Worked out by hand. Weeks from Sunday 25 February (week of Friday 1 March).
cat >expected <<'CSV'
period,start,artist,title,album,plays
week,2024-02-25,A,B,,1
month,2024-03-01,A,B,,1
week,2024-03-03,TSV,Day,Album,1
month,2024-03-01,TSV,Day,Album,1
week,2024-03-10,Artist,Song,Album,1
month,2024-03-01,Artist,Song,Album,1
week,2024-03-10,Old,Tune,,1
month,2024-03-01,Old,Tune,,1
week,2024-03-24,shared,SONG,,1
month,2024-03-01,shared,SONG,,1
week,2024-03-31,Björk,Jóga,"Homogenic, ""Deluxe""",1
month,2024-03-01,Björk,Jóga,"Homogenic, ""Deluxe""",1
week,2024-03-31,Motörhead,Ace of Spades,,1
month,2024-03-01,Motörhead,Ace of Spades,,1
week,2024-03-31,Ünder,Nacht,,1
month,2024-03-01,Ünder,Nacht,,1
week,2024-03-31,Sigur Rós,Svefn-g-englar,Ágætis byrjun,1
month,2024-04-01,Sigur Rós,Svefn-g-englar,Ágætis byrjun,1
week,2024-03-31,One, Two,Duet,,1
month,2024-04-01,One, Two,Duet,,1
CSV
sed -i 's/^\(week\|month\),\([0-9-]*\),One, Two,/\1,\2,"One, Two",/' expected
sed -i 's/$/\r/' expected
run export --folder stats --format csv
expect_rc 0
cp out export.csv
expect_same_file export.csv expected

cp stats/local.dat local.before
cp stats/imported.dat ledger.before
run import --folder stats --today 2024-04-03 "${files[@]}"
expect_rc 0
grep -qF "Imported 0 plays (0 new songs)" out || fail "the second run counted plays"
grep -qF "Skipped 15 plays: 12 already imported" out || fail "the second run's skips"
expect_same_file stats/local.dat local.before
expect_same_file stats/imported.dat ledger.before
