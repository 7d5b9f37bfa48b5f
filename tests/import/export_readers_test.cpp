// The readers of every export format, on small files written here from the
// formats' descriptions: which plays each gives, which rows it skips and why,
// and where it stops on a broken line.
#include "import/export_readers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/errors.h"
#include "import/reader_support.h"
#include "import/zip_writer.h"

namespace spintallies {
namespace {

// The UTF-8 byte order mark. The cases that start with it show that it does not end up in the
// first field or upset the recognition of the format.
const std::string kBom = "\xEF\xBB\xBF";

int64_t Ms(int y, int mo, int d, int h, int mi, int s) { return UnixMsOf(y, mo, d, h, mi, s); }

// One play as the reader should give it. record counts from 1: in line formats it is the line
// where the row starts, with headers and blank lines counted; in JSON arrays it is the place of
// the element, with skipped elements counted.
struct Expected {
    int64_t ms;
    PlayTimeBase base;
    std::string artist, title, album;
    uint32_t record;
};

// How many rows are left out for each reason. The cases fill it by position, so {0, 0, 0, 1} means
// one row without artist or title; the order of the fields must not change without them.
struct Skips {
    int64_t short_ = 0, podcast = 0, skippedLine = 0, nameless = 0;
};

// One sample file with all that ReadExport should make of it. name becomes part of the test's
// name, so it must be unique and hold only letters, digits or underscores.
struct ReaderCase {
    std::string name;
    std::string bytes;
    ExportFormat format;
    std::vector<Expected> plays;
    Skips skips;
};

// GoogleTest prints the parameter with this; otherwise a failure would show a dump of the struct's
// raw bytes.
std::ostream& operator<<(std::ostream& os, const ReaderCase& c) { return os << c.name; }

constexpr auto U = PlayTimeBase::Utc;
constexpr auto W = PlayTimeBase::WallClock;

std::string LastfmHeader() { return "uts,utc_time,artist,artist_mbid,album,album_mbid,track,track_mbid\r\n"; }

std::vector<ReaderCase> ReaderCases() {
    std::vector<ReaderCase> cases;
    cases.push_back({"LastfmWithHeaderQuotesAndBom",
                     kBom + LastfmHeader() +
                         "1700000000,\"14 Nov 2023, 22:13\",Björk,,\"Debut, Deluxe\",,\"Human \"\"Behaviour\"\"\",\r\n"
                         "1699990000,\"14 Nov 2023, 19:26\",,,,,Nameless,\r\n"
                         "1699980000,\"14 Nov 2023, 16:40\",Artist,mbid,,,\"Two\nLines\",mbid\r\n"
                         "1699970000,\"14 Nov 2023, 13:53\",Last,,Album,,Song,\r\n",
                     ExportFormat::LastfmCsv,
                     {{1700000000000, U, "Björk", "Human \"Behaviour\"", "Debut, Deluxe", 2},
                      {1699980000000, U, "Artist", "Two\nLines", "", 4},
                      {1699970000000, U, "Last", "Song", "Album", 6}},
                     {0, 0, 0, 1}});
    cases.push_back({"LastfmWithoutHeader",
                     "Radiohead,OK Computer,Airbag,31 Jan 2020 23:59\n"
                     "Sigur Rós,Ágætis byrjun,\"Svefn-g-englar\",1 Feb 2020 00:00\n"
                     "\n"
                     "Nobody,,,2 Feb 2020 10:00\n",
                     ExportFormat::LastfmCsvNoHeader,
                     {{Ms(2020, 1, 31, 23, 59, 0), U, "Radiohead", "Airbag", "OK Computer", 1},
                      {Ms(2020, 2, 1, 0, 0, 0), U, "Sigur Rós", "Svefn-g-englar", "Ágætis byrjun", 2}},
                     {0, 0, 0, 1}});
    cases.push_back({"OurPlaysInAnyOrder",
                     kBom + "2024-05-02\tA\tSong\tAlbum\n\n2024-05-01\tB\tOther\n2024-05-02\tA\tSong\tAlbum\r\n",
                     ExportFormat::SpinTalliesTsv,
                     {{0, PlayTimeBase::LocalDay, "A", "Song", "Album", 1},
                      {0, PlayTimeBase::LocalDay, "B", "Other", "", 3},
                      {0, PlayTimeBase::LocalDay, "A", "Song", "Album", 4}},
                     {}});
    // The fraction of a second is kept: 1614556800.75 gives 1614556800750 ms. A null release_name
    // reads as an empty album, and the listen without artist_name is skipped as nameless.
    cases.push_back({"ListenBrainzArrayWithFraction",
                     kBom + "[\n {\"listened_at\": 1614556800.75, \"track_metadata\": {\"artist_name\": \"Мумий Тролль\","
                            " \"track_name\": \"Утекай\", \"release_name\": \"Морская\"}},\n"
                            " {\"listened_at\": 1614556900, \"track_metadata\": {\"artist_name\": \"A\", \"track_name\": \"T\","
                            " \"release_name\": null}},\n"
                            " {\"listened_at\": 1614557000, \"track_metadata\": {\"track_name\": \"No artist\"}}\n]\n",
                     ExportFormat::ListenBrainzJson,
                     {{1614556800750, U, "Мумий Тролль", "Утекай", "Морская", 1},
                      {1614556900000, U, "A", "T", "", 2}},
                     {0, 0, 0, 1}});
    cases.push_back({"ListenBrainzLines",
                     "{\"listened_at\": 1700000000.5, \"track_metadata\": {\"artist_name\": \"A\", \"track_name\": \"T\"}}\n"
                     "\n"
                     "{\"track_metadata\": {\"artist_name\": \"B\", \"track_name\": \"U\", \"release_name\": \"R\"},"
                     " \"listened_at\": 1700000100}\n",
                     ExportFormat::ListenBrainzLines,
                     {{1700000000500, U, "A", "T", "", 1}, {1700000100000, U, "B", "U", "R", 3}},
                     {}});
    // ts is the end of the play, so the start is ts less ms_played: 10:03:20 less 200000 ms is
    // 10:00:00. The limit for a short play lies between 29999 ms, which is skipped, and 30000 ms,
    // which counts. Without a track name, an episode name makes the row a podcast; with neither,
    // it is nameless.
    cases.push_back({"SpotifyExtended",
                     "[{\"ts\": \"2022-03-01T10:03:20Z\", \"ms_played\": 200000, \"master_metadata_track_name\": \"Song\","
                     " \"master_metadata_album_artist_name\": \"Artist\", \"master_metadata_album_album_name\": \"Album\","
                     " \"episode_name\": null},\n"
                     " {\"ts\": \"2022-03-01T10:04:00Z\", \"ms_played\": 29999, \"master_metadata_track_name\": \"Short\","
                     " \"master_metadata_album_artist_name\": \"Artist\", \"master_metadata_album_album_name\": \"Album\"},\n"
                     " {\"ts\": \"2022-03-01T11:00:00Z\", \"ms_played\": 1800000, \"master_metadata_track_name\": null,"
                     " \"master_metadata_album_artist_name\": null, \"master_metadata_album_album_name\": null,"
                     " \"episode_name\": \"Episode 12\", \"episode_show_name\": \"Show\"},\n"
                     " {\"ts\": \"2022-03-01T11:30:00Z\", \"ms_played\": 60000, \"master_metadata_track_name\": null,"
                     " \"master_metadata_album_artist_name\": null},\n"
                     " {\"ts\": \"2022-03-01T12:00:30Z\", \"ms_played\": 30000, \"master_metadata_track_name\": \"Exactly 30 s\","
                     " \"master_metadata_album_artist_name\": \"Artist\", \"master_metadata_album_album_name\": null}]",
                     ExportFormat::SpotifyExtended,
                     {{Ms(2022, 3, 1, 10, 0, 0), U, "Artist", "Song", "Album", 1},
                      {Ms(2022, 3, 1, 12, 0, 0), U, "Artist", "Exactly 30 s", "", 5}},
                     {1, 1, 0, 1}});
    // endTime is also the end of the play, given to the minute: 23:59 less 120000 ms is 23:57 on
    // the same day. Seconds are unknown and taken as 0. The row of 5000 ms is too short, and the
    // one with podcastName counts as a podcast although it has no trackName.
    cases.push_back({"SpotifyAccountData",
                     kBom + "[\n  {\n    \"endTime\" : \"2019-12-31 23:59\",\n    \"artistName\" : \"Artist\",\n"
                            "    \"trackName\" : \"Song\",\n    \"msPlayed\" : 120000\n  },\n"
                            "  {\"endTime\": \"2020-01-01 00:10\", \"artistName\": \"Artist\", \"trackName\": \"Skip\", \"msPlayed\": 5000},\n"
                            "  {\"endTime\": \"2020-01-01 01:00\", \"podcastName\": \"Show\", \"episodeName\": \"Ep\", \"msPlayed\": 900000}\n]",
                     ExportFormat::SpotifyAccountData,
                     {{Ms(2019, 12, 31, 23, 57, 0), U, "Artist", "Song", "", 1}},
                     {1, 1, 0, 0}});
    // With the time zone unknown, the seconds are taken as the player's wall clock, so the base is
    // WallClock while the number is only multiplied by 1000. The three header lines make the first
    // row record 4. The row rated S is counted as a skipped line, and an empty album or track
    // number is accepted.
    cases.push_back({"RockboxLocalTime",
                     "#AUDIOSCROBBLER/1.1\n#TZ/UNKNOWN\n#CLIENT/Rockbox sansaclipplus $Revision$\n"
                     "Artist\tAlbum\tTitle\t1\t215\tL\t1700000000\t\n"
                     "Artist\tAlbum\tSkipped\t2\t180\tS\t1700000300\t\n"
                     "Motörhead\t\tAce of Spades\t\t169\tL\t1700000500\tb1f2f7a1-0000-0000-0000-000000000000\n",
                     ExportFormat::RockboxLog,
                     {{1700000000000, W, "Artist", "Title", "Album", 4},
                      {1700000500000, W, "Motörhead", "Ace of Spades", "", 6}},
                     {0, 0, 1, 0}});
    // The same time under #TZ/UTC has the base Utc. The row has seven fields and no tab at its
    // end, which must be accepted too.
    cases.push_back({"RockboxUtc",
                     "#AUDIOSCROBBLER/1.1\r\n#TZ/UTC\r\n#CLIENT/Rockbox\r\nArtist\tAlbum\tTitle\t1\t215\tL\t1700000000\r\n",
                     ExportFormat::RockboxLog,
                     {{1700000000000, U, "Artist", "Title", "Album", 4}},
                     {}});
    // Several artists are joined with a comma and a blank into one name. A null album and an
    // absent one both read as "", and an empty artists list makes the scrobble nameless.
    cases.push_back({"Maloja",
                     "{\"maloja\": {\"export_time\": 1700000000},\n \"scrobbles\": [\n"
                     "  {\"time\": 1690000000, \"track\": {\"artists\": [\"Artist One\", \"Artist Two\"], \"title\": \"Duet\","
                     " \"album\": {\"albumtitle\": \"Pairs\", \"artists\": [\"Artist One\"]}}, \"duration\": 200},\n"
                     "  {\"time\": 1690000500, \"track\": {\"artists\": [\"Solo\"], \"title\": \"Alone\", \"album\": null}},\n"
                     "  {\"time\": 1690000900, \"track\": {\"artists\": [], \"title\": \"Nobody\"}}\n]}",
                     ExportFormat::Maloja,
                     {{1690000000000, U, "Artist One, Artist Two", "Duet", "Pairs", 1},
                      {1690000500000, U, "Solo", "Alone", "", 2}},
                     {0, 0, 0, 1}});
    // An empty array holds no record that could tell one JSON format from another; it reads as
    // ListenBrainzJson with no plays and is not refused.
    cases.push_back({"EmptySpotifyFile", "[]", ExportFormat::ListenBrainzJson, {}, {}});
    return cases;
}

class ReadsExport : public ::testing::TestWithParam<ReaderCase> {};

// Runs once for each entry of ReaderCases.
TEST_P(ReadsExport, GivesThePlaysAndSkips) {
    const ReaderCase& c = GetParam();
    // The 7 is an arbitrary file number that must come back in each play, so that a play can be
    // traced to its file.
    const ReadResult result = ReadExport(c.bytes, "export", 7);
    EXPECT_EQ(result.format, c.format);
    // Stops the test when the counts differ, as the loop below indexes both lists with the same i.
    ASSERT_EQ(result.plays.size(), c.plays.size());
    for (size_t i = 0; i < c.plays.size(); ++i) {
        SCOPED_TRACE("play " + std::to_string(i));
        const ImportedPlay& p = result.plays[i];
        EXPECT_EQ(p.ms, c.plays[i].ms);
        EXPECT_EQ(p.base, c.plays[i].base);
        EXPECT_EQ(p.artist, c.plays[i].artist);
        EXPECT_EQ(p.title, c.plays[i].title);
        EXPECT_EQ(p.album, c.plays[i].album);
        EXPECT_EQ(p.record, c.plays[i].record);
        EXPECT_EQ(p.file, 7u);
    }
    // skipped is indexed by the SkipReason value. All four counts are compared in each case, so a
    // row skipped for the wrong reason fails too.
    EXPECT_EQ(result.skipped[static_cast<size_t>(SkipReason::TooShort)], c.skips.short_);
    EXPECT_EQ(result.skipped[static_cast<size_t>(SkipReason::Podcast)], c.skips.podcast);
    EXPECT_EQ(result.skipped[static_cast<size_t>(SkipReason::SkippedLine)], c.skips.skippedLine);
    EXPECT_EQ(result.skipped[static_cast<size_t>(SkipReason::NoArtistOrTitle)], c.skips.nameless);
}

// The cases run as Formats/ReadsExport, apart from the plain ReadsExport tests below. The lambda
// names each by its case instead of by a number.
INSTANTIATE_TEST_SUITE_P(Formats, ReadsExport, ::testing::ValuesIn(ReaderCases()),
                         [](const auto& info) { return info.param.name; });

// The later day stands first in the file, so this fails if the reader sorts the rows or gives them
// all one day.
TEST(ReadsExport, TsvGivesEachDayItsOwnDay) {
    const ReadResult result = ReadExport("2024-05-02\tA\tSong\n2024-05-01\tA\tSong\n", "plays.tsv", 0);
    ASSERT_EQ(result.plays.size(), 2u);
    EXPECT_EQ(FormatIsoDate(result.plays[0].day), "2024-05-02");
    EXPECT_EQ(FormatIsoDate(result.plays[1].day), "2024-05-01");
}

// A ListenBrainz archive: the listens of two months and files that are no listens.
TEST(ReadsExport, ListenBrainzZip) {
    // Zip support depends on the build, so the test is skipped and not failed where it is lacking.
    if (!CanReadZip()) GTEST_SKIP() << "this build reads no zip archives";
    // user.json and feedback.jsonl must add no plays and cause no error. March stands before
    // December, whereas sorting by name as text would put 12.jsonl before 3.jsonl and change which
    // play is the third.
    const std::string zip = testing::ZipArchive({
        {"user.json", "{\"user_name\": \"someone\"}"},
        {"listens/2021/3.jsonl",
         "{\"listened_at\": 1614556800, \"track_metadata\": {\"artist_name\": \"A\", \"track_name\": \"T\"}}\n"
         "{\"listened_at\": 1614556900.25, \"track_metadata\": {\"artist_name\": \"B\", \"track_name\": \"U\","
         " \"release_name\": \"Rel\"}}\n"},
        {"feedback.jsonl", "{\"score\": 1}\n"},
        {"listens/2021/12.jsonl",
         "{\"listened_at\": 1638316800, \"track_metadata\": {\"artist_name\": \"C\", \"track_name\": \"V\"}}\n"},
    });
    const ReadResult result = ReadExport(zip, "listenbrainz.zip", 1);
    EXPECT_EQ(result.format, ExportFormat::ListenBrainzZip);
    ASSERT_EQ(result.plays.size(), 3u);
    EXPECT_EQ(result.plays[1].ms, 1614556900250);
    EXPECT_EQ(result.plays[1].album, "Rel");
    // part is an index into result.parts, which holds the member names. Records start again at 1
    // in each member, so a play's place needs both part and record.
    EXPECT_EQ(result.parts.at(result.plays[2].part), "listens/2021/12.jsonl");
    EXPECT_EQ(result.plays[2].record, 1u);
}

// One file that must be refused. message is searched for within the error's text, so it may be
// only a piece of it.
struct BrokenCase {
    std::string name;
    std::string bytes;
    std::string message;  // what the error says, after the file name
};

std::ostream& operator<<(std::ostream& os, const BrokenCase& c) { return os << c.name; }

std::vector<BrokenCase> BrokenCases() {
    return {
        {"NotAnExport", "hello, world\n", "not a history SpinTallies can read"},
        {"LastfmBadTime", LastfmHeader() + "1700000000,x,A,,B,,C,\r\nsoon,x,A,,B,,C,\r\n",
         "line 3: \"soon\" is no time in Unix seconds"},
        {"LastfmFieldMissing", LastfmHeader() + "1700000000,x,A,,B,,C\r\n", "line 2: expected 8 fields"},
        {"LastfmOpenQuote", LastfmHeader() + "1700000000,x,\"A,,B,,C,\r\n", "line 2: a quoted field is not closed"},
        {"LastfmNotUtf8", LastfmHeader() + "1700000000,x,Bj\xF6rk,,B,,C,\r\n", "line 2: the line is not UTF-8 text"},
        {"LastfmNoHeaderBadDate", "A,B,C,31 Jan 2020 23:59\nA,B,C,32 Jan 2020 23:59\n",
         "line 2: \"32 Jan 2020 23:59\" is no date of the form DD Mon YYYY HH:MM"},
        {"TsvBadDate", "2024-05-02\tA\tSong\n2024-13-01\tA\tSong\n", "line 2: \"2024-13-01\" is no day of the calendar (there is no month 13)"},
        {"TsvTooFewFields", "2024-05-02\tA\tSong\n\n2024-05-03\tA\n", "line 3: expected YYYY-MM-DD, artist, title"},
        {"ListenBrainzBrokenJson", "[\n{\"listened_at\": 1, \"track_metadata\": {}},\n{\"listened_at\": 2,\n]\n",
         "line 4: not valid JSON"},
        {"ListenBrainzNoTime", "[{\"listened_at\": 1614556800, \"track_metadata\": {}}, {\"track_metadata\": {}}]",
         "record 2: the listen has no listened_at"},
        {"ListenBrainzLineBroken",
         "{\"listened_at\": 1614556800, \"track_metadata\": {\"artist_name\": \"A\", \"track_name\": \"T\"}}\n{\"listened_at\": \n",
         "line 2: not valid JSON"},
        {"ListenBrainzNumberTooLarge",
         "[{\"listened_at\": 1614556800, \"track_metadata\": {\"artist_name\": \"A\", \"track_name\": \"T\"}},\n"
         " {\"listened_at\": 1e999, \"track_metadata\": {\"artist_name\": \"A\", \"track_name\": \"T\"}}]",
         "not valid JSON (number overflow parsing '1e999')"},
        {"ListenBrainzLineNumberTooLarge",
         "{\"listened_at\": 1614556800, \"track_metadata\": {\"artist_name\": \"A\", \"track_name\": \"T\"}}\n"
         "{\"listened_at\": 1e999}\n",
         "line 2: not valid JSON (number overflow"},
        {"SpotifyNoTime", "[{\"ts\": \"2022-03-01T10:03:20Z\", \"ms_played\": 1}, {\"ts\": \"yesterday\", \"ms_played\": 1}]",
         "record 2: ts is no time"},
        {"SpotifyNoMsPlayed", "[{\"ts\": \"2022-03-01T10:03:20Z\"}]", "record 1: ms_played is no whole number"},
        {"RockboxBadRating", "#AUDIOSCROBBLER/1.1\n#TZ/UTC\nA\tB\tC\t1\t2\tX\t1700000000\t\n",
         "line 3: the sixth field is \"X\", not L (listened) or S (skipped)"},
        {"RockboxBadTime", "#AUDIOSCROBBLER/1.1\n#TZ/UTC\nA\tB\tC\t1\t2\tL\tnoon\t\n", "line 3: \"noon\" is no time"},
        {"MalojaNoTrack", "{\"maloja\": {}, \"scrobbles\": [{\"time\": 1690000000}]}",
         "record 1: the scrobble has no track object"},
        {"MalojaNoScrobbles", "{\"maloja\": {}}", "the file has no list of scrobbles"},
    };
}

class RefusesBrokenExport : public ::testing::TestWithParam<BrokenCase> {};

// A broken file must give an error and no partial list of plays. An exception of another type is
// not caught here, and GoogleTest reports it as a failure.
TEST_P(RefusesBrokenExport, NamingTheFileThePlaceAndTheReason) {
    const BrokenCase& c = GetParam();
    try {
        ReadExport(c.bytes, "history.file", 0);
        // Reached only when nothing was thrown. FAIL returns from the test and throws nothing, so
        // the catch below does not see it.
        FAIL() << "the file was read";
    } catch (const SpinTalliesError& e) {
        EXPECT_EQ(e.kind, ErrorKind::Format);
        EXPECT_EQ(e.file, "history.file");
        EXPECT_NE(e.problem.find(c.message), std::string::npos) << e.problem;
        // Besides the reason, each message has to tell the user that the rows before the error
        // were not taken either.
        EXPECT_NE(e.problem.find("nothing was imported"), std::string::npos) << e.problem;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, RefusesBrokenExport, ::testing::ValuesIn(BrokenCases()),
                         [](const auto& info) { return info.param.name; });

// The first listen is good and the second has text for its time, so the line number must count
// within the member.
TEST(RefusesBrokenExport, ZipMemberNamedInTheMessage) {
    if (!CanReadZip()) GTEST_SKIP() << "this build reads no zip archives";
    const std::string zip = testing::ZipArchive({
        {"listens/2021/3.jsonl",
         "{\"listened_at\": 1614556800, \"track_metadata\": {\"artist_name\": \"A\", \"track_name\": \"T\"}}\n"
         "{\"listened_at\": \"then\", \"track_metadata\": {}}\n"},
    });
    try {
        ReadExport(zip, "lb.zip", 0);
        FAIL() << "the archive was read";
    } catch (const SpinTalliesError& e) {
        // file stays the name of the archive that was passed in; the member's name belongs in
        // problem, in front of the line.
        EXPECT_EQ(e.file, "lb.zip");
        EXPECT_NE(e.problem.find("listens/2021/3.jsonl line 2: listened_at is no time"), std::string::npos)
            << e.problem;
    }
}

}  // namespace
}  // namespace spintallies
