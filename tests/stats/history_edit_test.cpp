// Renaming, merging and taking out songs across the history (EditHistory,
// EditHistoryAndSave): the table afterwards is the table the plays would have
// made had they always carried the new names, a merge that local.dat cannot
// hold is refused whole, and the store writes the edit with its journal line.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "core/errors.h"
#include "core/name_storage.h"
#include "stats/history_edit.h"
#include "stats/journal_agreement.h"
#include "stats/journal_file.h"
#include "stats/memory_files.h"
#include "stats/name_rules.h"
#include "stats/packed_count.h"
#include "stats/periods.h"
#include "stats/record_play.h"
#include "stats/rules_file.h"
#include "stats/statistics_file.h"
#include "stats/statistics_store.h"

namespace spintallies {
namespace {

using namespace std::chrono_literals;
using testing::MemoryFileSystem;

SerialDay Day(const char* iso) {
    SerialDay d = 0;
    ParseIsoDate(iso, d);
    return d;
}

const SerialDay kStart = Day("2026-10-01");  // a Thursday: week 1, month 1
const SerialDay kToday = Day("2026-12-14");  // week 12, month 3

NameRule Rule(const char* text) {
    std::string problem;
    std::optional<NameRule> rule = ParseRuleLine(text, problem);
    EXPECT_TRUE(rule) << text << ": " << problem;
    return rule.value_or(NameRule{});
}

struct Play {
    const char* artist;
    const char* title;
    const char* album;
    const char* day;
};

// The table the plays make, each play's names first passed through `rules`
// (none: as given), brought up to today.
SongTable Counted(const std::vector<Play>& plays, const NameRules& rules = {}) {
    SongTable table;
    table.StartDate = kStart;
    Periods periods{1, 1, 1, 1};
    for (const Play& p : plays) {
        const NowPlaying given{NameFromUtf8(p.artist), NameFromUtf8(p.title), NameFromUtf8(p.album)};
        const RuledNames ruled = ApplyRules(rules, given);
        if (!ruled.excluded) AddPlayToTable(table, periods, ruled.names, Day(p.day));
    }
    UpdatePeriods(table, periods, kToday);
    return table;
}

Periods PeriodsOf(SongTable& table) {
    Periods periods{1, 1, 1, 1};
    UpdatePeriods(table, periods, kToday);
    return periods;
}

NameRules Only(const NameRule& rule) {
    NameRules rules;
    rules.rules.push_back(rule);
    PrepareRule(rules.rules.back());
    return rules;
}

const std::vector<Play> kSeason = {
    {"Beatles", "Help", "Help!", "2026-10-02"},     {"The Beatles", "Help", "Help!", "2026-12-08"},
    {"Beatles", "Yesterday", "Help!", "2026-12-09"}, {"Queen", "Hits", "Greatest Hits", "2026-11-03"},
    {"beatles", "Help", "Help!", "2026-12-10"},     {"Abba", "SOS", "Greatest Hits", "2026-12-10"},
    {"THE BEATLES", "Let It Be", "", "2026-12-14"}, {"Кино", "Группа крови", "Группа крови", "2026-12-07"},
    {"Queen", "Hits", "Greatest Hits", "2026-12-08"}, {"Baby Shark", "Doo", "Kids", "2026-12-09"},
};

struct EditCase {
    const char* name;
    const char* rule;
    int32_t songs, merges;
    int64_t plays;
};

class EditOf : public ::testing::TestWithParam<EditCase> {};

// The table after the edit is, byte for byte, the one the same plays make
// when each is counted under the edited names from the start: the same rows
// in the same order, every slot, total and previous place.
TEST_P(EditOf, GivesTheTableThePlaysWouldHaveMadeUnderTheNewNames) {
    const EditCase& c = GetParam();
    const NameRule rule = Rule(c.rule);
    SongTable table = Counted(kSeason);
    const Periods periods = PeriodsOf(table);

    const HistoryEditPlan planned = PlanHistoryEdit(table, rule);
    const HistoryEditPlan plan = EditHistory(table, periods, rule);

    EXPECT_EQ(plan.songs, c.songs);
    EXPECT_EQ(plan.merges, c.merges);
    EXPECT_EQ(plan.plays, c.plays);
    EXPECT_TRUE(plan.refusal.empty()) << plan.refusal;
    EXPECT_EQ(planned.songs, plan.songs);
    EXPECT_EQ(planned.merges, plan.merges);
    EXPECT_EQ(planned.plays, plan.plays);
    EXPECT_EQ(FormatStatistics(table), FormatStatistics(Counted(kSeason, Only(rule))));
    EXPECT_EQ(FindSongRow(table, table.rows.empty() ? "" : table.rows[0].Artist,
                          table.rows.empty() ? "" : table.rows[0].Title, table.rows.empty() ? "" : table.rows[0].Album),
              table.rows.empty() ? -1 : 0);  // the index follows the new rows
}

INSTANTIATE_TEST_SUITE_P(
    History, EditOf,
    ::testing::Values(
        // "Beatles" (rows 1, 3; "beatles" is row 1) joins "The Beatles" (row 2):
        // Help merges, Yesterday is only renamed.
        EditCase{"ArtistMergingIntoALaterRow", R"(artist "beatles" = "The Beatles")", 2, 1, 3},
        EditCase{"ArtistMergingIntoAnEarlierRow", R"(artist "The Beatles" = "Beatles")", 2, 1, 2},
        EditCase{"LetterCaseOnly", R"(artist "queen" = "QUEEN")", 1, 0, 2},
        EditCase{"AlbumOfOneArtist", R"(album "greatest hits" by "Queen" = "Greatest Hits I")", 1, 0, 2},
        EditCase{"AlbumOfEveryArtist", R"(album "Greatest Hits" = "Hits!")", 2, 0, 3},
        EditCase{"OneSong", R"(song "Beatles" "Yesterday" "Help!" = "The Beatles" "Yesterday" "Help!")", 1, 0, 1},
        EditCase{"OtherScripts", R"(artist "КИНО" = "Kino")", 1, 0, 1},
        EditCase{"NoSuchName", R"(artist "Nobody" = "Somebody")", 0, 0, 0},
        EditCase{"ExcludeAnArtist", R"(exclude artist "baby shark*")", 1, 0, 1},
        EditCase{"ExcludeTitles", R"(exclude title "*e*")", 4, 0, 5}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

// The merged song's previous week place follows the merged counts: two songs
// of one play each last week become one with two, first.
TEST(EditHistory, RanksThePreviousWeekAgain) {
    SongTable table = Counted({{"A", "x", "", "2026-12-07"},
                               {"B", "y", "", "2026-12-07"},
                               {"B", "y", "", "2026-12-08"},
                               {"a2", "x", "", "2026-12-09"}});
    const Periods periods = PeriodsOf(table);
    ASSERT_EQ(table.rows[1].LastWeekPosition, 1);
    EditHistory(table, periods, Rule(R"(artist "A2" = "A")"));
    ASSERT_EQ(table.rows.size(), 2u);
    EXPECT_EQ(table.rows[0].TotalPlays, 2);
    EXPECT_EQ(table.rows[0].LastWeekPosition, 1);  // first in entry order among equals
    EXPECT_EQ(table.rows[1].LastWeekPosition, 2);
}

// Random histories: every edit gives the table of the renamed plays.
TEST(EditHistory, AgreesWithCountingUnderTheNewNamesOnRandomHistories) {
    std::mt19937 rng(2026);
    const std::vector<const char*> artists = {"Abba", "ABBA", "Beatles", "The Beatles", "Кино", "киНО", "Él"};
    const std::vector<const char*> titles = {"One", "one", "Two", "Три"};
    const std::vector<const char*> albums = {"", "Gold", "GOLD", "Live"};
    const std::vector<const char*> days = {"2026-09-20", "2026-10-01", "2026-10-20", "2026-11-30",
                                           "2026-12-06", "2026-12-07", "2026-12-13", "2026-12-14"};
    const std::vector<const char*> rules = {
        R"(artist "abba" = "Beatles")", R"(artist "the beatles" = "beatles")", R"(artist "Кино" = "Él")",
        R"(album "gold" = "Live")", R"(album "Live" by "abba" = "")", R"(song "Abba" "one" "gold" = "Кино" "Три" "")",
        R"(exclude artist "*beat*")", R"(exclude title "t*")", R"(exclude album "g*" by "abba")"};
    const auto pick = [&](const auto& pool) { return pool[std::uniform_int_distribution<size_t>(0, pool.size() - 1)(rng)]; };
    for (int round = 0; round < 300; ++round) {
        std::vector<Play> plays(std::uniform_int_distribution<size_t>(0, 40)(rng));
        for (Play& p : plays) p = Play{pick(artists), pick(titles), pick(albums), pick(days)};
        const NameRule rule = Rule(pick(rules));
        SongTable table = Counted(plays);
        const Periods periods = PeriodsOf(table);
        const HistoryEditPlan plan = EditHistory(table, periods, rule);
        ASSERT_TRUE(plan.refusal.empty());
        ASSERT_EQ(FormatStatistics(table), FormatStatistics(Counted(plays, Only(rule))))
            << "round " << round << ": " << FormatRule(rule);
    }
}

// A merge whose sum would pass what a slot or the total holds is refused
// whole, naming the songs and the slot; the table stays as it was.
struct RefusalCase {
    const char* name;
    int32_t weekA, weekB;      // plays in week 10 of each song
    int32_t otherA, otherB;    // plays in week 2 of each song
    const char* names;         // in the refusal
};

class MergeRefused : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(MergeRefused, LeavesTheTableAsItWas) {
    const RefusalCase& c = GetParam();
    SongTable table;
    table.StartDate = kStart;
    const auto row = [](const char* artist, int32_t week10, int32_t week2) {
        SongRow song;
        song.Artist = artist;
        song.Title = "Song";
        song.WeekHistory = PackCount(0) + PackCount(week2) + std::string(14, '\0') + PackCount(week10);
        song.MonthHistory = PackCount(0) + PackCount(0) + PackCount(0);
        song.TotalPlays = week10 + week2;
        return song;
    };
    table.rows = {row("Early", c.weekA, c.otherA), row("Late", c.weekB, c.otherB)};
    const Periods periods = PeriodsOf(table);
    const std::string before = FormatStatistics(table);

    const HistoryEditPlan plan = EditHistory(table, periods, Rule(R"(artist "late" = "early")"));

    EXPECT_NE(plan.refusal.find(c.names), std::string::npos) << plan.refusal;
    EXPECT_NE(plan.refusal.find("Early - Song"), std::string::npos) << plan.refusal;
    EXPECT_EQ(FormatStatistics(table), before);
    EXPECT_EQ(PlanHistoryEdit(table, Rule(R"(artist "late" = "early")")).refusal, plan.refusal);
}

INSTANTIATE_TEST_SUITE_P(
    History, MergeRefused,
    ::testing::Values(RefusalCase{"AWeek", 20000, 12640, 0, 0, "week 10 (from 2026-11-29)"},
                      RefusalCase{"TheTotal", 16000, 16000, 400, 300, "in all"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// The store: local.dat replaced, the edit's line in the journal after the
// unsaved plays, and the journal still agreeing with local.dat.
class EditAndSave : public ::testing::Test {
protected:
    MemoryFileSystem files;
    DataFiles data = DataFilesIn("music");
    StatisticsStore tray;

    void SetUp() override {
        OpenStatistics(tray, data.statistics, kStart, files);
        for (const Play& p : kSeason) {
            CountAndSave(tray, NowPlaying{NameFromUtf8(p.artist), NameFromUtf8(p.title), NameFromUtf8(p.album)},
                         Day(p.day), files, 0ms);
        }
    }
};

TEST_F(EditAndSave, WritesTheTableAndTheEditsLine) {
    const NameRule rule = Rule(R"(artist "beatles" = "The Beatles")");
    const HistoryEditPlan plan = EditHistoryAndSave(tray, rule, kToday, files, 0ms, "test");
    EXPECT_EQ(plan.songs, 2);
    EXPECT_EQ(FormatStatistics(ParseStatistics(files.files.at(data.statistics))),
              FormatStatistics(Counted(kSeason, Only(rule))));
    const std::string& journal = files.files.at(data.journal);
    EXPECT_NE(journal.find(R"("edit":"artist \"beatles\" = \"The Beatles\"")"), std::string::npos);
    testing::ExpectJournalAgrees(data, files);
}

TEST_F(EditAndSave, WritesNothingForAnEditThatChangesNothing) {
    const std::string statistics = files.files.at(data.statistics);
    const std::string journal = files.files.at(data.journal);
    const HistoryEditPlan plan = EditHistoryAndSave(tray, Rule(R"(artist "Nobody" = "X")"), kToday, files, 0ms);
    EXPECT_EQ(plan.songs, 0);
    EXPECT_EQ(files.files.at(data.statistics), statistics);
    EXPECT_EQ(files.files.at(data.journal), journal);
}

TEST_F(EditAndSave, RefusedMergeChangesNeitherMemoryNorDisk) {
    // 32,639 plays of one song in week 1 by hand, then a rename onto it.
    SongTable full = ParseStatistics(files.files.at(data.statistics));
    SongRow big;
    big.Artist = "Big";
    big.Title = "Help";
    big.Album = "Help!";
    big.WeekHistory = PackCount(kMaxPackedCount);
    big.MonthHistory = PackCount(1);
    big.TotalPlays = kMaxPackedCount;
    full.rows.push_back(big);
    files.files[data.statistics] = FormatStatistics(full);
    const std::string statistics = files.files.at(data.statistics);
    const std::string journal = files.files.at(data.journal);

    try {
        EditHistoryAndSave(tray, Rule(R"(artist "Beatles" = "big")"), kToday, files, 0ms);
        FAIL() << "the merge was made";
    } catch (const SpinTalliesError& e) {
        EXPECT_EQ(e.kind, ErrorKind::Overflow);
        EXPECT_NE(e.problem.find("Big - Help (Help!)"), std::string::npos) << e.problem;
    }
    EXPECT_EQ(files.files.at(data.statistics), statistics);
    EXPECT_EQ(files.files.at(data.journal), journal);
    EXPECT_EQ(tray.table.rows.size(), kSeason.size() - 2u);  // as it was before: the file was not read in
}

}  // namespace
}  // namespace spintallies
