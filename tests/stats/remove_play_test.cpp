// Taking back one play (RemovePlayAndSave): one fewer in the week and month it
// was counted in and in its song's total, the previous week's and month's
// places following the new counts, the removal in the journal; and what is
// refused, with memory and disk left as they were.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string_view>
#include <type_traits>
#include <variant>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/name_storage.h"
#include "stats/journal_agreement.h"
#include "stats/journal_file.h"
#include "stats/journal_write.h"
#include "stats/memory_files.h"
#include "stats/packed_count.h"
#include "stats/periods.h"
#include "stats/record_play.h"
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

// Counting began on Thursday 1 October 2026 (week 1, month 1); today is
// Monday 14 December: week 12, month 3. Last week (11) began on 6 December,
// last month (2) is November.
const SerialDay kStart = Day("2026-10-01");
const SerialDay kToday = Day("2026-12-14");
const std::string kStatistics = "music/local.dat";
const std::string kJournal = "music/plays.jsonl";

// Songs, as a player names them (UTF-8).
struct Song {
    const char* artist;
    const char* title;
};
const Song kOne{"Artist", "One"};
const Song kTwo{"Band", "Two"};
const Song kThree{"Crew", "Three"};
const Song kSolo{"Duo", "Solo"};
// A reference look-alike and a ÿ (stored as Ÿ) beside Cyrillic.
const Song kEscaped{"Кино &#65;", "ÿ Группа крови"};
const Song kEarly{"Early", "Bird"};

NowPlaying Stored(const Song& song) { return NowPlaying{NameFromUtf8(song.artist), NameFromUtf8(song.title), ""}; }

class RemovePlay : public ::testing::Test {
protected:
    MemoryFileSystem files;
    StatisticsStore tray;

    void SetUp() override { OpenStatistics(tray, kStatistics, kStart, files); }

    void Count(const Song& song, const char* day, int times = 1) {
        for (int i = 0; i < times; ++i) CountAndSave(tray, Stored(song), Day(day), files, 0ms);
    }

    // Plays in every period the cases need; the last count brings the
    // periods to today.
    void CountTheSeason() {
        Count(kOne, "2026-10-05");
        Count(kTwo, "2026-11-20", 2);
        Count(kThree, "2026-11-21");
        Count(kTwo, "2026-12-07");
        Count(kThree, "2026-12-08", 2);
        Count(kSolo, "2026-12-10");
        Count(kEarly, "2026-09-20");  // the clock set back before the start day
        Count(kEscaped, "2026-12-14");
        Count(kOne, "2026-12-14");
    }

    JournalContents Journal() { return ReadJournal(files.files.at(kJournal), StampStatisticsOnDisk(kStatistics, files)); }

    // The id of the last play of `song` counted on `day` that counts.
    std::string IdOf(const Song& song, const char* day) {
        std::string id;
        for (const JournalPlay& play : Journal().plays) {
            if (play.artist == NameToUtf8(RecordableText(NameFromUtf8(song.artist))) &&
                play.title == NameToUtf8(RecordableText(NameFromUtf8(song.title))) && play.day == Day(day)) {
                id = play.id;
            }
        }
        EXPECT_FALSE(id.empty()) << song.artist << " on " << day;
        return id;
    }

    SongTable OnDisk() { return ParseStatistics(files.files.at(kStatistics)); }

    const SongRow& RowOf(const SongTable& table, const Song& song) {
        const NowPlaying stored = Stored(song);
        const int32_t row = FindSongRow(table, RecordableText(stored.Artist), RecordableText(stored.Title), "");
        EXPECT_GE(row, 0) << song.artist;
        return table.rows.at(static_cast<size_t>(std::max(row, 0)));
    }
};

struct RemovalCase {
    const char* name;
    Song song;
    const char* day;
    int32_t week, month;  // the slots it was counted in
};

class RemovePlayOf : public RemovePlay, public ::testing::WithParamInterface<RemovalCase> {};

// One fewer in the play's week, month and total, nothing else changed but the
// places; the journal counts it no more and still agrees with local.dat.
TEST_P(RemovePlayOf, TakesOneFromItsWeekMonthAndTotal) {
    const RemovalCase& c = GetParam();
    CountTheSeason();
    const SongTable before = OnDisk();
    const std::string id = IdOf(c.song, c.day);
    const size_t playsBefore = Journal().plays.size();

    const PlayRemoval removal = RemovePlayAndSave(tray, id, kToday, files, 0ms);

    EXPECT_EQ(removal.result, RemovalResult::Removed);
    EXPECT_EQ(removal.play.id, id);
    EXPECT_EQ(removal.play.artist, NameToUtf8(RecordableText(NameFromUtf8(c.song.artist))));
    const SongTable after = OnDisk();
    ASSERT_EQ(after.rows.size(), before.rows.size());  // the row stays, even with 0 plays
    const SongRow& was = RowOf(before, c.song);
    const SongRow& now = RowOf(after, c.song);
    EXPECT_EQ(PeriodCount(now.WeekHistory, c.week), PeriodCount(was.WeekHistory, c.week) - 1);
    EXPECT_EQ(PeriodCount(now.MonthHistory, c.month), PeriodCount(was.MonthHistory, c.month) - 1);
    EXPECT_EQ(now.TotalPlays, was.TotalPlays - 1);
    EXPECT_EQ(TotalPlaysOf(after), TotalPlaysOf(before) - 1);
    for (size_t r = 0; r < after.rows.size(); ++r) {
        if (&before.rows[r] == &was) continue;
        EXPECT_EQ(after.rows[r].WeekHistory, before.rows[r].WeekHistory) << "row " << r;
        EXPECT_EQ(after.rows[r].MonthHistory, before.rows[r].MonthHistory) << "row " << r;
        EXPECT_EQ(after.rows[r].TotalPlays, before.rows[r].TotalPlays) << "row " << r;
    }
    // The places shown (kept in memory only) are those of the counts as they
    // are now.
    SongTable ranked = after;
    Periods periods;
    UpdatePeriods(ranked, periods, kToday);
    for (size_t r = 0; r < after.rows.size(); ++r) {
        EXPECT_EQ(tray.table.rows[r].LastWeekPosition, ranked.rows[r].LastWeekPosition) << "row " << r;
        EXPECT_EQ(tray.table.rows[r].LastMonthPosition, ranked.rows[r].LastMonthPosition) << "row " << r;
    }
    // Memory is the file.
    EXPECT_EQ(FormatStatistics(tray.table), files.files.at(kStatistics));
    EXPECT_FALSE(HasUnsavedPlays(tray));
    const JournalContents journal = Journal();
    EXPECT_EQ(journal.plays.size(), playsBefore - 1);
    for (const JournalPlay& play : journal.plays) EXPECT_NE(play.id, id);
    ASSERT_EQ(journal.removed.size(), 1u);
    EXPECT_EQ(journal.removed[0].id, id);
    EXPECT_TRUE(journal.lastLanded);
    testing::ExpectJournalAgrees(DataFilesIn("music"), files);
}

INSTANTIATE_TEST_SUITE_P(
    Plays, RemovePlayOf,
    ::testing::Values(RemovalCase{"ThisWeek", kOne, "2026-12-14", 12, 3},
                      RemovalCase{"LastWeek", kThree, "2026-12-08", 11, 3},
                      RemovalCase{"LastMonth", kTwo, "2026-11-20", 8, 2},
                      RemovalCase{"AnOlderMonth", kOne, "2026-10-05", 2, 1},
                      RemovalCase{"TheOnlyPlayOfASong", kSolo, "2026-12-10", 11, 3},
                      RemovalCase{"NamesTheStoredFormEscapes", kEscaped, "2026-12-14", 12, 3},
                      RemovalCase{"CountedWithTheClockBeforeTheStart", kEarly, "2026-09-20", 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The places the tray shows (kept in memory, not in local.dat): last week
// Crew had two plays to Band's one; with one taken back they tie, and the tie
// goes to the row counted first.
TEST_F(RemovePlay, LastWeeksPlacesFollowTheNewCounts) {
    CountTheSeason();
    EXPECT_EQ(RowOf(tray.table, kThree).LastWeekPosition, 1);
    EXPECT_EQ(RowOf(tray.table, kTwo).LastWeekPosition, 2);
    RemovePlayAndSave(tray, IdOf(kThree, "2026-12-08"), kToday, files, 0ms);
    EXPECT_EQ(RowOf(tray.table, kTwo).LastWeekPosition, 1);
    EXPECT_EQ(RowOf(tray.table, kThree).LastWeekPosition, 2);
    // Last month Band led with two; with one taken back Band and Crew tie at one.
    EXPECT_EQ(RowOf(tray.table, kTwo).LastMonthPosition, 1);
    RemovePlayAndSave(tray, IdOf(kTwo, "2026-11-20"), kToday, files, 0ms);
    EXPECT_EQ(RowOf(tray.table, kTwo).LastMonthPosition, 1);  // counted first
    EXPECT_EQ(RowOf(tray.table, kThree).LastMonthPosition, 2);
    RemovePlayAndSave(tray, IdOf(kTwo, "2026-11-20"), kToday, files, 0ms);
    EXPECT_EQ(RowOf(tray.table, kThree).LastMonthPosition, 1);
    EXPECT_EQ(RowOf(tray.table, kTwo).LastMonthPosition, 0);  // no play left there
}

// What writes nothing: an id no play has, a play whose save never reached
// local.dat, a play taken back before.
TEST_F(RemovePlay, AnIdThatCountsNoPlayWritesNothing) {
    CountTheSeason();
    const std::string oldStatistics = files.files.at(kStatistics);
    // A save whose local.dat was never written: the journal holds its play,
    // which does not count.
    Count(kSolo, "2026-12-14");
    const std::string lost = IdOf(kSolo, "2026-12-14");
    files.files[kStatistics] = oldStatistics;
    const std::string taken = IdOf(kOne, "2026-12-14");
    StatisticsStore cli;
    OpenStatistics(cli, kStatistics, kToday, files);
    EXPECT_EQ(RemovePlayAndSave(cli, taken, kToday, files, 0ms).result, RemovalResult::Removed);

    struct Case {
        std::string id;
        RemovalResult result;
    };
    for (const Case& c : {Case{"0123456789abcdef", RemovalResult::NoSuchPlay}, Case{lost, RemovalResult::NoSuchPlay},
                          Case{taken, RemovalResult::AlreadyRemoved}}) {
        SCOPED_TRACE(c.id);
        const auto before = files.files;
        const int appends = files.appends;
        const PlayRemoval removal = RemovePlayAndSave(cli, c.id, kToday, files, 0ms);
        EXPECT_EQ(removal.result, c.result);
        if (c.result == RemovalResult::AlreadyRemoved) {
            EXPECT_EQ(removal.play.id, taken);
            EXPECT_EQ(removal.play.title, "One");
        }
        EXPECT_EQ(files.files, before);
        EXPECT_EQ(files.appends, appends);
    }
    testing::ExpectJournalAgrees(DataFilesIn("music"), files);
}

// A removal whose save never reached local.dat (the writer died between the
// two writes) took nothing back: the play still counts and is taken back by
// the next removal, once.
TEST_F(RemovePlay, ARemovalThatDidNotLandIsMadeAgain) {
    CountTheSeason();
    const std::string id = IdOf(kOne, "2026-12-14");
    const std::string before = files.files.at(kStatistics);
    StatisticsStore killed = tray;
    RemovePlayAndSave(killed, id, kToday, files, 0ms);
    files.files[kStatistics] = before;  // as if local.dat was never replaced
    EXPECT_EQ(IdOf(kOne, "2026-12-14"), id);

    StatisticsStore command;
    OpenStatistics(command, kStatistics, kToday, files);
    EXPECT_EQ(RemovePlayAndSave(command, id, kToday, files, 0ms).result, RemovalResult::Removed);
    EXPECT_EQ(RowOf(OnDisk(), kOne).TotalPlays, 1);
    EXPECT_EQ(RemovePlayAndSave(command, id, kToday, files, 0ms).result, RemovalResult::AlreadyRemoved);
    EXPECT_EQ(Journal().removed.size(), 1u);
    testing::ExpectJournalAgrees(DataFilesIn("music"), files);
}

// Plays counted in memory that could not be written go out in the removal's
// save, the removal after them.
TEST_F(RemovePlay, UnsavedPlaysGoOutInTheSameSave) {
    CountTheSeason();
    files.failWrites = true;
    EXPECT_THROW(Count(kSolo, "2026-12-14"), SpinTalliesError);
    EXPECT_THROW(Count(kSolo, "2026-12-14"), SpinTalliesError);
    files.failWrites = false;
    ASSERT_TRUE(HasUnsavedPlays(tray));
    const std::string id = IdOf(kOne, "2026-12-14");

    EXPECT_EQ(RemovePlayAndSave(tray, id, kToday, files, 0ms).result, RemovalResult::Removed);

    EXPECT_FALSE(HasUnsavedPlays(tray));
    EXPECT_EQ(RowOf(OnDisk(), kSolo).TotalPlays, 3);
    EXPECT_EQ(RowOf(OnDisk(), kOne).TotalPlays, 1);
    // The last save: the two plays, then the removal.
    const JournalContents contents = Journal();
    ASSERT_TRUE(contents.last);
    std::vector<JournalLine> lastSave;
    const std::string& journal = files.files.at(kJournal);
    std::string problem;
    for (size_t start = 0, end; (end = journal.find('\n', start)) != std::string::npos; start = end + 1) {
        auto line = ParseJournalLine(std::string_view(journal).substr(start, end - start), problem);
        ASSERT_TRUE(line) << problem;
        const bool ofLast = std::visit(
            [&](const auto& l) {
                if constexpr (std::is_same_v<std::decay_t<decltype(l)>, JournalSave>) {
                    return l.number == contents.last->number;
                } else {
                    return l.save == contents.last->number;
                }
            },
            *line);
        if (ofLast) lastSave.push_back(*line);
    }
    ASSERT_EQ(lastSave.size(), 4u);
    EXPECT_EQ(std::get<JournalPlay>(lastSave[1]).title, "Solo");
    EXPECT_EQ(std::get<JournalPlay>(lastSave[2]).title, "Solo");
    EXPECT_EQ(std::get<JournalRemoval>(lastSave[3]).id, id);
    EXPECT_EQ(contents.plays.size(), 12u);  // 11 counted, 2 unsaved, 1 taken back
    testing::ExpectJournalAgrees(DataFilesIn("music"), files);
}

// A write refused, the lock held by another writer, or local.dat that does
// not hold the play: the error, and memory and disk as they were (the unsaved
// plays still waiting).
TEST_F(RemovePlay, AFailureChangesNothing) {
    CountTheSeason();
    files.failWrites = true;
    EXPECT_THROW(Count(kSolo, "2026-12-14"), SpinTalliesError);
    files.failWrites = false;
    const std::string id = IdOf(kOne, "2026-12-14");

    struct Case {
        const char* name;
        ErrorKind kind;
        std::function<void()> arrange;
    };
    // local.dat edited by hand: the play's week holds no play.
    const auto zeroWeek = [this] {
        SongTable edited = OnDisk();
        const NowPlaying one = Stored(kOne);
        SongRow& row = edited.rows.at(static_cast<size_t>(FindSongRow(edited, one.Artist, one.Title, "")));
        row.WeekHistory = TakePlayFromPeriod(std::string(row.WeekHistory.View()), 12);
        files.files[kStatistics] = FormatStatistics(edited);
    };
    const auto noRow = [this] {
        SongTable edited = OnDisk();
        const NowPlaying one = Stored(kOne);
        edited.rows.at(static_cast<size_t>(FindSongRow(edited, one.Artist, one.Title, ""))).Artist = "Someone else";
        files.files[kStatistics] = FormatStatistics(edited);
    };
    const std::vector<Case> cases = {
        {"refused write", ErrorKind::Io, [this] { files.failWrites = true; }},
        {"lock held", ErrorKind::Busy, [this] { files.lockedByOthers[kStatistics] = true; }},
        {"a count already 0", ErrorKind::Format, zeroWeek},
        {"no row of the song", ErrorKind::Format, noRow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto saved = files.files;
        c.arrange();
        StatisticsStore writer = tray;  // it reads local.dat changed since: memory too stays as it was
        const std::string memory = FormatStatistics(writer.table);
        const auto onDisk = files.files;
        try {
            RemovePlayAndSave(writer, id, kToday, files, 0ms);
            ADD_FAILURE() << "no error";
        } catch (const SpinTalliesError& e) {
            EXPECT_EQ(e.kind, c.kind) << e.what();
            if (c.kind == ErrorKind::Format) {
                EXPECT_EQ(e.file, "local.dat");
            }
        }
        EXPECT_EQ(files.files, onDisk);
        EXPECT_EQ(FormatStatistics(writer.table), memory);
        EXPECT_EQ(writer.disk.unsaved.size(), 1u);
        EXPECT_EQ(writer.disk.stamp.content, tray.disk.stamp.content);
        files.files = saved;
        files.failWrites = false;
        files.lockedByOthers.clear();
    }
    // Once the trouble has passed, the removal goes through.
    EXPECT_EQ(RemovePlayAndSave(tray, id, kToday, files, 0ms).result, RemovalResult::Removed);
    testing::ExpectJournalAgrees(DataFilesIn("music"), files);
}

// The save names the program that wrote it.
TEST_F(RemovePlay, TheSaveNamesTheProgram) {
    CountTheSeason();
    RemovePlayAndSave(tray, IdOf(kOne, "2026-12-14"), kToday, files, 0ms, "spintallies-cli");
    ASSERT_TRUE(Journal().last);
    EXPECT_EQ(Journal().last->by, JournalWriter("spintallies-cli"));
}

}  // namespace
}  // namespace spintallies

namespace spintallies {
namespace {

// After an edit of the history, a renamed play is found on its renamed row
// of local.dat and an excluded one is no play at all.
TEST_F(RemovePlay, FindsThePlaysAsTheEditsLeaveThem) {
    CountTheSeason();
    const std::string renamed = IdOf(kTwo, "2026-12-07");
    const std::string excluded = IdOf(kThree, "2026-12-08");
    // The history's writer: local.dat with Band renamed and Crew left out,
    // and the edits in the journal.
    SongTable table = OnDisk();
    for (SongRow& row : table.rows) {
        if (row.Artist == "Band") row.Artist = "Group";
    }
    std::erase_if(table.rows, [](const SongRow& row) { return row.Artist == "Crew"; });
    StatisticsWrite write;
    write.bytes = FormatStatistics(table);
    write.plays = TotalPlaysOf(table);
    write.day = kToday;
    write.lines = {JournalEdit{0, R"(artist "band" = "Group")"}, JournalEdit{0, R"(exclude artist "CREW")"}};
    write.by = "test";
    WriteStatistics(write, kStatistics, files);
    testing::ExpectJournalAgrees(DataFilesIn("music"), files);

    StatisticsStore cli;
    OpenStatistics(cli, kStatistics, kToday, files);
    const int64_t weekBefore = PeriodCount(RowOf(OnDisk(), Song{"Group", "Two"}).WeekHistory, 11);
    const PlayRemoval removal = RemovePlayAndSave(cli, renamed, kToday, files, 0ms);
    EXPECT_EQ(removal.result, RemovalResult::Removed);
    EXPECT_EQ(removal.play.artist, "Group");
    EXPECT_EQ(PeriodCount(RowOf(OnDisk(), Song{"Group", "Two"}).WeekHistory, 11), weekBefore - 1);
    EXPECT_EQ(RemovePlayAndSave(cli, excluded, kToday, files, 0ms).result, RemovalResult::NoSuchPlay);
    testing::ExpectJournalAgrees(DataFilesIn("music"), files);
}

}  // namespace
}  // namespace spintallies
