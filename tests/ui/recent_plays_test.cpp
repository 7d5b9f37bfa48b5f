// "Recent plays…": the rows and the line above them for the plays of the
// journal, the question asked before a removal, the removal itself, and the
// keys and menus of the list.
#include "ui/model/recent_plays.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>

#include "core/data_files.h"
#include "core/file_lock.h"
#include "stats/memory_files.h"
#include "stats/statistics_store.h"

namespace spintallies {
namespace {

using testing::MemoryFileSystem;

// kDay and kDayStart are the same day in two forms: the store takes the serial day, while
// listening times are Unix seconds added to kDayStart. Change both together, or the dates expected
// in the rows no longer fit.
const SerialDay kDay = SerialFromCivil(2026, 12, 14);
constexpr int64_t kDayStart = 1797206400;  // 2026-12-14 00:00 UTC

// The times are told in UTC here.
class RecentPlaysTest : public ::testing::Test {
protected:
    // The old value is copied into oldZone_ before setenv, because the text getenv points to may
    // be overwritten by it. tzset makes the C library take up the new zone; without it an expected
    // time such as 15:36 could depend on the machine's zone.
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        if (tz) oldZone_ = tz;
        hadZone_ = tz != nullptr;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    // An unset TZ and an empty one are different settings, so hadZone_ decides between putting the
    // old value back and removing the variable. The zone belongs to the whole process and would
    // otherwise stay in force for later tests.
    void TearDown() override {
        if (hadZone_) {
            setenv("TZ", oldZone_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    bool hadZone_ = false;
    std::string oldZone_;
};

// A program's folder whose plays are counted as the tray programs count them.
struct Folder {
    MemoryFileSystem files;
    std::string folder = "/data";
    AppState state;

    // The paths are filled in first, since OpenStatistics is given state.data.statistics. The
    // memory file system is still empty here, so a test starts without plays.
    Folder() {
        state.data = DataFilesIn(folder);
        OpenStatistics(state.store, state.data.statistics, kDay, files);
    }
    // Each play is counted on kDay, whatever time its facts carry, so a play without a time still
    // has a date to list. The result is saved into files, which is where ReadRecentPlays looks; it
    // is not given the state.
    void Count(const char* artist, const char* title, const char* album, const PlayFacts& facts) {
        CountAndSave(state.store, NowPlaying{artist, title, album}, kDay, files, kProgramLockWait, facts);
    }
    // Sums the table held in memory, not the saved file, so a test sees whether a removal, done or
    // failed, left the running program's own counts right.
    int64_t TotalPlays() const {
        int64_t plays = 0;
        for (const SongRow& row : state.store.table.rows) plays += row.TotalPlays;
        return plays;
    }
};

// The units differ: the moment is in seconds, both lengths are in milliseconds. A durationMs of
// nullopt means the song's length is unknown.
PlayFacts Heard(int64_t at, int64_t listenedMs, std::optional<int64_t> durationMs, const char* player) {
    PlayFacts facts;
    facts.listenedAt = at;
    facts.listenedMs = listenedMs;
    facts.durationMs = durationMs;
    facts.player = player;
    return facts;
}

using Cells = std::array<std::string, kPlayColumnCount>;

// The plays are counted in the order of their times, so the rows come back reversed. 95000 ms
// becomes 1:35 alone because the song's length is unknown, while 212000 of 287000 ms becomes 3:32
// of 4:47. The play that has only a source gets a bare date, an empty length cell and its source
// in the last column, where the others name their player.
TEST_F(RecentPlaysTest, ListsTheJournalsPlaysNewestFirstInTheColumnsOrder) {
    Folder f;
    f.Count("Alpha", "One", "First Album", Heard(kDayStart + 9 * 3600 + 60, 212000, 287000, "mpv"));
    PlayFacts recorded;
    recorded.source = PlaySource::Record;
    f.Count("Beta", "Two", "", recorded);
    f.Count("Gamma", "Three", "Third", Heard(kDayStart + 15 * 3600 + 36 * 60, 95000, std::nullopt, "Winamp"));

    const RecentPlays plays = ReadRecentPlays(f.folder, f.files);
    ASSERT_EQ(plays.rows.size(), 3u);
    EXPECT_EQ(plays.rows[0].cells, (Cells{"2026-12-14 15:36", "Gamma", "Three", "Third", "1:35", "Winamp"}));
    EXPECT_EQ(plays.rows[1].cells, (Cells{"2026-12-14", "Beta", "Two", "", "", "record"}));
    EXPECT_EQ(plays.rows[2].cells, (Cells{"2026-12-14 09:01", "Alpha", "One", "First Album", "3:32 of 4:47", "mpv"}));
    for (const RecentPlayRow& row : plays.rows) EXPECT_EQ(row.id.size(), 16u);
    // RemoveRecentPlay finds a play by its id alone, so two plays must not share one.
    EXPECT_NE(plays.rows[0].id, plays.rows[2].id);
    EXPECT_EQ(plays.note, "");
}

// Feeds RecentPlaysOf ready-made lists, without files, to pin which note wins.
TEST_F(RecentPlaysTest, TheLineAboveTheListTellsWhatIsNotListed) {
    JournalPlay play;
    play.id = "5f1c0e9a7b2d4c83";
    play.day = kDay;
    play.artist = "Alpha";
    play.title = "One";
    struct Case {
        const char* what;
        PlaysList list;
        size_t rows;
        const char* note;
    };
    // A journal that misses earlier plays says so whether or not it holds plays itself: with none,
    // that note takes precedence over "holds no plays yet". The note is empty only when there are
    // plays and none came before the journal.
    const Case cases[] = {
        {"no journal", PlaysList{}, 0,
         "No plays to list yet: the journal of plays (plays.jsonl) begins when the first play is counted."},
        {"a journal without plays", PlaysList{true, kDay, {}, false, {}}, 0, "The journal holds no plays yet."},
        {"plays counted before it began", PlaysList{true, kDay, {play}, true, {}}, 1,
         "The journal of plays began on 2026-12-14: plays counted before then cannot be listed or removed."},
        {"only plays counted before it began", PlaysList{true, kDay, {}, true, {}}, 0,
         "The journal of plays began on 2026-12-14: plays counted before then cannot be listed or removed."},
        {"every play in it", PlaysList{true, kDay, {play}, false, {}}, 1, ""},
    };
    for (const Case& c : cases) {
        const RecentPlays plays = RecentPlaysOf(c.list);
        EXPECT_EQ(plays.rows.size(), c.rows) << c.what;
        EXPECT_EQ(plays.note, c.note) << c.what;
    }
}

TEST_F(RecentPlaysTest, AFolderWithoutAJournalIsToldAndNothingIsWritten) {
    MemoryFileSystem files;
    const RecentPlays plays = ReadRecentPlays("/data", files);
    EXPECT_TRUE(plays.rows.empty());
    EXPECT_EQ(plays.note,
              "No plays to list yet: the journal of plays (plays.jsonl) begins when the first play is counted.");
    // Looking at the list must not create a journal, a table or any other file in the folder.
    EXPECT_TRUE(files.files.empty());
}

TEST_F(RecentPlaysTest, PlaysThatCannotBeReadAreToldInTheLine) {
    Folder f;
    f.Count("Alpha", "One", "", {});
    // Only the statistics file is spoilt; the journal is left as Count wrote it. Still no row may
    // be listed, because the plays are not shown when the table beside them cannot be read.
    f.files.files["/data/local.dat"] = "not a table";
    const RecentPlays plays = ReadRecentPlays(f.folder, f.files);
    EXPECT_TRUE(plays.rows.empty());
    // rfind with position 0 tests only the start of the text. The reason after the prefix is left
    // open, except that it must name the file.
    EXPECT_EQ(plays.note.rfind("The plays could not be read: ", 0), 0u) << plays.note;
    EXPECT_NE(plays.note.find("local.dat"), std::string::npos) << plays.note;
}

TEST_F(RecentPlaysTest, OnlyTheLatestPlaysAreListed) {
    Folder f;
    // Two plays more than the list shows, one minute apart, so that the two oldest have to drop
    // out.
    for (size_t i = 0; i < kRecentPlaysShown + 2; ++i) {
        f.Count("Alpha", "One", "", Heard(kDayStart + static_cast<int64_t>(i) * 60, 1000, 2000, "mpv"));
    }
    const RecentPlays plays = ReadRecentPlays(f.folder, f.files);
    ASSERT_EQ(plays.rows.size(), kRecentPlaysShown);
    EXPECT_EQ(plays.rows.front().cells[0], "2026-12-14 08:21");  // the 502nd play, 501 minutes in
    // Plays cut off by the limit are not mentioned: the note is about plays the journal lacks, not
    // about older ones it holds.
    EXPECT_EQ(plays.note, "");
}

// The question is built from the first three cells as they are displayed. The dash stands only
// between two names; when the artist or the title is empty, the other stands alone, without a
// stray dash.
TEST_F(RecentPlaysTest, TheQuestionNamesThePlay) {
    struct Case {
        Cells cells;
        const char* question;
    };
    const Case cases[] = {
        {{"2026-12-14 15:36", "Alpha", "One", "", "", ""},
         "Remove the play of Alpha \u2013 One at 2026-12-14 15:36?\n\n"
         "It is taken off the counts of its week, its month and all time."},
        {{"2026-12-14", "", "One", "", "", ""},
         "Remove the play of One at 2026-12-14?\n\nIt is taken off the counts of its week, its month and all time."},
        {{"2026-12-14", "Alpha", "", "", "", ""},
         "Remove the play of Alpha at 2026-12-14?\n\nIt is taken off the counts of its week, its month and all time."},
    };
    for (const Case& c : cases) EXPECT_EQ(RemovePlayQuestion(RecentPlayRow{"5f1c0e9a7b2d4c83", c.cells}), c.question);
}

// The rows are newest first, so index 0 is Beta, 1 is Alpha's second play and 2 is Alpha's first.
// Removing the middle one must leave its neighbours under their old ids and bring the total from 3
// to 2, in memory as well as in the files read again.
TEST_F(RecentPlaysTest, RemovingAPlayTakesItOffTheCountsAndTheList) {
    Folder f;
    f.Count("Alpha", "One", "", Heard(kDayStart + 60, 1000, 2000, "mpv"));
    f.Count("Alpha", "One", "", Heard(kDayStart + 120, 1000, 2000, "mpv"));
    f.Count("Beta", "Two", "", Heard(kDayStart + 180, 1000, 2000, "mpv"));
    const RecentPlays before = ReadRecentPlays(f.folder, f.files);
    ASSERT_EQ(before.rows.size(), 3u);
    const std::string id = before.rows[1].id;  // Alpha's second play

    const RemovedPlay removed = RemoveRecentPlay(f.state, id, kDay, f.files);
    EXPECT_TRUE(removed.countsChanged);
    EXPECT_EQ(removed.failure, std::nullopt);
    EXPECT_EQ(f.TotalPlays(), 2);
    const RecentPlays after = ReadRecentPlays(f.folder, f.files);
    ASSERT_EQ(after.rows.size(), 2u);
    EXPECT_EQ(after.rows[0].id, before.rows[0].id);
    EXPECT_EQ(after.rows[1].id, before.rows[2].id);

    // The same play again (a second window, a list not read again): told, nothing changes.
    const RemovedPlay again = RemoveRecentPlay(f.state, id, kDay, f.files);
    EXPECT_FALSE(again.countsChanged);
    EXPECT_EQ(again.failure, "This play was removed already.");
    EXPECT_EQ(f.TotalPlays(), 2);
    // An id the journal never held gets a different answer from one removed earlier. A removed
    // play therefore has to stay recognisable by its id after it has left the list.
    const RemovedPlay unknown = RemoveRecentPlay(f.state, "0123456789abcdef", kDay, f.files);
    EXPECT_FALSE(unknown.countsChanged);
    EXPECT_EQ(unknown.failure, "This play is not in the journal of plays (plays.jsonl).");
}

// The id is read before the statistics file is locked, so the removal is the only step that meets
// the lock. The total must stay 1: the count in memory may not drop when the save fails.
TEST_F(RecentPlaysTest, ARemovalThatCannotBeWrittenIsToldAndChangesNothing) {
    Folder f;
    f.Count("Alpha", "One", "", Heard(kDayStart + 60, 1000, 2000, "mpv"));
    // The id is copied out before the temporary list is destroyed, and at() throws on an empty
    // list instead of reading past its end.
    const std::string id = ReadRecentPlays(f.folder, f.files).rows.at(0).id;
    f.files.lockedByOthers[f.state.data.statistics] = true;
    const RemovedPlay removed = RemoveRecentPlay(f.state, id, kDay, f.files);
    EXPECT_FALSE(removed.countsChanged);
    ASSERT_TRUE(removed.failure);
    EXPECT_EQ(removed.failure->rfind("The play could not be removed: ", 0), 0u) << *removed.failure;
    EXPECT_EQ(f.TotalPlays(), 1);
}

// RowToKeepCurrent looks for the old id first and falls back on the old index, held to the last
// row. With b once at 1, the rows n, a, b, c give 2; if b is gone from a, c the index 1 now means
// c. If c was removed from index 2 and two rows are left, the answer is 1. Without rows it is 0,
// which is then no valid row, so callers must check for an empty list.
TEST(RecentPlaysRows, ThePlayCurrentBeforeStaysCurrent) {
    auto rows = [](std::initializer_list<const char*> ids) {
        std::vector<RecentPlayRow> out;
        for (const char* id : ids) out.push_back(RecentPlayRow{id, {}});
        return out;
    };
    struct Case {
        const char* what;
        std::vector<RecentPlayRow> rows;
        const char* id;
        size_t index;
        size_t kept;
    };
    const Case cases[] = {
        {"a new play above it", rows({"n", "a", "b", "c"}), "b", 1, 2},
        {"it was removed: the next play takes its place", rows({"a", "c"}), "b", 1, 1},
        {"the last was removed: the new last", rows({"a", "b"}), "c", 2, 1},
        {"none was current", rows({"a", "b"}), "", 0, 0},
        {"no plays left", rows({}), "a", 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(RowToKeepCurrent(c.rows, c.id, c.index), c.kept) << c.what;
}

TEST(RecentPlaysMenus, BothMenusOfferTheRecentPlaysOnce) {
    // The braced list compiles only while both menus have exactly the same type.
    for (const auto* menu : {&kWindowMenu, &kTrayMenu}) {
        size_t found = 0;
        for (const MenuEntry& e : *menu) {
            if (e.command != MenuCommand::RecentPlays) continue;
            ++found;
            EXPECT_EQ(std::string(e.caption), "Recent plays\u2026");
        }
        EXPECT_EQ(found, 1u);
    }
}

// Each modifier is tried alone with Delete, and each must stop the removal, so that a key
// combination never starts it by accident.
TEST(RecentPlaysKeys, DeleteAloneRemovesThePlay) {
    struct Case {
        KeyPress press;
        bool removes;
    };
    const Case cases[] = {
        {{Key::Delete}, true},
        {{Key::Delete, true}, false},
        {{Key::Delete, false, true}, false},
        {{Key::Delete, false, false, true}, false},
        {{Key::Enter}, false},
        {{Key::Other}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlayCommandOfKey(c.press).has_value(), c.removes)
            << static_cast<int>(c.press.key) << c.press.shift << c.press.ctrl << c.press.alt;
    }
}

// Of the six ways to ask, only the two that point at a play open this menu. MenuFor in the chart
// window differs: there, list space and a key without a current row bring up the window's menu.
TEST(RecentPlaysKeys, TheListsMenuOpensOnARowOnly) {
    struct Case {
        MenuAsked asked;
        bool opens;
    };
    const Case cases[] = {
        {MenuAsked::RightClickOnRow, true},       {MenuAsked::KeyOnCurrentRow, true},
        {MenuAsked::RightClickOnListSpace, false}, {MenuAsked::KeyWithoutCurrentRow, false},
        {MenuAsked::RightClickOnHeader, false},   {MenuAsked::RightClickOnFrame, false},
    };
    for (const Case& c : cases) EXPECT_EQ(PlayMenuOpens(c.asked), c.opens) << static_cast<int>(c.asked);
}

}  // namespace
}  // namespace spintallies
