// The chart of any range of days: the journal's plays of those days that
// count, charted on local.dat's song table by the one chart builder.
#include "app/days_chart_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "charts/build_chart.h"
#include "charts/days_chart.h"
#include "core/errors.h"
#include "core/name_storage.h"
#include "stats/journal_write.h"
#include "stats/memory_files.h"
#include "stats/record_play.h"
#include "stats/statistics_file.h"

namespace spintallies {
namespace {

using testing::MemoryFileSystem;

SerialDay Day(int month, int day) { return SerialFromCivil(2026, month, day); }

// A song by its names in UTF-8, in their stored form.
NowPlaying Song(const char* artist, const char* title, const char* album) {
    return NowPlaying{NameFromUtf8(artist), NameFromUtf8(title), NameFromUtf8(album)};
}

// A row as a person reads it: position, plays, names, mark.
std::vector<std::string> Shown(const Chart& chart) {
    std::vector<std::string> rows;
    for (const ChartRow& row : chart.rows) {
        const std::string names = chart.kind == ChartKind::Tracks
                                      ? NameToUtf8(row.artist) + " | " + NameToUtf8(row.title) + " | " +
                                            NameToUtf8(row.album)
                                      : NameToUtf8(row.name);
        rows.push_back(std::to_string(row.position) + ". " + names + " (" + std::to_string(row.plays) + ")" +
                       (row.image == MovementImage::None ? "" : " marked"));
    }
    return rows;
}

// A folder whose plays were recorded as `record` records them, on their days,
// in names of several scripts and letter cases.
struct Folder {
    MemoryFileSystem files;
    const std::string statistics = "/data/local.dat";
    SongTable table;
    Periods periods;

    // With `countedBeforeJournal`, local.dat already holds a play of 28 Nov,
    // counted by a program that kept no journal, when the journal begins.
    explicit Folder(bool countedBeforeJournal = false) {
        if (countedBeforeJournal) {
            AddPlayToTable(table, periods, Song("Old", "Song", ""), Day(11, 28));
            files.files[statistics] = FormatStatistics(table);
        }
        struct Recorded {
            SerialDay day;
            NowPlaying song;
            int times;
        };
        const Recorded plays[] = {
            {Day(11, 29), Song("Кино", "Группа крови", "Звезда по имени Солнце"), 1},
            {Day(11, 30), Song("周杰伦", "晴天", "叶惠美"), 2},
            {Day(12, 1), Song("КИНО", "группа КРОВИ", "звезда по имени солнце"), 2},
            {Day(12, 2), Song("Σίσυφος", "Ωδή", ""), 1},
            {Day(12, 2), Song("ΣΊΣΥΦΟΣ", "ΩΔΉ", ""), 1},
            {Day(12, 6), Song("A", "T", "Album"), 3},
            {Day(12, 7), Song("B", "T", "album"), 3},
            {Day(12, 8), Song("кино", "Кукушка", "Звезда по имени Солнце"), 1},
        };
        for (const Recorded& r : plays) {
            for (int i = 0; i < r.times; ++i) RecordPlay(table, periods, r.song, r.day, statistics, files);
        }
    }

    DaysChart Chart(SerialDay from, SerialDay to, ChartKind kind = ChartKind::Tracks, int32_t entries = 0) {
        DaysChartRequest request;
        request.folder = "/data";
        request.from = from;
        request.to = to;
        request.kind = kind;
        request.entries = entries;
        return MakeDaysChartOf(request, files);
    }

    // The chart of the week that holds `day`, from local.dat's weekly counts.
    spintallies::Chart WeekChart(SerialDay day, ChartKind kind, int32_t entries = 0) {
        const SongTable onDisk = ParseStatistics(files.files.at(statistics));
        DatedSpan week;
        EXPECT_TRUE(SpanOfDay(onDisk.StartDate, ChartPeriod::Week, day, week));
        return MakeChart(onDisk, SpanChartRequest{kind, week.span, false, entries});
    }

    std::string IdOfPlay(const std::string& artist, SerialDay day) {
        const std::string journal = files.files.at("/data/plays.jsonl");
        for (const JournalPlay& play : ReadJournal(journal, StampStatisticsOnDisk(statistics, files)).plays) {
            if (play.artist == artist && play.day == day) return play.id;
        }
        ADD_FAILURE() << "no play of " << artist;
        return "";
    }

    // Takes back a play in the journal as a removal does; local.dat is
    // written with the same table (only the stamps tell the save landed).
    void Remove(const std::string& id) {
        StatisticsWrite write;
        write.bytes = FormatStatistics(table);
        write.plays = TotalPlaysOf(table);
        write.day = Day(12, 9);
        write.lines.push_back(JournalRemoval{0, id});
        write.by = "test";
        WriteStatistics(write, statistics, files);
    }

    // Edits the history as its writer does: an edit line, and local.dat
    // written with the table's artists renamed `from` -> `to` (none: the
    // table as it is). With `lands` false the writer stops before local.dat.
    void Edit(const std::string& rule, const char* from = nullptr, const char* to = nullptr, bool lands = true) {
        for (SongRow& row : table.rows) {
            if (from != nullptr && SameName(row.Artist, NameFromUtf8(from))) row.Artist = NameFromUtf8(to);
        }
        StatisticsWrite write;
        write.bytes = FormatStatistics(table);
        write.plays = TotalPlaysOf(table);
        write.day = Day(12, 9);
        write.lines.push_back(JournalEdit{0, rule});
        write.by = "test";
        if (lands) {
            WriteStatistics(write, statistics, files);
            return;
        }
        const StatisticsStamp now = StampStatisticsOnDisk(statistics, files);
        StatisticsStamp after = now;
        after.check ^= 1;
        AppendSave("/data/plays.jsonl", JournalSave{0, write.day, now, after, "test"}, write.lines, files);
    }
};

TEST(DaysChart, AWholeWeekIsThatWeeksChart) {
    Folder folder;
    for (SerialDay sunday : {Day(11, 29), Day(12, 6)}) {
        for (ChartKind kind : {ChartKind::Tracks, ChartKind::Artists, ChartKind::Albums}) {
            for (int32_t entries : {0, 1, 2}) {
                SCOPED_TRACE(FormatIsoDate(sunday) + ", kind " + std::to_string(static_cast<int>(kind)) +
                             ", entries " + std::to_string(entries));
                const DaysChart days = folder.Chart(sunday, sunday + 6, kind, entries);
                const Chart week = folder.WeekChart(sunday, kind, entries);
                EXPECT_EQ(Shown(days.chart), Shown(week));
                EXPECT_EQ(days.chart.cut, week.cut);
                EXPECT_EQ(days.began, Day(11, 29));
            }
        }
    }
}

TEST(DaysChart, CountsThePlaysOfTheDaysAsked) {
    Folder folder;
    struct Case {
        const char* name;
        SerialDay from, to;
        ChartKind kind;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"days inside a week, names in any case and script as one song", Day(12, 1), Day(12, 2), ChartKind::Tracks,
         {"1. Кино | Группа крови | Звезда по имени Солнце (2)", "2. Σίσυφος | Ωδή |  (2)"}},
        {"across two months, a tie in the order of the table's rows", Day(11, 30), Day(12, 1), ChartKind::Tracks,
         {"1. Кино | Группа крови | Звезда по имени Солнце (2)", "2. 周杰伦 | 晴天 | 叶惠美 (2)"}},
        {"one day", Day(11, 30), Day(11, 30), ChartKind::Tracks, {"1. 周杰伦 | 晴天 | 叶惠美 (2)"}},
        {"artists of every day", Day(11, 29), Day(12, 31), ChartKind::Artists,
         {"1. Кино (4)", "2. A (3)", "3. B (3)", "4. 周杰伦 (2)", "5. Σίσυφος (2)"}},
        {"albums across two weeks", Day(12, 1), Day(12, 8), ChartKind::Albums,
         {"1. Звезда по имени Солнце - Кино (3)", "2. Album - A (3)", "3. album - B (3)"}},
        {"days without plays", Day(12, 20), Day(12, 25), ChartKind::Tracks, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Shown(folder.Chart(c.from, c.to, c.kind).chart), c.rows);
    }
}

TEST(DaysChart, LeavesOutAPlayTakenBack) {
    Folder folder;
    folder.Remove(folder.IdOfPlay("A", Day(12, 6)));
    EXPECT_EQ(Shown(folder.Chart(Day(12, 6), Day(12, 12)).chart),
              (std::vector<std::string>{"1. B | T | album (3)", "2. A | T | Album (2)",
                                        "3. кино | Кукушка | Звезда по имени Солнце (1)"}));
}

TEST(DaysChart, LeavesOutASaveThatDidNotLand) {
    Folder folder;
    // A writer appended its save of one more play of 周杰伦 and stopped before
    // it replaced local.dat.
    const StatisticsStamp now = StampStatisticsOnDisk(folder.statistics, folder.files);
    StatisticsStamp after = now;
    after.check ^= 1;
    after.plays += 1;
    JournalPlay play = JournalPlayOf(Song("周杰伦", "晴天", "叶惠美"), Day(11, 30), NewPlayId(), {});
    AppendSave("/data/plays.jsonl", JournalSave{0, Day(11, 30), now, after, "test"}, {play}, folder.files);
    EXPECT_EQ(Shown(folder.Chart(Day(11, 30), Day(11, 30)).chart),
              (std::vector<std::string>{"1. 周杰伦 | 晴天 | 叶惠美 (2)"}));
}

// The edits of the history that landed give the plays above them their new
// names, merge two artists into one and leave out the plays excluded; a play
// counted after them keeps its names, and an edit that did not land changes
// nothing.
TEST(DaysChart, ChartsThePlaysAsTheEditsBelowThemLeaveThem) {
    Folder folder;
    folder.Edit(R"(artist "кино" = "Kino")", "кино", "Kino");
    folder.Edit(R"(artist "b" = "A")", "B", "A");
    folder.Edit(R"(exclude artist "σίσυφος")");
    folder.Edit(R"(artist "周杰伦" = "Jay Chou")", nullptr, nullptr, false);
    RecordPlay(folder.table, folder.periods, Song("КИНО", "Кукушка", ""), Day(12, 8), folder.statistics, folder.files);
    EXPECT_EQ(Shown(folder.Chart(Day(11, 29), Day(12, 31), ChartKind::Artists).chart),
              (std::vector<std::string>{"1. A (6)", "2. Kino (4)", "3. 周杰伦 (2)", "4. КИНО (1)"}));
    EXPECT_EQ(Shown(folder.Chart(Day(12, 1), Day(12, 7)).chart),
              (std::vector<std::string>{"1. A | T | Album (6)", "2. Kino | Группа крови | Звезда по имени Солнце (2)"}));
    // The chart of days agrees with the week's, which local.dat counts.
    EXPECT_EQ(Shown(folder.Chart(Day(12, 6), Day(12, 12), ChartKind::Artists).chart),
              Shown(folder.WeekChart(Day(12, 6), ChartKind::Artists)));
}

TEST(DaysChart, APlayWithoutARowComesAfterTheTableOnATie) {
    Folder folder;
    // A landed save of plays whose song local.dat has no row for (a journal
    // carried over from another folder): they rank after every tied row.
    const StatisticsStamp now = StampStatisticsOnDisk(folder.statistics, folder.files);
    std::vector<JournalLine> lines;
    for (int i = 0; i < 3; ++i) lines.push_back(JournalPlayOf(Song("Z", "Zed", ""), Day(12, 6), NewPlayId(), {}));
    lines.push_back(JournalPlayOf(Song("z", "ZED", ""), Day(12, 7), NewPlayId(), {}));
    AppendSave("/data/plays.jsonl", JournalSave{0, Day(12, 9), now, now, "test"}, lines, folder.files);
    EXPECT_EQ(Shown(folder.Chart(Day(12, 6), Day(12, 7)).chart),
              (std::vector<std::string>{"1. Z | Zed |  (4)", "2. A | T | Album (3)", "3. B | T | album (3)"}));
    EXPECT_EQ(Shown(folder.Chart(Day(12, 6), Day(12, 6)).chart),
              (std::vector<std::string>{"1. A | T | Album (3)", "2. Z | Zed |  (3)"}));
}

TEST(DaysChart, RefusesDaysBeforeTheJournalBeganWhenLocalDatCountedPlaysBeforeIt) {
    Folder folder(true);
    try {
        folder.Chart(Day(11, 28), Day(12, 5));
        FAIL() << "no refusal";
    } catch (const SpinTalliesError& e) {
        EXPECT_EQ(e.file, "plays.jsonl");
        EXPECT_NE(e.problem.find("begins on 2026-11-29"), std::string::npos) << e.problem;
    }
    EXPECT_EQ(Shown(folder.Chart(Day(11, 29), Day(11, 29)).chart),
              (std::vector<std::string>{"1. Кино | Группа крови | Звезда по имени Солнце (1)"}));

    MemoryFileSystem none;
    DaysChartRequest request;
    request.folder = "/data";
    request.from = request.to = Day(12, 1);
    EXPECT_THROW(MakeDaysChartOf(request, none), SpinTalliesError);
    EXPECT_EQ(none.locks, 0);
}

// A journal begun with the statistics holds every play with its day, so a
// range may begin before its first save (an import of older days is in it).
TEST(DaysChart, ChartsDaysBeforeTheFirstSaveOfAJournalBegunWithTheStatistics) {
    Folder folder;
    EXPECT_TRUE(folder.Chart(Day(11, 1), Day(11, 28)).chart.rows.empty());
    EXPECT_EQ(Shown(folder.Chart(Day(11, 1), Day(11, 29)).chart),
              (std::vector<std::string>{"1. Кино | Группа крови | Звезда по имени Солнце (1)"}));
}

TEST(DaysChart, NamesAWriterThatHoldsTheLock) {
    Folder folder;
    folder.files.lockedByOthers[folder.statistics] = true;
    try {
        folder.Chart(Day(12, 1), Day(12, 2));
        FAIL() << "no refusal";
    } catch (const SpinTalliesError& e) {
        EXPECT_NE(e.problem.find("no chart was made"), std::string::npos) << e.problem;
    }
}

TEST(DaysCaption, NamesTheDaysInTheMannerOfAWeek) {
    EXPECT_EQ(DaysCaption(Day(12, 13), Day(12, 19)), "13–19 Dec 2026");
    EXPECT_EQ(DaysCaption(Day(11, 29), Day(12, 5)), "29 Nov – 5 Dec 2026");
    EXPECT_EQ(DaysCaption(Day(12, 27), SerialFromCivil(2027, 1, 2)), "27 Dec 2026 – 2 Jan 2027");
    EXPECT_EQ(DaysCaption(Day(12, 14), Day(12, 14)), "14 Dec 2026");
}

}  // namespace
}  // namespace spintallies
