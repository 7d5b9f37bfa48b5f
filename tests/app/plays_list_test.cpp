// The plays a person asks for from the journal: read under the lock of
// local.dat, judged against local.dat as it is, the last ones from the end.
#include "app/plays_list.h"

#include <gtest/gtest.h>

#include <optional>

#include "core/errors.h"
#include "stats/memory_files.h"
#include "stats/record_play.h"
#include "stats/statistics_file.h"

namespace spintallies {
namespace {

using testing::MemoryFileSystem;

// Every day in these tests is an offset from this one, so the expected results don't depend on the
// date the tests are run.
const SerialDay kDay = SerialFromCivil(2026, 12, 14);

// Only these five fields are set. The album keeps its default, which is why a filter on album "X"
// finds nothing later on.
JournalPlay PlayOf(int64_t save, const char* id, const char* artist, const char* title, SerialDay day) {
    JournalPlay play;
    play.save = save;
    play.id = id;
    play.day = day;
    play.artist = artist;
    play.title = title;
    return play;
}

// A folder whose local.dat holds `plays` plays and whose journal's saves end
// with it, so every save landed.
struct Folder {
    MemoryFileSystem files;
    std::string statistics = "/data/local.dat";
    std::string journal = "/data/plays.jsonl";

    // The songs in local.dat ("A", "T") are not those of the journal. What ties the two together
    // is the stamp of the last save and the count: three plays in the table, and three play lines
    // in the journal.
    Folder() {
        SongTable table;
        table.StartDate = kDay - 10;
        Periods periods;
        for (int i = 0; i < 3; ++i) AddPlayToTable(table, periods, NowPlaying{"A", "T", ""}, kDay);
        files.files[statistics] = FormatStatistics(table);
        // Taken from the very bytes just stored, so the last save's closing stamp matches
        // local.dat as it stands. Format the table first, then stamp it.
        const StatisticsStamp now = StampStatistics(files.files[statistics], 3);
        // Closes save 1 and opens save 2, so the two saves form an unbroken chain from no
        // local.dat to the present one.
        const StatisticsStamp middle{true, 1, 2, 2};
        std::string text;
        // Oldest first, as a journal grows: each save line stands before the plays that carry its
        // number. The lists expected below run the other way.
        for (const JournalLine& line : std::vector<JournalLine>{
                 JournalSave{1, kDay - 2, StampNoStatistics(), middle, "t"},
                 PlayOf(1, "00000000000000a1", "Кино", "Кукушка", kDay - 2),
                 PlayOf(1, "00000000000000a2", "周杰伦", "晴天", kDay - 2),
                 JournalSave{2, kDay, middle, now, "t"},
                 PlayOf(2, "00000000000000b1", "КИНО", "Группа крови", kDay),
             }) {
            text += FormatJournalLine(line, "1.0") + "\n";
        }
        files.files[journal] = text;
    }

    // Keeps the order ListPlays gives, so comparing with an expected list checks the order as well
    // as the choice of plays.
    std::vector<std::string> Ids(const PlaysRequest& request) {
        std::vector<std::string> ids;
        for (const JournalPlay& play : ListPlays(request, files).plays) ids.push_back(play.id);
        return ids;
    }
};

// With no filter and no `last` set, this asks for the whole journal. The folder must match the
// paths in Folder.
PlaysRequest Request() {
    PlaysRequest request;
    request.folder = "/data";
    return request;
}

TEST(ListPlays, GivesThePlaysAskedForNewestFirst) {
    Folder folder;
    struct Case {
        const char* name;
        PlaysRequest request;
        std::vector<std::string> ids;
    };
    std::vector<Case> cases;
    cases.push_back({"the last two", Request(), {"00000000000000b1", "00000000000000a2"}});
    // `back()` is the case just pushed, so each change of a request must directly follow its own
    // push_back.
    cases.back().request.last = 2;
    cases.push_back({"all", Request(), {"00000000000000b1", "00000000000000a2", "00000000000000a1"}});
    cases.push_back({"an artist in any case", Request(), {"00000000000000b1", "00000000000000a1"}});
    // Lower case finds both "Кино" (a1) and "КИНО" (b1), so letters outside ASCII must be folded
    // too.
    cases.back().request.artist = "кино";
    cases.push_back({"the last one of an artist", Request(), {"00000000000000b1"}});
    cases.back().request.artist = "кино";
    cases.back().request.last = 1;
    cases.push_back({"a title", Request(), {"00000000000000a2"}});
    cases.back().request.title = "晴天";
    cases.push_back({"a range of days", Request(), {"00000000000000a2", "00000000000000a1"}});
    // Days kDay - 5 to kDay - 1 take in a1 and a2, both on kDay - 2, and leave out b1 on kDay.
    cases.back().request.from = kDay - 5;
    cases.back().request.to = kDay - 1;
    cases.push_back({"from a day on", Request(), {"00000000000000b1"}});
    // The first day belongs to the range: b1 was played on exactly this day.
    cases.back().request.from = kDay;
    cases.push_back({"an album nobody has", Request(), {}});
    cases.back().request.album = "X";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(folder.Ids(c.request), c.ids);
    }
    const PlaysList list = ListPlays(Request(), folder.files);
    EXPECT_TRUE(list.journal);
    // The day the journal begins, not the table's StartDate, which is kDay - 10.
    EXPECT_EQ(list.began, kDay - 2);
}

TEST(ListPlays, JudgesTheJournalAgainstLocalDatAsItIs) {
    PlaysRequest last = Request();
    // More than the three plays there are, so the limit cuts nothing and both ways of asking must
    // give the same ids.
    last.last = 5;
    const std::vector<std::string> all = {"00000000000000b1", "00000000000000a2", "00000000000000a1"};
    const std::vector<std::string> first = {"00000000000000a2", "00000000000000a1"};
    struct Case {
        const char* name;
        std::optional<int> plays;  // local.dat as another program left it; none: no local.dat
        std::vector<std::string> ids;
    } cases[] = {
        {"no local.dat: the last save did not land, the first did", std::nullopt, first},
        {"fewer plays than the last save left", 2, first},
        {"as many plays as it left, written by a program without a journal", 3, all},
        {"more plays", 9, all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new Folder for each case, since the case replaces or removes local.dat.
        Folder folder;
        folder.files.files.erase(folder.statistics);
        if (c.plays) {
            SongTable table;
            table.StartDate = kDay - 20;  // other bytes than the journal's stamp
            Periods periods;
            // Neither the songs nor the start day fit the journal, so no stamp can match and the
            // number of plays has to decide. With 2 plays, save 2, which left 3, doesn't count and
            // b1 drops out; with 3 or 9 it stays.
            for (int i = 0; i < *c.plays; ++i) AddPlayToTable(table, periods, NowPlaying{"B", "U", ""}, kDay);
            folder.files.files[folder.statistics] = FormatStatistics(table);
        }
        EXPECT_EQ(folder.Ids(last), c.ids);
        EXPECT_EQ(folder.Ids(Request()), c.ids);  // read whole, the same
    }
}

TEST(ListPlays, SaysThereIsNoJournalAndTakesNoLockForNone) {
    MemoryFileSystem files;
    const PlaysList list = ListPlays(Request(), files);
    EXPECT_FALSE(list.journal);
    EXPECT_TRUE(list.plays.empty());
    // The lock count is checked because a reader with nothing to read should not get in the way of
    // a writer.
    EXPECT_EQ(files.locks, 0);
}

TEST(ListPlays, NamesAWriterThatHoldsTheLock) {
    Folder folder;
    folder.files.lockedByOthers[folder.statistics] = true;
    try {
        ListPlays(Request(), folder.files);
        // Reached only if ListPlays returns despite the lock. An exception of another type is not
        // caught here and fails the test as well.
        FAIL() << "no error";
    } catch (const SpinTalliesError& e) {
        EXPECT_EQ(e.kind, ErrorKind::Busy);
        EXPECT_NE(std::string(e.what()).find("no plays were read"), std::string::npos) << e.what();
    }
}

TEST(ListPlays, NamesTheDamagedLinesOfAWholeReading) {
    Folder folder;
    folder.files.files[folder.journal].insert(0, "damaged\n");
    const PlaysList list = ListPlays(Request(), folder.files);
    PlaysRequest last = Request();
    // An assertion that stops the test, because the next line reads the first element.
    ASSERT_EQ(list.problems.size(), 1u);
    EXPECT_EQ(list.problems[0].line, 1);
    EXPECT_EQ(list.plays.size(), 3u);
    EXPECT_EQ(list.began, kDay - 2);
    last.last = 1;
    EXPECT_EQ(ListPlays(last, folder.files).began, kDay - 2);  // from the first lines alone
}

}  // namespace
}  // namespace spintallies

namespace spintallies {
namespace {

// Makes local time equal to UTC, so the export doesn't depend on the time zone of the machine.
struct UtcZone : TimeZoneRules {
    SerialDay LocalDayOf(int64_t ms) const override { return UtcDayOf(ms); }
    int64_t UtcOfWallClock(int64_t ms) const override { return ms; }
};

// The edits of the history that landed: the list, its filters and the
// export see the plays above them renamed, and none excluded.
TEST(ListPlays, SeesThePlaysAsTheEditsBelowThemLeaveThem) {
    Folder folder;
    // Save 2 (which landed) renames and excludes what stands above it.
    std::string& text = folder.files.files[folder.journal];
    // Must be built with the same values and version as in Folder, or the search below finds no
    // such text.
    const std::string b1 = FormatJournalLine(PlayOf(2, "00000000000000b1", "КИНО", "Группа крови", kDay), "1.0");
    const size_t at = text.find(b1);
    ASSERT_NE(at, std::string::npos);
    // The edits go in between save 2 and its play b1. They therefore reach a1 and a2 above them
    // but not b1 below, which keeps its artist.
    text.insert(at, FormatJournalLine(JournalEdit{2, R"(artist "кино" = "Kino")"}, "1.0") + "\n" +
                        FormatJournalLine(JournalEdit{2, R"(exclude title "晴天")"}, "1.0") + "\n");
    struct Case {
        const char* name;
        PlaysRequest request;
        std::vector<std::string> ids;
    };
    std::vector<Case> cases;
    cases.push_back({"all", Request(), {"00000000000000b1", "00000000000000a1"}});
    cases.push_back({"the last two, read from the end", Request(), {"00000000000000b1", "00000000000000a1"}});
    // The excluded a2 doesn't use up one of the two places: the reading goes on past it to a1.
    cases.back().request.last = 2;
    cases.push_back({"the new name", Request(), {"00000000000000a1"}});
    // Latin letters, matching the new name "Kino" in any case. The "КИНО" of b1 is Cyrillic and
    // only looks alike, so it is not found.
    cases.back().request.artist = "KINO";
    cases.push_back({"the old name, of the play after the edit", Request(), {"00000000000000b1"}});
    cases.back().request.artist = "кино";
    cases.push_back({"an excluded title", Request(), {}});
    cases.back().request.title = "晴天";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(folder.Ids(c.request), c.ids);
    }
    PlaysRequest last = Request();
    last.last = 2;
    const PlaysList list = ListPlays(last, folder.files);
    ASSERT_EQ(list.plays.size(), 2u);
    EXPECT_EQ(list.plays[0].artist, "КИНО");
    EXPECT_EQ(list.plays[1].artist, "Kino");

    const JournalListens listens = ExportJournalListens("/data", folder.files, UtcZone{}, std::chrono::milliseconds(0));
    EXPECT_NE(listens.text.find(R"("artist_name":"Kino","track_name":"Кукушка")"), std::string::npos) << listens.text;
    EXPECT_NE(listens.text.find(R"("artist_name":"КИНО")"), std::string::npos) << listens.text;
    EXPECT_EQ(listens.text.find("晴天"), std::string::npos) << listens.text;
    // This search minds case, so the "КИНО" of b1 doesn't count as a hit. Only the old spelling of
    // a1 would, and the edit has replaced it.
    EXPECT_EQ(listens.text.find("Кино"), std::string::npos) << listens.text;
}

}  // namespace
}  // namespace spintallies
