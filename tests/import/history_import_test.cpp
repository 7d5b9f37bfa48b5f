// Working out an import: counts on each play's local day in its week and month,
// each play once, the start day moved back, the file's limits.
#include "import/history_import.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/errors.h"
#include "import/reader_support.h"
#include "stats/packed_count.h"
#include "stats/periods.h"
#include "stats/statistics_file.h"
#include "support/temp_folder.h"

namespace spintallies {
namespace {

using testing::Hex;
using testing::ToHex;

SerialDay Day(const char* iso) {
    SerialDay d = 0;
    EXPECT_TRUE(ParseIsoDate(iso, d)) << iso;
    return d;
}

// A play that began at noon UTC of a day, taken as that local day.
ImportedPlay Play(const char* iso, const std::string& artist, const std::string& title,
                  const std::string& album = "", int secondsAfterNoon = 0) {
    ImportedPlay p;
    p.day = Day(iso);
    p.ms = (static_cast<int64_t>(p.day) - 25569) * 86400000 + 43200000 + secondsAfterNoon * 1000LL;
    p.artist = artist;
    p.title = title;
    p.album = album;
    p.record = 1;
    return p;
}

SongRow Row(const std::string& artist, const std::string& title, const std::string& album,
            const std::string& weeks, const std::string& months, int32_t total) {
    SongRow row;
    row.Artist = artist;
    row.Title = title;
    row.Album = album;
    row.WeekHistory = Hex(weeks);
    row.MonthHistory = Hex(months);
    row.TotalPlays = total;
    return row;
}

size_t Skipped(const ImportSummary& s, SkipReason r) { return static_cast<size_t>(s.skipped[static_cast<size_t>(r)]); }

// Into an empty folder: the start is the first play's day (Wednesday 3 January
// 2024, in the week of Sunday 31 December); worked out by hand.
TEST(WorkOutImport, EmptyFolderCountsByHand) {
    std::vector<ImportedPlay> plays = {
        Play("2024-02-01", "B", "U", "Alb"),   // week 5 (28 Jan - 3 Feb), month 2
        Play("2024-01-07", "A", "T"),          // Sunday: week 2, month 1
        Play("2024-01-03", "A", "T"),          // week 1, month 1
        Play("2024-01-03", "a", "t", "", 20),  // the same play 20 s later, in another case
        Play("2024-01-03", "A", "T", "", 31),  // a play of its own, 31 s later
    };
    const ImportOutcome out = WorkOutImport(SongTable{}, true, {}, plays, SkipCounts{});
    EXPECT_EQ(FormatIsoDate(out.table.StartDate), "2024-01-03");
    ASSERT_EQ(out.table.rows.size(), 2u);
    const SongRow& a = out.table.rows[0];
    EXPECT_EQ(a.Artist, "A");
    EXPECT_EQ(ToHex(a.WeekHistory), "02 FE 01 FE");
    EXPECT_EQ(ToHex(a.MonthHistory), "03 FE");
    EXPECT_EQ(a.TotalPlays, 3);
    const SongRow& b = out.table.rows[1];
    EXPECT_EQ(ToHex(b.WeekHistory), "00 00 00 00 00 00 00 00 01 FE");
    EXPECT_EQ(ToHex(b.MonthHistory), "00 00 01 FE");
    EXPECT_EQ(out.summary.counted, 4);
    EXPECT_EQ(out.summary.newSongs, 2);
    EXPECT_EQ(Skipped(out.summary, SkipReason::AlreadyImported), 1u);
    EXPECT_EQ(out.added.size(), 4u);
}

// Plays known only by their day: two plays of a song on one day are two
// plays; the same file again, or another holding the same plays, adds none.
TEST(WorkOutImport, PlaysKnownByTheirDay) {
    auto dayPlay = [](const char* iso, const std::string& title, uint32_t file) {
        ImportedPlay p = Play(iso, "A", title);
        p.dayOnly = true;
        p.file = file;
        return p;
    };
    const std::vector<ImportedPlay> first = {dayPlay("2024-01-03", "T", 0), dayPlay("2024-01-03", "T", 0),
                                             dayPlay("2024-01-04", "T", 0), dayPlay("2024-01-03", "t", 1),
                                             dayPlay("2024-01-03", "U", 1)};
    const ImportOutcome out = WorkOutImport(SongTable{}, true, {}, first, SkipCounts{});
    EXPECT_EQ(out.summary.counted, 4);
    EXPECT_EQ(Skipped(out.summary, SkipReason::AlreadyImported), 1u);
    EXPECT_EQ(out.table.rows[0].TotalPlays, 3);
    std::vector<LedgerEntry> ledger = out.added;
    std::sort(ledger.begin(), ledger.end(), LedgerOrder);
    // A timed play at the start of the same day is another play.
    std::vector<ImportedPlay> again = first;
    again.push_back(Play("2024-01-03", "A", "T", "", -43200));
    const ImportOutcome second = WorkOutImport(out.table, false, ledger, again, SkipCounts{});
    EXPECT_EQ(second.summary.counted, 1);
    EXPECT_EQ(Skipped(second.summary, SkipReason::AlreadyImported), 5u);
}

TEST(WorkOutImport, OrderOfThePlaysDoesNotMatter) {
    std::vector<ImportedPlay> plays = {Play("2024-03-05", "X", "1"), Play("2024-01-10", "Y", "2"),
                                       Play("2024-02-20", "X", "1"), Play("2024-01-11", "Z", "3")};
    std::vector<ImportedPlay> reversed(plays.rbegin(), plays.rend());
    const ImportOutcome a = WorkOutImport(SongTable{}, true, {}, plays, SkipCounts{});
    const ImportOutcome b = WorkOutImport(SongTable{}, true, {}, reversed, SkipCounts{});
    EXPECT_EQ(FormatStatistics(a.table), FormatStatistics(b.table));
    // Rows in the order of each song's first play.
    EXPECT_EQ(a.table.rows[0].Artist, "Y");
    EXPECT_EQ(a.table.rows[1].Artist, "Z");
    EXPECT_EQ(a.table.rows[2].Artist, "X");
}

struct LedgerCase {
    std::string name;
    ImportedPlay play;
    bool counted;
};

std::ostream& operator<<(std::ostream& os, const LedgerCase& c) { return os << c.name; }

class AgainstTheLedger : public ::testing::TestWithParam<LedgerCase> {};

TEST_P(AgainstTheLedger, SamePlayWithin30Seconds) {
    const ImportedPlay known = Play("2024-01-03", "Artist", "Title", "Album");
    const std::vector<LedgerEntry> ledger = {
        {PlayIdentity(StoredName("Artist"), StoredName("Title")), known.ms}};
    const ImportOutcome out = WorkOutImport(SongTable{}, true, ledger, {GetParam().play}, SkipCounts{});
    EXPECT_EQ(out.summary.counted, GetParam().counted ? 1 : 0);
    EXPECT_EQ(Skipped(out.summary, SkipReason::AlreadyImported), GetParam().counted ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Plays, AgainstTheLedger,
    ::testing::Values(LedgerCase{"SameTime", Play("2024-01-03", "Artist", "Title", "Album"), false},
                      LedgerCase{"ThirtySecondsLater", Play("2024-01-03", "Artist", "Title", "Album", 30), false},
                      LedgerCase{"ThirtySecondsEarlier", Play("2024-01-03", "Artist", "Title", "Album", -30), false},
                      LedgerCase{"OtherCaseOtherAlbum", Play("2024-01-03", "ARTIST", "title", "Other", 5), false},
                      LedgerCase{"ThirtyOneSecondsLater", Play("2024-01-03", "Artist", "Title", "Album", 31), true},
                      LedgerCase{"OtherSongSameTime", Play("2024-01-03", "Artist", "Other"), true}),
    [](const auto& info) { return info.param.name; });

// History years older than the statistics: the start moves back, every count
// stays in its own week and month, and today's charts do not change.
TEST(WorkOutImport, StartMovesBackYears) {
    SongTable table;
    table.StartDate = Day("2024-01-03");  // Wednesday; week 1 is 31 Dec - 6 Jan
    table.rows = {Row("Old", "Song", "", "01 FE 00 00 03 FE", "04 FE 02 FE", 6),
                  Row("Other", "Song", "Alb", "", "", 0)};
    const SerialDay today = Day("2024-02-14");
    SongTable before = table;
    Periods beforePeriods;
    UpdatePeriods(before, beforePeriods, today);

    const ImportOutcome out =
        WorkOutImport(table, false, {}, {Play("2019-06-15", "old", "SONG"), Play("2019-06-16", "New", "One")},
                      SkipCounts{});
    SongTable after = out.table;
    EXPECT_EQ(FormatIsoDate(after.StartDate), "2019-06-15");
    EXPECT_EQ(out.summary.startBefore, Day("2024-01-03"));
    EXPECT_EQ(out.summary.startAfter, Day("2019-06-15"));
    Periods afterPeriods;
    UpdatePeriods(after, afterPeriods, today);
    const int32_t weekShift = afterPeriods.WeekIndex - beforePeriods.WeekIndex;
    const int32_t monthShift = afterPeriods.MonthIndex - beforePeriods.MonthIndex;
    EXPECT_EQ(weekShift, CountWeeks(Day("2019-06-15"), Day("2024-01-03")) - 1);
    EXPECT_EQ(monthShift, 55);  // June 2019 to January 2024
    for (int32_t w = 1; w <= beforePeriods.WeekIndex; ++w) {
        EXPECT_EQ(PeriodCount(after.rows[0].WeekHistory, w + weekShift), PeriodCount(before.rows[0].WeekHistory, w))
            << "week " << w;
    }
    for (int32_t m = 1; m <= beforePeriods.MonthIndex; ++m) {
        EXPECT_EQ(PeriodCount(after.rows[0].MonthHistory, m + monthShift),
                  PeriodCount(before.rows[0].MonthHistory, m));
    }
    // The old play counts in week 1 and month 1 of the new start; the empty
    // song stays empty.
    EXPECT_EQ(PeriodCount(after.rows[0].WeekHistory, 1), 1);
    EXPECT_EQ(PeriodCount(after.rows[0].MonthHistory, 1), 1);
    EXPECT_EQ(after.rows[0].TotalPlays, 7);
    EXPECT_EQ(after.rows[1].WeekHistory, "");
    EXPECT_EQ(after.rows[2].Artist, "New");
    // Today's charts: the same counts this week and month, the same positions.
    for (size_t r = 0; r < 2; ++r) {
        EXPECT_EQ(PeriodCount(after.rows[r].WeekHistory, afterPeriods.WeekIndex),
                  PeriodCount(before.rows[r].WeekHistory, beforePeriods.WeekIndex));
        EXPECT_EQ(after.rows[r].LastWeekPosition, before.rows[r].LastWeekPosition);
        EXPECT_EQ(after.rows[r].LastMonthPosition, before.rows[r].LastMonthPosition);
    }
}

TEST(WorkOutImport, RefusesMoreSongsThanTheFileHoldsSayingHowMany) {
    SongTable table;
    table.StartDate = Day("2024-01-01");
    for (int i = 0; i < 32630; ++i) table.rows.push_back(Row("A", std::to_string(i), "", "01 FE", "01 FE", 1));
    std::vector<ImportedPlay> plays;
    for (int i = 0; i < 12; ++i) plays.push_back(Play("2024-01-02", "New", std::to_string(i)));
    try {
        WorkOutImport(table, false, {}, plays, SkipCounts{});
        FAIL() << "the import was worked out";
    } catch (const SpinTalliesError& e) {
        EXPECT_EQ(e.kind, ErrorKind::Full);
        EXPECT_EQ(e.file, "local.dat");
        EXPECT_NE(e.problem.find("it needs 32,642 songs (32,630 there and 12 new)"), std::string::npos) << e.problem;
    }
    plays.resize(9);
    EXPECT_EQ(WorkOutImport(table, false, {}, plays, SkipCounts{}).summary.songsNeeded, 32639);
}

TEST(WorkOutImport, RefusesACountPastTheLimit) {
    SongTable table;
    table.StartDate = Day("2024-01-01");
    table.rows = {Row("A", "T", "", "FE 7F", "FE 7F", 32639)};
    try {
        WorkOutImport(table, false, {}, {Play("2024-05-01", "A", "T")}, SkipCounts{});
        FAIL() << "the import was worked out";
    } catch (const SpinTalliesError& e) {
        EXPECT_EQ(e.kind, ErrorKind::Full);
        EXPECT_NE(e.problem.find("\"A - T\" would pass 32,639 plays in all"), std::string::npos) << e.problem;
    }
}

TEST(WorkOutImport, NothingToCountLeavesTheTable) {
    SongTable table;
    table.StartDate = Day("2024-01-01");
    table.rows = {Row("A", "T", "", "01 FE", "01 FE", 1)};
    SkipCounts skipped{};
    skipped[static_cast<size_t>(SkipReason::TooShort)] = 3;
    const ImportOutcome out = WorkOutImport(table, false, {}, {}, skipped);
    EXPECT_EQ(FormatStatistics(out.table), FormatStatistics(table));
    EXPECT_EQ(out.summary.counted, 0);
    EXPECT_EQ(Skipped(out.summary, SkipReason::TooShort), 3u);
}

}  // namespace
}  // namespace spintallies
