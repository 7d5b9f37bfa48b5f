// The writing side of the play journal: the save appended before local.dat,
// its numbering, a line cut short, and a play's id kept across a failed save.
#include "stats/journal_write.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "core/errors.h"
#include "stats/journal_file.h"
#include "stats/memory_files.h"
#include "stats/pending_import.h"
#include "stats/statistics_file.h"
#include "stats/statistics_store.h"

namespace spintallies {
namespace {

using namespace std::chrono_literals;
using testing::MemoryFileSystem;

constexpr SerialDay kToday = 46004;  // Sunday 13 December 2026
const std::string kJournal = "music/plays.jsonl";
const std::string kStatistics = "music/local.dat";

// The lines of a journal that read back (damaged ones left out); the journal
// must end with a line feed.
std::vector<JournalLine> LinesOf(const std::string& bytes) {
    std::vector<JournalLine> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        const size_t feed = bytes.find('\n', start);
        EXPECT_NE(feed, std::string::npos) << "the journal ends inside a line";
        if (feed == std::string::npos) break;
        std::string problem;
        const std::optional<JournalLine> line = ParseJournalLine(bytes.substr(start, feed - start), problem);
        if (line) lines.push_back(*line);
        start = feed + 1;
    }
    return lines;
}

JournalPlay Play(const std::string& id, const std::string& title) {
    JournalPlay play;
    play.id = id;
    play.day = kToday;
    play.artist = "Band";
    play.title = title;
    play.listenedAt = 1765627200;
    return play;
}

JournalSave Save(const std::string& by) {
    JournalSave save;
    save.day = kToday;
    save.before = StampNoStatistics();
    save.after = StampStatistics("x", 1);
    save.by = by;
    return save;
}

std::string LineText(const JournalLine& line) { return FormatJournalLine(line, "1.0.0") + "\n"; }

// What stands in the journal before the append, and the number the next save takes.
struct NumberCase {
    std::string name;
    std::string journal;  // empty: no file
    int64_t number;
};

std::ostream& operator<<(std::ostream& os, const NumberCase& c) { return os << c.name; }

std::string ThreeSaves() {
    JournalSave s = Save("a");
    std::string text;
    for (int64_t n = 1; n <= 3; ++n) {
        s.number = n;
        text += LineText(s);
    }
    return text;
}

std::string SaveWithPlay(int64_t number) {
    JournalSave s = Save("a");
    s.number = number;
    JournalPlay p = Play("00000000000000aa", "Song");
    p.save = number;
    return LineText(s) + LineText(p);
}

class AppendSaveNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(AppendSaveNumbers, TheNextSaveFollowsTheLastOne) {
    const NumberCase& c = GetParam();
    MemoryFileSystem files;
    if (!c.journal.empty()) files.files[kJournal] = c.journal;
    AppendSave(kJournal, Save("test"), {Play("0123456789abcdef", "Song")}, files);
    const std::vector<JournalLine> lines = LinesOf(files.files.at(kJournal));
    ASSERT_GE(lines.size(), 2u);
    const JournalSave* save = std::get_if<JournalSave>(&lines[lines.size() - 2]);
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->number, c.number);
    EXPECT_EQ(save->by, "test");
    const JournalPlay* play = std::get_if<JournalPlay>(&lines.back());
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->save, c.number);
    EXPECT_EQ(play->id, "0123456789abcdef");
    EXPECT_EQ(files.appends, 1);  // the save and its lines in one write
}

INSTANTIATE_TEST_SUITE_P(
    Journal, AppendSaveNumbers,
    ::testing::Values(NumberCase{"NoJournal", "", 1}, NumberCase{"ThreeSaves", ThreeSaves(), 4},
                      NumberCase{"LastLineAPlay", SaveWithPlay(17), 18},
                      NumberCase{"LastLineCutShort", SaveWithPlay(17) + "{\"spintallies\":{\"save\":18,\"da", 18},
                      NumberCase{"AFewLinesPastFourKilobytes",
                                 SaveWithPlay(5) + std::string(5000, 'x') + "\n" + SaveWithPlay(9) +
                                     "not a line\n",
                                 10},
                      NumberCase{"LongLinesBeforeTheEnd", SaveWithPlay(7) + std::string(20000, 'y') + "\n", 8},
                      NumberCase{"OnlyACutLine", "{\"spintal", 1}),
    [](const auto& info) { return info.param.name; });

TEST(Journal, ALineCutShortIsCutOffBeforeTheAppend) {
    MemoryFileSystem files;
    const std::string whole = SaveWithPlay(3);
    files.files[kJournal] = whole + "{\"listened_at\":17656";
    AppendSave(kJournal, Save("test"), {}, files);
    const std::string& now = files.files.at(kJournal);
    ASSERT_EQ(now.compare(0, whole.size(), whole), 0);
    const std::vector<JournalLine> lines = LinesOf(now);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(std::get<JournalSave>(lines[2]).number, 4);
}

// A write cut short (a full disk) leaves the journal as it was where it can.
TEST(Journal, AnAppendCutShortIsTakenBack) {
    MemoryFileSystem files;
    const std::string whole = SaveWithPlay(3);
    files.files[kJournal] = whole;
    files.tornAppend = 30;
    EXPECT_THROW(AppendSave(kJournal, Save("test"), {Play("0123456789abcdef", "Song")}, files), SpinTalliesError);
    EXPECT_EQ(files.files.at(kJournal), whole);
}

// A save of many plays (an import's) goes in pieces of whole lines. A fault
// in a later piece takes back what went in where it can; a crash between two
// pieces (nothing taken back) leaves whole lines of a save that never landed:
// none of its plays count, and the next save follows it.
struct PieceFiles : MemoryFileSystem {
    int failAppend = 0;   // the append (from 1) that fails; 0: none
    bool crash = false;   // the fault is a crash: nothing is cut back
    int calls = 0;
    void Append(const std::string& path, std::string_view bytes) override {
        if (++calls == failAppend) throw SpinTalliesError(ErrorKind::Io, FileNameOf(path), "cannot be written");
        MemoryFileSystem::Append(path, bytes);
    }
    void CutTo(const std::string& path, uint64_t size) override {
        if (crash) throw SpinTalliesError(ErrorKind::Io, FileNameOf(path), "cannot be cut");
        MemoryFileSystem::CutTo(path, size);
    }
};

std::vector<JournalLine> ManyPlays(size_t count, const std::string& title) {
    std::vector<JournalLine> plays;
    for (size_t i = 0; i < count; ++i) {
        char id[17];
        std::snprintf(id, sizeof id, "%016zx", i + 1);
        plays.push_back(Play(id, title + " " + std::to_string(i)));
    }
    return plays;
}

TEST(Journal, ASaveOfManyPlaysGoesInPiecesAndAFaultBetweenThemCountsNone) {
    const std::vector<JournalLine> plays = ManyPlays(40000, std::string(150, 't'));  // over 4 MB of lines
    {
        PieceFiles files;
        AppendSave(kJournal, Save("import"), plays, files);
        EXPECT_GT(files.calls, 1);
        const std::vector<JournalLine> lines = LinesOf(files.files.at(kJournal));
        ASSERT_EQ(lines.size(), plays.size() + 1);
        EXPECT_EQ(std::get<JournalPlay>(lines.back()).id, std::get<JournalPlay>(plays.back()).id);
    }
    {
        PieceFiles files;
        const std::string whole = SaveWithPlay(3);
        files.files[kJournal] = whole;
        files.failAppend = 2;
        EXPECT_THROW(AppendSave(kJournal, Save("import"), plays, files), SpinTalliesError);
        EXPECT_EQ(files.files.at(kJournal), whole);
    }
    {
        PieceFiles files;
        files.failAppend = 2;
        files.crash = true;
        EXPECT_THROW(AppendSave(kJournal, Save("import"), plays, files), SpinTalliesError);
        const std::string cut = files.files.at(kJournal);
        ASSERT_FALSE(cut.empty());
        EXPECT_EQ(cut.back(), '\n');  // whole lines only
        // local.dat was never written: the save did not land.
        EXPECT_TRUE(ReadJournal(cut, StampNoStatistics()).plays.empty());
        // The next writer's save follows it, and only its play counts.
        files.crash = false;
        JournalSave next = Save("tray");
        AppendSave(kJournal, next, {Play("00000000000000ff", "Song")}, files);
        const JournalContents read = ReadJournal(files.files.at(kJournal), next.after);
        ASSERT_EQ(read.plays.size(), 1u);
        EXPECT_EQ(read.plays[0].id, "00000000000000ff");
        EXPECT_EQ(read.lastSave, 2);
    }
}

TEST(Journal, NamesGoInAsUtf8AsCounted) {
    // Stored form: "Mötley" in Windows-1252, Кино as references, and the
    // separator byte 255, which is counted as 159 (Ÿ).
    const NowPlaying song{"M\xF6tley", "&#1050;&#1080;&#1085;&#1086;", "\xFF"};
    PlayFacts facts;
    facts.player = "mpv";
    const JournalPlay play = JournalPlayOf(song, kToday, "0123456789abcdef", facts);
    EXPECT_EQ(play.artist, "M\xC3\xB6tley");
    EXPECT_EQ(play.title, "\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE");
    EXPECT_EQ(play.album, "\xC5\xB8");
    EXPECT_EQ(play.player, "mpv");
    EXPECT_EQ(play.day, kToday);
}

// The order of a writer's steps, and one step made to fail.
struct StepFiles : MemoryFileSystem {
    std::vector<std::string> steps;
    std::string failing;  // "append" or "write local.dat": that step fails
    void Append(const std::string& path, std::string_view bytes) override {
        if (failing == "append") throw SpinTalliesError(ErrorKind::Io, FileNameOf(path), "cannot be written");
        steps.push_back("append " + FileNameOf(path));
        MemoryFileSystem::Append(path, bytes);
    }
    void ReplaceWhole(const std::string& path, const std::string& bytes) override {
        if (failing == "write " + FileNameOf(path)) {
            throw SpinTalliesError(ErrorKind::Io, FileNameOf(path), "cannot be written");
        }
        steps.push_back("write " + FileNameOf(path));
        MemoryFileSystem::ReplaceWhole(path, bytes);
    }
};

TEST(Journal, TheSaveGoesInBeforeLocalDatAfterTheImportsVerdict) {
    StepFiles files;
    StatisticsStore store;
    OpenStatistics(store, kStatistics, kToday, files);
    CountAndSave(store, NowPlaying{"Band", "Song", ""}, kToday, files, 0ms);
    PendingImport mark;
    mark.before = StampStatistics("other", 0);
    mark.after = StampStatistics("another", 0);
    files.files["music/imported.pending"] = FormatPendingImport(mark);
    files.steps.clear();
    CountAndSave(store, NowPlaying{"Band", "Song", ""}, kToday, files, 0ms);
    const std::vector<std::string> expected = {"write imported.pending", "append plays.jsonl", "write local.dat"};
    EXPECT_EQ(files.steps, expected);
}

TEST(Journal, WhenTheJournalCannotTakeTheSaveLocalDatIsNotWritten) {
    StepFiles files;
    StatisticsStore store;
    OpenStatistics(store, kStatistics, kToday, files);
    CountAndSave(store, NowPlaying{"Band", "Song", ""}, kToday, files, 0ms);
    const auto before = files.files;
    files.failing = "append";
    EXPECT_THROW(CountAndSave(store, NowPlaying{"Band", "Other", ""}, kToday, files, 0ms), SpinTalliesError);
    EXPECT_EQ(files.files, before);
    EXPECT_TRUE(HasUnsavedPlays(store));
    EXPECT_EQ(TotalPlaysOf(store.table), 2);

    files.failing.clear();
    EXPECT_TRUE(SaveUnsaved(store, kToday, files, 0ms));
    const JournalContents journal =
        ReadJournal(files.files.at(kJournal), StampStatisticsOnDisk(kStatistics, files));
    ASSERT_EQ(journal.plays.size(), 2u);
    EXPECT_EQ(journal.plays[1].title, "Other");
    EXPECT_EQ(TotalPlaysOf(ParseStatistics(files.files.at(kStatistics))), 2);
}

// local.dat could not be written after its save went into the journal: the
// play stays unsaved and goes in again, under the same id, with the next
// save; the save that did not land does not count.
TEST(Journal, APlayWrittenAgainKeepsItsIdAndCountsOnce) {
    StepFiles files;
    StatisticsStore store;
    OpenStatistics(store, kStatistics, kToday, files);
    CountAndSave(store, NowPlaying{"Band", "Song", ""}, kToday, files, 0ms);
    files.failing = "write local.dat";
    PlayFacts facts;
    facts.listenedAt = 1765630000;
    facts.player = "mpv";
    EXPECT_THROW(CountAndSave(store, NowPlaying{"Band", "Again", ""}, kToday, files, 0ms, facts),
                 SpinTalliesError);
    ASSERT_EQ(store.disk.unsaved.size(), 1u);
    const std::string id = store.disk.unsaved[0].id;
    EXPECT_EQ(id.size(), 16u);

    files.failing.clear();
    EXPECT_TRUE(SaveUnsaved(store, kToday, files, 0ms));
    const std::vector<JournalLine> lines = LinesOf(files.files.at(kJournal));
    int withId = 0;
    for (const JournalLine& line : lines) {
        if (const JournalPlay* p = std::get_if<JournalPlay>(&line); p && p->id == id) ++withId;
    }
    EXPECT_EQ(withId, 2);  // in the save that did not land, and in the one that did
    const JournalContents journal =
        ReadJournal(files.files.at(kJournal), StampStatisticsOnDisk(kStatistics, files));
    ASSERT_EQ(journal.plays.size(), 2u);
    EXPECT_EQ(journal.plays[1].id, id);
    EXPECT_EQ(journal.plays[1].listenedAt, 1765630000);
    EXPECT_EQ(journal.plays[1].player, "mpv");
    EXPECT_EQ(journal.lastSave, 3);
    EXPECT_TRUE(journal.lastLanded);
}

// A save's stamps: before is local.dat as found, after as written; the next
// save begins where the last one ended.
TEST(Journal, TheStampsChainFromSaveToSave) {
    MemoryFileSystem files;
    StatisticsStore store;
    OpenStatistics(store, kStatistics, kToday, files);
    CountAndSave(store, NowPlaying{"Band", "Song", ""}, kToday, files, 0ms);
    const std::string first = files.files.at(kStatistics);
    CountAndSave(store, NowPlaying{"Band", "Song", ""}, kToday, files, 0ms);
    std::vector<JournalSave> saves;
    for (const JournalLine& line : LinesOf(files.files.at(kJournal))) {
        if (const JournalSave* s = std::get_if<JournalSave>(&line)) saves.push_back(*s);
    }
    ASSERT_EQ(saves.size(), 2u);
    EXPECT_EQ(saves[0].before, StampNoStatistics());
    EXPECT_EQ(saves[0].after, StampStatistics(first, 1));
    EXPECT_EQ(saves[1].before, saves[0].after);
    EXPECT_EQ(saves[1].after, StampStatistics(files.files.at(kStatistics), 2));
    EXPECT_EQ(saves[1].number, 2);
    EXPECT_EQ(saves[1].day, kToday);
}

}  // namespace
}  // namespace spintallies
