// The year in review of a data folder: the counts alone without a journal (the
// page byte for byte as before), the journal's days with one.
#include "app/review_journal.h"

#include <gtest/gtest.h>

#include "charts/review_page.h"
#include "stats/journal_file.h"
#include "stats/memory_files.h"
#include "stats/record_play.h"
#include "stats/statistics_file.h"

namespace spintallies {
namespace {

using testing::MemoryFileSystem;

SerialDay Day(int y, int m, int d) { return SerialFromCivil(y, m, d); }

// This zone treats local time as UTC, so a play timed at 21:00 UTC falls in hour 21 of the same
// day, whatever zone the test machine is set to.
struct UtcZone : TimeZoneRules {
    SerialDay LocalDayOf(int64_t ms) const override { return DayOfUnixMs(ms); }
    int64_t UtcOfWallClock(int64_t ms) const override { return ms; }
};

// local.dat with `counted` plays of 2026 (from 1 March), and a journal begun
// on 1 June holding `journalled` of them, each timed at 21:00 UTC.
struct Folder {
    MemoryFileSystem files;
    SongTable table;

    Folder(int counted, int journalled) {
        table.StartDate = Day(2026, 3, 1);
        Periods periods;
        // All the counted plays are of one song on 2 June, though the table starts on 1 March.
        for (int i = 0; i < counted; ++i) AddPlayToTable(table, periods, NowPlaying{"A", "T", ""}, Day(2026, 6, 2));
        files.files["/data/local.dat"] = FormatStatistics(table);
        // Leaving here means no plays.jsonl exists, which is the case where the page must match
        // the counts alone.
        if (journalled == 0) return;
        // The stamp is taken from the very text just stored, so the journal's one save ends at the
        // state local.dat is in.
        const StatisticsStamp now = StampStatistics(files.files["/data/local.dat"], counted);
        // The save goes from no statistics to the stamp above, and the plays that follow name it
        // by its number, 1.
        std::vector<JournalLine> lines = {JournalSave{1, Day(2026, 6, 1), StampNoStatistics(), now, "t"}};
        for (int i = 0; i < journalled; ++i) {
            JournalPlay play;
            play.save = 1;
            play.id = "00000000000000a" + std::to_string(i);
            play.day = Day(2026, 6, 2);
            // UnixMsOfDay gives milliseconds and listenedAt holds seconds, hence the division; 21
            // * 3600 adds 75600 seconds.
            play.listenedAt = UnixMsOfDay(play.day) / 1000 + 21 * 3600;
            play.artist = "A";
            play.title = "T";
            play.listenedMs = 200000;
            lines.push_back(play);
        }
        std::string text;
        for (const JournalLine& line : lines) text += FormatJournalLine(line, "1.0") + "\n";
        files.files["/data/plays.jsonl"] = text;
    }

    YearReview Review(bool allTime) {
        return MakeFolderReview(table, 2026, allTime, "/data", files, UtcZone{});
    }
};

TEST(MakeFolderReview, WithoutAJournalThePageIsThatOfTheCounts) {
    for (bool allTime : {false, true}) {
        Folder folder(3, 0);
        const YearReview review = folder.Review(allTime);
        EXPECT_FALSE(review.listening);
        EXPECT_EQ(RenderReviewPage(review, Day(2027, 1, 2)),
                  RenderReviewPage(MakeYearReview(folder.table, 2026, allTime), Day(2027, 1, 2)));
        EXPECT_EQ(folder.files.files.count("/data/local.dat.lock"), 0u);  // nothing made in the folder
    }
}

TEST(MakeFolderReview, AJournalThatHoldsEveryPlaySpeaksForEveryDay) {
    Folder folder(3, 3);
    const YearReview review = folder.Review(false);
    ASSERT_TRUE(review.listening);
    // All three counted plays are in the journal, so nothing is missing before 1 June and the
    // review may start with the year.
    EXPECT_EQ(FormatIsoDate(review.listening->firstDay), "2026-01-01");
    EXPECT_EQ(review.listening->timedPlays, 3);
    EXPECT_EQ(review.listening->byHour[2][21], 3);  // Tuesday 2 June, 21:00
    ASSERT_TRUE(review.listening->longestDay);
    // Three plays of 200000 ms each, all on 2 June, add up to 600000.
    EXPECT_EQ(review.listening->longestDay->ms, 600000);
}

TEST(MakeFolderReview, PlaysCountedBeforeTheJournalLeaveItTheDaysFromItsStart) {
    // Two of the five counted plays have no journal line, so the listening part can only speak
    // from 1 June on.
    Folder folder(5, 3);
    const YearReview review = folder.Review(false);
    ASSERT_TRUE(review.listening);
    EXPECT_EQ(FormatIsoDate(review.listening->firstDay), "2026-06-01");
    EXPECT_NE(RenderReviewPage(review, Day(2027, 1, 2)).find("From 1 June 2026, when the play journal began."),
              std::string::npos);
    // The all-time review keeps to the same first day.
    const YearReview all = folder.Review(true);
    ASSERT_TRUE(all.listening);
    EXPECT_EQ(FormatIsoDate(all.listening->firstDay), "2026-06-01");
}

}  // namespace
}  // namespace spintallies
