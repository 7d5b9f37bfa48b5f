/*
 * Checks how one play changes the table, the periods and the saved file, with an in-memory file
 * system in place of a disk. Apart from the import case at the end, a test first calls Start,
 * because the start day fixes which week and month slot a later day falls in. Record then works on
 * the same table, periods and path, so each step builds on the ones before it. Refusals go through
 * RefusedPlay, which compares the state before and after and hands back the kind of error.
 */
#include "stats/record_play.h"

#include <gtest/gtest.h>

#include "core/errors.h"
#include "stats/memory_files.h"
#include "stats/packed_count.h"
#include "stats/statistics_file.h"
#include "support/temp_folder.h"

namespace spintallies {
namespace {

using testing::Hex;
using testing::MemoryFileSystem;
using testing::ToHex;

// The whole file after one play on 11 March 2002 in statistics started on day 37319. It is used
// both as expected output and as a file to load, so a change of format must suit both uses.
const char* const kWorkedExample =
    "20 33 37 33 31 39 FF FF 01 FE FF 61 62 63 FF 64 65 66 FF 67 68 69 FF 00 00 01 FE FF 01 FE "
    "FF 01 FE FF 72 6F 6F 6B 69 65 0D 0A";

// The statistics as the program keeps them: started in a folder on a day,
// then recording plays.
class Recording : public ::testing::Test {
protected:
    struct {
        SongTable table;
        Periods periods;
    } state;
    MemoryFileSystem files;
    const std::string path = "prog/local.dat";

    void Start(SerialDay today) { LoadOrStartStatistics(state.table, state.periods, path, today, files); }

    void Record(SerialDay day, const std::string& artist, const std::string& title,
                const std::string& album) {
        RecordPlay(state.table, state.periods, NowPlaying{artist, title, album}, day, path, files);
    }

    // Throws what RecordPlay throws, and checks that neither the table nor the
    // file changed.
    ErrorKind RefusedPlay(SerialDay day, const std::string& artist, const std::string& title,
                          const std::string& album) {
        // Taken before the attempt, so that a change made before the throw shows up. Callers have
        // already recorded a play, so the file exists when it is looked up here.
        const SongTable before = state.table;
        const std::string fileBefore = files.files[path];
        const int writesBefore = files.writes;
        ErrorKind kind = ErrorKind::Io;
        try {
            Record(day, artist, title, album);
            ADD_FAILURE() << "the play was recorded";
        } catch (const SpinTalliesError& e) {
            kind = e.kind;
            // A write refused by the disk is refused at the journal's append,
            // before local.dat.
            EXPECT_EQ(e.file, e.kind == ErrorKind::Io ? "plays.jsonl" : "local.dat");
        }
        // Tables are compared in their saved form, which covers names and counts but not last
        // week's and last month's places, kept in memory only.
        EXPECT_EQ(FormatStatistics(state.table), FormatStatistics(before));
        EXPECT_EQ(files.files[path], fileBefore);
        EXPECT_EQ(files.writes, writesBefore);
        return kind;
    }
};

// Starting writes nothing; the first play creates the file. Day 37319 is Monday 4 March 2002 and
// weeks begin on Sunday, so 11 March is in week 2.
TEST_F(Recording, FirstPlayAfterAFreshStartWritesTheWorkedExample) {
    Start(37319);
    EXPECT_FALSE(files.Exists(path));
    Record(SerialFromCivil(2002, 3, 11), "abc", "def", "ghi");
    EXPECT_EQ(ToHex(files.files[path]), kWorkedExample);
    EXPECT_EQ(state.periods.WeekIndex, 2);
    EXPECT_EQ(state.table.rows[0].TotalPlays, 1);
}

TEST_F(Recording, OtherLetterCaseCountsOnTheFirstRow) {
    Start(37319);
    // The literal is split because f is a hex digit: written together, the escape would swallow it
    // and no longer fit in a char.
    Record(37319, "abc", "d\xe9" "f", "ghi");  // Windows-1252 bytes
    Record(37320, "ABC", "D\xc9" "F", "Ghi");
    ASSERT_EQ(SongCount(state.table), 1);
    EXPECT_EQ(state.table.rows[0].Artist, "abc");
    EXPECT_EQ(state.table.rows[0].Title, "d\xe9" "f");
    EXPECT_EQ(state.table.rows[0].TotalPlays, 2);
    EXPECT_EQ(PeriodCount(state.table.rows[0].WeekHistory, 1), 2);
}

// The album is part of what identifies a song, and an empty album is a value of its own, not a
// match for any album.
TEST_F(Recording, AnotherAlbumIsAnotherSong) {
    Start(37319);
    Record(37319, "abc", "def", "ghi");
    Record(37319, "abc", "def", "");
    Record(37319, "abc", "def", "live");
    EXPECT_EQ(SongCount(state.table), 3);
}

TEST_F(Recording, SkippedWeeksGetEmptySlots) {
    Start(37319);
    Record(37319 + 7, "abc", "def", "ghi");       // week 2
    Record(37319 + 7 * 4, "abc", "def", "ghi");   // week 5, 1 April: month 2
    // A slot is two bytes and is found by its position, so weeks 1, 3 and 4 must be filled with 00
    // 00 for the plays to land in weeks 2 and 5.
    EXPECT_EQ(ToHex(state.table.rows[0].WeekHistory), "00 00 01 FE 00 00 00 00 01 FE");
    EXPECT_EQ(ToHex(state.table.rows[0].MonthHistory), "01 FE 01 FE");
}

// Places are set when a play opens a new week, from the counts of the week just ended: b had two
// plays and a had one, so b is 1 and a is 2. Until then the place is 0.
TEST_F(Recording, APlayInANewWeekRanksThePreviousOne) {
    Start(SerialFromCivil(2002, 3, 8));  // a Friday
    Record(SerialFromCivil(2002, 3, 8), "a", "1", "");
    Record(SerialFromCivil(2002, 3, 9), "b", "2", "");
    Record(SerialFromCivil(2002, 3, 9), "b", "2", "");
    EXPECT_EQ(state.table.rows[0].LastWeekPosition, 0);
    Record(SerialFromCivil(2002, 3, 10), "a", "1", "");  // Sunday: week 2
    EXPECT_EQ(state.periods.WeekIndex, 2);
    EXPECT_EQ(state.table.rows[0].LastWeekPosition, 2);
    EXPECT_EQ(state.table.rows[1].LastWeekPosition, 1);
    EXPECT_EQ(PeriodCount(state.table.rows[0].WeekHistory, 2), 1);
}

TEST_F(Recording, StartDay37319RecordsOnTheThirteenthOfDecember2026) {
    files.files[path] = Hex(kWorkedExample);
    const SerialDay today = SerialFromCivil(2026, 12, 13);
    Start(today);
    // Week 1 began on Sunday 3 March 2002, 9051 days earlier; 9051 / 7 = 1293 full weeks, so this
    // is week 1294. Months: 24 * 12 + 9 + 1 = 298.
    EXPECT_EQ(state.periods.WeekIndex, 1294);
    EXPECT_EQ(state.periods.MonthIndex, 298);
    Record(today, "abc", "def", "ghi");
    SongTable saved = ParseStatistics(files.files[path]);
    ASSERT_EQ(SongCount(saved), 1);
    EXPECT_EQ(PeriodCount(saved.rows[0].WeekHistory, 1294), 1);
    EXPECT_EQ(PeriodCount(saved.rows[0].WeekHistory, 2), 1);
    EXPECT_EQ(PeriodCount(saved.rows[0].MonthHistory, 298), 1);
    EXPECT_EQ(saved.rows[0].WeekHistory.size(), 2u * 1294);
    EXPECT_EQ(saved.rows[0].TotalPlays, 2);
}

// Byte FF separates fields in the file, so a name may not hold it. The lookup must use the
// replaced name too, or the second play would add a row.
TEST_F(Recording, TheSeparatorByteBecomesTheCapitalLetter) {
    Start(37319);
    Record(37319, "Sigur R\xf3s", "Hopp\xedpoll\xff", "");
    EXPECT_EQ(state.table.rows[0].Title, "Hopp\xedpoll\x9f");
    SongTable saved = ParseStatistics(files.files[path]);
    EXPECT_EQ(saved.rows[0].Title, "Hopp\xedpoll\x9f");
    EXPECT_EQ(saved.rows[0].Album, "");
    Record(37319, "Sigur R\xf3s", "Hopp\xedpoll\xff", "");  // the same song again
    EXPECT_EQ(SongCount(state.table), 1);
    EXPECT_EQ(state.table.rows[0].TotalPlays, 2);
}

TEST_F(Recording, ASlotAtTheLimitIsRefusedAsFull) {
    Start(37319);
    Record(37319, "abc", "def", "ghi");
    state.table.rows[0].WeekHistory = Hex("FE 7F");
    EXPECT_EQ(RefusedPlay(37319, "abc", "def", "ghi"), ErrorKind::Full);
    // The program goes on: another song still counts.
    Record(37319, "x", "y", "z");
    EXPECT_EQ(SongCount(state.table), 2);
}

TEST_F(Recording, AMonthSlotAtTheLimitIsRefusedAsFull) {
    Start(37319);
    Record(37319, "abc", "def", "ghi");
    // The week slot still has room, so only the month can refuse. The comparison in RefusedPlay
    // then shows that the week was not left raised.
    state.table.rows[0].MonthHistory = Hex("FE 7F");
    EXPECT_EQ(RefusedPlay(37319, "abc", "def", "ghi"), ErrorKind::Full);
}

TEST_F(Recording, TotalPlaysAtTheLimitIsRefusedAsFull) {
    Start(37319);
    Record(37319, "abc", "def", "ghi");
    state.table.rows[0].TotalPlays = kMaxPackedCount;
    // A week later the play needs a new week slot and the month holds only 1, so the total is the
    // one limit reached.
    EXPECT_EQ(RefusedPlay(37319 + 7, "abc", "def", "ghi"), ErrorKind::Full);
}

TEST_F(Recording, The32640thSongIsRefusedAsFull) {
    Start(37319);
    Record(37319, "abc", "def", "ghi");
    state.table.rows.resize(kMaxPackedCount, state.table.rows[0]);
    // Numbered titles make the copies different songs; row 0 keeps its own title for the last
    // step, which needs no new row.
    for (size_t r = 1; r < state.table.rows.size(); ++r) state.table.rows[r].Title = std::to_string(r);
    EXPECT_EQ(RefusedPlay(37319, "new", "song", ""), ErrorKind::Full);
    Record(37319, "abc", "def", "ghi");  // a known song still counts
    EXPECT_EQ(state.table.rows[0].TotalPlays, 2);
}

TEST_F(Recording, AWeekPastTheHistoryLimitIsRefusedAsFull) {
    Start(37318);  // a Sunday
    Record(37318, "abc", "def", "ghi");
    // Adding 7 * kMaxPeriodIndex days to week 1 gives week kMaxPeriodIndex + 1, one too many; one
    // week less is the last slot.
    EXPECT_EQ(RefusedPlay(37318 + 7 * kMaxPeriodIndex, "abc", "def", "ghi"), ErrorKind::Full);
    Record(37318 + 7 * (kMaxPeriodIndex - 1), "abc", "def", "ghi");  // the last week still counts
    EXPECT_EQ(PeriodCount(state.table.rows[0].WeekHistory, kMaxPeriodIndex), 1);
}

TEST_F(Recording, AFailedWriteTakesThePlayBackSoARetryCountsItOnce) {
    Start(37319);
    Record(37319, "abc", "def", "ghi");
    files.failWrites = true;
    EXPECT_EQ(RefusedPlay(37320, "abc", "def", "ghi"), ErrorKind::Io);
    // A new song is tried as well, since taking it back means removing its row and not just
    // lowering counts.
    EXPECT_EQ(RefusedPlay(37320, "new", "song", ""), ErrorKind::Io);
    files.failWrites = false;
    Record(37320, "abc", "def", "ghi");
    EXPECT_EQ(state.table.rows[0].TotalPlays, 2);
    EXPECT_EQ(SongCount(ParseStatistics(files.files[path])), 1);
}

// A day before the start has no slot of its own, so it goes into slot 1, and the start date stays
// where it was.
TEST_F(Recording, AClockSetBackCountsInTheFirstWeekAndMonth) {
    Start(SerialFromCivil(2026, 12, 13));
    Record(SerialFromCivil(2026, 11, 2), "abc", "def", "ghi");
    EXPECT_EQ(ToHex(state.table.rows[0].WeekHistory), "01 FE");
    EXPECT_EQ(ToHex(state.table.rows[0].MonthHistory), "01 FE");
    EXPECT_EQ(state.table.StartDate, SerialFromCivil(2026, 12, 13));
}

TEST_F(Recording, ImportStyleCountingChangesOnlyMemory) {
    SongTable table;
    table.StartDate = 37319;
    Periods periods{1, 1, 1, 1};
    // The periods passed in say week 1, yet the play lands in week 2 by its day, giving the same
    // bytes as RecordPlay.
    AddPlayToTable(table, periods, NowPlaying{"abc", "def", "ghi"}, SerialFromCivil(2002, 3, 11));
    EXPECT_EQ(ToHex(FormatStatistics(table)), kWorkedExample);
    EXPECT_EQ(files.writes, 0);
}

}  // namespace
}  // namespace spintallies
