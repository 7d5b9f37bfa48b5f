// A whole import on a folder in memory: files of several formats, read again,
// overlapping, a dry run, and a crash at every step, with other writers
// recording plays before the next import.
#include "app/import_run.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <tuple>

#include "app/app_state.h"
#include "core/errors.h"
#include "core/name_storage.h"
#include "import/reader_support.h"
#include "stats/journal_agreement.h"
#include "stats/memory_files.h"
#include "stats/packed_count.h"
#include "stats/pending_import.h"
#include "stats/record_play.h"
#include "stats/statistics_store.h"
#include "stats/statistics_file.h"

namespace spintallies {
namespace {

using testing::MemoryFileSystem;

// UTC as the local zone, so the days are plain to see.
struct UtcZone : TimeZoneRules {
    SerialDay LocalDayOf(int64_t ms) const override { return UtcDayOf(ms); }
    int64_t UtcOfWallClock(int64_t ms) const override { return ms; }
};

// What a killed process would not even report.
struct Killed {};

// A file system that dies at its n-th change (a replacement, a removal, an
// append or a cut):
// that change and every one after it fail, as if the process had been killed
// there.
struct DyingFileSystem : MemoryFileSystem {
    int dieAt = -1;
    int attempts = 0;
    void Die() {
        if (dieAt >= 0 && attempts++ >= dieAt) throw Killed{};
    }
    void ReplaceWhole(const std::string& path, const std::string& bytes) override {
        Die();
        MemoryFileSystem::ReplaceWhole(path, bytes);
    }
    void Remove(const std::string& path) override {
        Die();
        MemoryFileSystem::Remove(path);
    }
    void Append(const std::string& path, std::string_view bytes) override {
        Die();
        MemoryFileSystem::Append(path, bytes);
    }
    void CutTo(const std::string& path, uint64_t size) override {
        Die();
        MemoryFileSystem::CutTo(path, size);
    }
    // From now on it dies at the n-th change (-1: never).
    void DieAt(int n) {
        dieAt = n;
        attempts = 0;
    }
};

SerialDay Day(const char* iso) {
    SerialDay d = 0;
    ParseIsoDate(iso, d);
    return d;
}

// Last.fm: three plays on 1-3 March 2024 (Friday, Saturday, Sunday).
const std::string kLastfm =
    "uts,utc_time,artist,artist_mbid,album,album_mbid,track,track_mbid\n"
    "1709467200,\"03 Mar 2024, 12:00\",Artist,,Album,,Song,\n"
    "1709380800,\"02 Mar 2024, 12:00\",Artist,,Album,,Song,\n"
    "1709294400,\"01 Mar 2024, 12:00\",Other,,,,Tune,\n";

// ListenBrainz: the Saturday play again (10 s off), and one of its own.
const std::string kListenBrainz =
    "[{\"listened_at\": 1709380810, \"track_metadata\": {\"artist_name\": \"ARTIST\", \"track_name\": \"song\","
    " \"release_name\": \"Album\"}},\n"
    " {\"listened_at\": 1709553600, \"track_metadata\": {\"artist_name\": \"New\", \"track_name\": \"One\"}}]";

// local.dat of a table without songs, started on `start`.
std::string EmptyStatistics(SerialDay start) {
    SongTable table;
    table.StartDate = start;
    return FormatStatistics(table);
}

ImportRequest Request(std::vector<std::pair<std::string, std::string>> files, bool dryRun = false) {
    ImportRequest request;
    request.folder = "music";
    request.today = Day("2024-03-10");
    request.dryRun = dryRun;
    for (auto& [name, bytes] : files) request.inputs.push_back({name, "", bytes});
    return request;
}

TEST(ImportRun, TwoServicesOverlappingCountEachPlayOnce) {
    MemoryFileSystem files;
    const ImportReport report =
        RunImport(Request({{"scrobbles.csv", kLastfm}, {"listens.json", kListenBrainz}}), files, UtcZone{});
    EXPECT_TRUE(report.wrote);
    EXPECT_EQ(report.summary.counted, 4);
    EXPECT_EQ(report.summary.skipped[static_cast<size_t>(SkipReason::AlreadyImported)], 1);
    EXPECT_EQ(report.files[0].second, ExportFormat::LastfmCsv);
    EXPECT_EQ(report.files[1].second, ExportFormat::ListenBrainzJson);
    const SongTable table = ParseStatistics(files.files.at("music/local.dat"));
    EXPECT_EQ(table.StartDate, Day("2024-03-01"));
    ASSERT_EQ(table.rows.size(), 3u);
    EXPECT_EQ(table.rows[0].Artist, "Other");
    EXPECT_EQ(table.rows[1].TotalPlays, 2);
    // Friday and Saturday are week 1, Sunday 3 March week 2; Monday 4 March too.
    EXPECT_EQ(PeriodCount(table.rows[1].WeekHistory, 1), 1);
    EXPECT_EQ(PeriodCount(table.rows[1].WeekHistory, 2), 1);
    EXPECT_EQ(PeriodCount(table.rows[2].WeekHistory, 2), 1);
    EXPECT_EQ(report.periods.WeekIndex, 3);
}

TEST(ImportRun, SecondRunChangesNoByte) {
    MemoryFileSystem files;
    const ImportRequest request = Request({{"scrobbles.csv", kLastfm}, {"listens.json", kListenBrainz}});
    RunImport(request, files, UtcZone{});
    const auto before = files.files;
    const int writes = files.writes;
    const ImportReport again = RunImport(request, files, UtcZone{});
    EXPECT_FALSE(again.wrote);
    EXPECT_EQ(again.summary.counted, 0);
    EXPECT_EQ(again.summary.skipped[static_cast<size_t>(SkipReason::AlreadyImported)], 5);
    EXPECT_EQ(files.files, before);
    EXPECT_EQ(files.writes, writes);
}

// Plays dated after today (a clock set wrong, a bad date in an export) are
// not counted, nor put in the ledger: once their day has come, a new import
// of the same export counts them. Today's own plays count, whatever the hour.
TEST(ImportRun, PlaysAfterTodayAreSkippedUntilTheirDayComes) {
    MemoryFileSystem files;
    const std::string lastfm =
        "uts,utc_time,artist,artist_mbid,album,album_mbid,track,track_mbid\n"
        "1710111540,\"10 Mar 2024, 22:59\",Artist,,,,Tonight,\n"        // today
        "1710115200,\"11 Mar 2024, 00:00\",Artist,,,,Tomorrow,\n"       // the day after
        "1893456000,\"01 Jan 2030, 00:00\",Artist,,,,Far Ahead,\n";
    ImportRequest request = Request({{"scrobbles.csv", lastfm}});
    ImportReport report = RunImport(request, files, UtcZone{});
    EXPECT_EQ(report.summary.counted, 1);
    EXPECT_EQ(report.summary.skipped[static_cast<size_t>(SkipReason::AfterToday)], 2);
    EXPECT_EQ(report.summary.lastDay, Day("2024-03-10"));
    EXPECT_EQ(ParseStatistics(files.files.at("music/local.dat")).rows.size(), 1u);

    request.today = Day("2024-03-11");
    report = RunImport(request, files, UtcZone{});
    EXPECT_EQ(report.summary.counted, 1);
    EXPECT_EQ(report.summary.skipped[static_cast<size_t>(SkipReason::AlreadyImported)], 1);
    EXPECT_EQ(report.summary.skipped[static_cast<size_t>(SkipReason::AfterToday)], 1);

    // Only plays from the future: the folder is left alone.
    MemoryFileSystem empty;
    request.today = Day("2024-03-01");
    report = RunImport(request, empty, UtcZone{});
    EXPECT_FALSE(report.wrote);
    EXPECT_EQ(report.summary.skipped[static_cast<size_t>(SkipReason::AfterToday)], 3);
    EXPECT_TRUE(empty.files.empty());
}

TEST(ImportRun, DryRunWritesNothing) {
    MemoryFileSystem files;
    const ImportReport report = RunImport(Request({{"scrobbles.csv", kLastfm}}, true), files, UtcZone{});
    EXPECT_EQ(report.summary.counted, 3);
    EXPECT_EQ(report.summary.newSongs, 2);
    EXPECT_EQ(report.summary.startAfter, Day("2024-03-01"));
    EXPECT_FALSE(report.wrote);
    EXPECT_TRUE(files.files.empty());
}

TEST(ImportRun, BrokenSecondFileWritesNothing) {
    MemoryFileSystem files;
    try {
        RunImport(Request({{"scrobbles.csv", kLastfm}, {"listens.json", "[{\"listened_at\": 1}, 7]"}}), files,
                  UtcZone{});
        FAIL() << "the import ran";
    } catch (const SpinTalliesError& e) {
        EXPECT_EQ(e.file, "listens.json");
    }
    EXPECT_TRUE(files.files.empty());
}

// Names beyond Windows-1252 are stored as the recorder stores them, and the
// same song in other letter case (in any script) is one song and one play.
TEST(ImportRun, NamesInOtherScriptsAreOneSongWhateverTheirCase) {
    MemoryFileSystem files;
    const std::string lastfm =
        "uts,utc_time,artist,artist_mbid,album,album_mbid,track,track_mbid\n"
        "1709380800,\"02 Mar 2024, 12:00\",\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE,,,,\xD0\x9C\xD0\xB0\xD0\xBC\xD0\xB0,\n"
        "1709294400,\"01 Mar 2024, 12:00\",\xE6\x9D\xB1\xE4\xBA\xAC\xE4\xBA\x8B\xE5\xA4\x89,,"
        "\xE6\x95\x99\xE8\x82\xB2,,\xE7\xBE\xA4\xE9\x9D\x92\xE6\x97\xA5\xE5\x92\x8C,\n";
    // The same Кино play 5 s later in capitals (ListenBrainz), and one more an hour on.
    const std::string listens =
        "[{\"listened_at\": 1709380805, \"track_metadata\": {\"artist_name\": \"\xD0\x9A\xD0\x98\xD0\x9D\xD0\x9E\","
        " \"track_name\": \"\xD0\x9C\xD0\x90\xD0\x9C\xD0\x90\"}},"
        " {\"listened_at\": 1709384400, \"track_metadata\": {\"artist_name\": \"\xD0\xBA\xD0\xB8\xD0\xBD\xD0\xBE\","
        " \"track_name\": \"\xD0\xBC\xD0\xB0\xD0\xBC\xD0\xB0\"}}]";
    const ImportReport report =
        RunImport(Request({{"scrobbles.csv", lastfm}, {"listens.json", listens}}), files, UtcZone{});
    EXPECT_EQ(report.summary.counted, 3);
    EXPECT_EQ(report.summary.skipped[static_cast<size_t>(SkipReason::AlreadyImported)], 1);
    const SongTable table = ParseStatistics(files.files.at("music/local.dat"));
    ASSERT_EQ(table.rows.size(), 2u);
    EXPECT_EQ(table.rows[0].Artist, "&#26481;&#20140;&#20107;&#22793;");
    EXPECT_EQ(NameToUtf8(table.rows[0].Album), "\xE6\x95\x99\xE8\x82\xB2");
    EXPECT_EQ(table.rows[1].Artist, "&#1050;&#1080;&#1085;&#1086;");  // the case of its first play
    EXPECT_EQ(NameToUtf8(table.rows[1].Title), "\xD0\x9C\xD0\xB0\xD0\xBC\xD0\xB0");
    EXPECT_EQ(table.rows[1].TotalPlays, 2);
}

// The order of what an import does with the folder's files.
struct WatchedFileSystem : MemoryFileSystem {
    std::vector<std::string> steps;
    std::string ReadAll(const std::string& path) override {
        steps.push_back("read " + FileNameOf(path));
        return MemoryFileSystem::ReadAll(path);
    }
    void ReplaceWhole(const std::string& path, const std::string& bytes) override {
        steps.push_back("write " + FileNameOf(path));
        MemoryFileSystem::ReplaceWhole(path, bytes);
    }
    void Remove(const std::string& path) override {
        steps.push_back("remove " + FileNameOf(path));
        MemoryFileSystem::Remove(path);
    }
    void Append(const std::string& path, std::string_view bytes) override {
        steps.push_back("append " + FileNameOf(path));
        MemoryFileSystem::Append(path, bytes);
    }
    FileLock Lock(const std::string& path, std::chrono::milliseconds wait) override {
        steps.push_back("lock " + FileNameOf(path));
        return MemoryFileSystem::Lock(path, wait);
    }
};

TEST(ImportRun, ReadsAndWritesTheFolderUnderTheLock) {
    WatchedFileSystem files;
    files.files["music/local.dat"] = EmptyStatistics(Day("2024-03-02"));
    files.files["music/plays.csv"] = kLastfm;
    ImportRequest request = Request({});
    request.inputs.push_back({"plays.csv", "music/plays.csv", std::nullopt});
    RunImport(request, files, UtcZone{});
    const std::vector<std::string> expected = {"read plays.csv",         "lock local.dat",
                                               "read local.dat",         "write imported.pending",
                                               "append plays.jsonl",     "write local.dat",
                                               "write imported.dat",     "remove imported.pending"};
    EXPECT_EQ(files.steps, expected);

    files.steps.clear();
    RunExport("music", CountsFormat::Csv, files);
    EXPECT_EQ(files.steps, (std::vector<std::string>{"lock local.dat", "read local.dat"}));
}

struct LockedCase {
    const char* name;
    std::function<void(MemoryFileSystem&)> run;
    const char* outcome;
};

std::ostream& operator<<(std::ostream& os, const LockedCase& c) { return os << c.name; }

class WhileAnotherWriterHoldsTheLock : public ::testing::TestWithParam<LockedCase> {};

// Another program writing local.dat: the command ends with Busy, says that
// nothing changed, and no file is written.
TEST_P(WhileAnotherWriterHoldsTheLock, NothingIsWritten) {
    MemoryFileSystem files;
    files.files["music/local.dat"] = EmptyStatistics(Day("2024-03-02"));
    files.lockedByOthers["music/local.dat"] = true;
    const auto before = files.files;
    try {
        GetParam().run(files);
        FAIL() << "it ran";
    } catch (const SpinTalliesError& e) {
        EXPECT_EQ(e.kind, ErrorKind::Busy);
        EXPECT_EQ(e.file, "local.dat");
        EXPECT_NE(e.problem.find(GetParam().outcome), std::string::npos) << e.problem;
    }
    EXPECT_EQ(files.files, before);
    EXPECT_EQ(files.writes, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, WhileAnotherWriterHoldsTheLock,
    ::testing::Values(
        LockedCase{"Import", [](MemoryFileSystem& f) { RunImport(Request({{"s.csv", kLastfm}}), f, UtcZone{}); },
                   "; nothing was imported"},
        LockedCase{"DryRun",
                   [](MemoryFileSystem& f) { RunImport(Request({{"s.csv", kLastfm}}, true), f, UtcZone{}); },
                   "; nothing was imported"},
        LockedCase{"ExportedCounts",
                   [](MemoryFileSystem& f) {
                       MemoryFileSystem source;
                       RunImport(Request({{"s.csv", kLastfm}}), source, UtcZone{});
                       const std::string json = RunExport("music", CountsFormat::Json, source);
                       RunImport(Request({{"counts.json", json}}), f, UtcZone{});
                   },
                   "; nothing was imported"},
        LockedCase{"Export", [](MemoryFileSystem& f) { RunExport("music", CountsFormat::Csv, f); },
                   "; nothing was exported"}),
    [](const auto& info) { return std::string(info.param.name); });

// The steps of an import that counts plays, in order.
const char* const kImportSteps[] = {"Mark", "Journal", "LocalDat", "Ledger", "MarkRemoved"};

// A crash at each step, then the same import again: the end is the same as
// one clean import, and a third run counts nothing.
class CrashDuringImport : public ::testing::TestWithParam<int> {};

TEST_P(CrashDuringImport, NeitherDoublesNorLosesAPlay) {
    MemoryFileSystem clean;
    clean.files["music/local.dat"] = EmptyStatistics(Day("2024-03-02"));
    DyingFileSystem files;
    files.files = clean.files;
    const ImportRequest first = Request({{"scrobbles.csv", kLastfm}});
    const ImportRequest both = Request({{"scrobbles.csv", kLastfm}, {"listens.json", kListenBrainz}});
    RunImport(first, clean, UtcZone{});
    RunImport(both, clean, UtcZone{});

    files.DieAt(GetParam());
    EXPECT_ANY_THROW(RunImport(first, files, UtcZone{}));
    files.DieAt(-1);
    RunImport(both, files, UtcZone{});
    EXPECT_EQ(files.files.at("music/local.dat"), clean.files.at("music/local.dat"));
    EXPECT_EQ(ParseLedger(files.files.at("music/imported.dat")).entries,
              ParseLedger(clean.files.at("music/imported.dat")).entries);
    EXPECT_EQ(files.files.count("music/imported.pending"), 0u);
    EXPECT_EQ(RunImport(both, files, UtcZone{}).summary.counted, 0);
}

INSTANTIATE_TEST_SUITE_P(AtEachStep, CrashDuringImport, ::testing::Range(0, 5),
                         [](const auto& info) { return std::string("KilledAt") + kImportSteps[info.param]; });

// Other writers of local.dat between a killed import and the next one.
enum class Writer { Record, Tray };

struct OtherWriter {
    Writer kind;
    MemoryFileSystem& files;
    // The tray program's own view, opened before any import (a program that
    // has been running all along).
    StatisticsStore store;

    OtherWriter(Writer k, MemoryFileSystem& f) : kind(k), files(f) {
        OpenStatistics(store, "music/local.dat", Day("2024-03-10"), files);
    }

    // `times` plays of a song the imports hold too, each saved on its own.
    void Plays(int times) {
        const NowPlaying song{"Artist", "Song", "Album"};
        for (int i = 0; i < times; ++i) {
            if (kind == Writer::Tray) {
                CountAndSave(store, song, Day("2024-03-10"), files, std::chrono::milliseconds(0));
            } else {
                // As the command line's record: lock, load, count, save.
                const FileLock lock = files.Lock("music/local.dat", std::chrono::milliseconds(0));
                SongTable t;
                Periods p;
                LoadOrStartStatistics(t, p, "music/local.dat", Day("2024-03-10"), files);
                RecordPlay(t, p, song, Day("2024-03-10"), "music/local.dat", files);
            }
        }
    }
};

// Every song's counts, whatever the order of the rows.
std::map<std::string, std::tuple<int32_t, std::string, std::string>> Counts(const MemoryFileSystem& files) {
    const SongTable table = ParseStatistics(files.files.at("music/local.dat"));
    std::map<std::string, std::tuple<int32_t, std::string, std::string>> counts;
    counts["start day"] = {table.StartDate, "", ""};
    for (const SongRow& row : table.rows) {
        counts[row.Artist + " - " + row.Title] = {row.TotalPlays, std::string(row.WeekHistory.View()),
                                                  std::string(row.MonthHistory.View())};
    }
    return counts;
}

struct KillCase {
    int firstKill;   // the step the first import dies at (kImportSteps)
    int secondKill;  // the change the next import dies at (-1: none)
    Writer writer;
    int plays;  // the plays the writer records after each killed import
};

std::string Name(const KillCase& c) {
    return std::string("First") + kImportSteps[c.firstKill] + "_Then" +
           (c.secondKill < 0 ? std::string("Whole") : "Change" + std::to_string(c.secondKill + 1)) + "_" +
           (c.writer == Writer::Tray ? "Tray" : "Record") + std::to_string(c.plays);
}

std::ostream& operator<<(std::ostream& os, const KillCase& c) { return os << Name(c); }

class KilledImportThenOtherWriters : public ::testing::TestWithParam<KillCase> {};

// An import killed at any step, then plays recorded by the tray or the command
// line (as many as the import counts or more: the plays alone cannot tell
// whether it landed), then an import again, killed too at each of its
// changes, more plays, and a last import: every play, imported or recorded,
// is counted exactly once, as when nothing was killed.
TEST_P(KilledImportThenOtherWriters, EveryPlayCountsOnce) {
    const KillCase c = GetParam();
    const ImportRequest first = Request({{"scrobbles.csv", kLastfm}});
    const ImportRequest both = Request({{"scrobbles.csv", kLastfm}, {"listens.json", kListenBrainz}});
    const auto run = [&](DyingFileSystem& files, int firstKill, int secondKill) {
        OtherWriter writer(c.writer, files);
        files.DieAt(firstKill);
        try {
            RunImport(first, files, UtcZone{});
        } catch (const Killed&) {
        }
        files.DieAt(-1);
        writer.Plays(c.plays);
        files.DieAt(secondKill);
        try {
            RunImport(both, files, UtcZone{});
        } catch (const Killed&) {
        }
        files.DieAt(-1);
        writer.Plays(c.plays);
        RunImport(both, files, UtcZone{});
    };
    DyingFileSystem clean;
    clean.files["music/local.dat"] = EmptyStatistics(Day("2024-03-02"));
    DyingFileSystem files;
    files.files = clean.files;
    run(clean, -1, -1);
    run(files, c.firstKill, c.secondKill);

    EXPECT_EQ(Counts(files), Counts(clean));
    EXPECT_EQ(ParseLedger(files.files.at("music/imported.dat")).entries,
              ParseLedger(clean.files.at("music/imported.dat")).entries);
    EXPECT_EQ(files.files.count("music/imported.pending"), 0u);
    // Four plays imported (the fifth is one of them twice), and the writer's.
    int32_t plays = 0;
    for (const SongRow& row : ParseStatistics(files.files.at("music/local.dat")).rows) plays += row.TotalPlays;
    EXPECT_EQ(plays, 4 + 2 * c.plays);
    testing::ExpectJournalAgrees(DataFilesIn("music"), files);
}

std::vector<KillCase> KillCases() {
    std::vector<KillCase> cases;
    for (int firstKill = 0; firstKill < 5; ++firstKill) {
        for (int secondKill = -1; secondKill < 7; ++secondKill) {
            for (Writer writer : {Writer::Record, Writer::Tray}) {
                // 3: as many plays as the first import counts; 5: more.
                for (int plays : {3, 5}) cases.push_back({firstKill, secondKill, writer, plays});
            }
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(AtEachStep, KilledImportThenOtherWriters, ::testing::ValuesIn(KillCases()),
                         [](const auto& info) { return Name(info.param); });

// The hole the mark closes, step by step: an import dies after its mark but
// before local.dat, and the tray program then records as many plays as the
// import would have counted. Judged by the plays alone, the import would pass
// for landed and its plays would never be counted.
TEST(ImportRun, PlaysRecordedAfterAnImportDiedBeforeLocalDatAreNotTakenForIt) {
    DyingFileSystem files;
    files.files["music/local.dat"] = EmptyStatistics(Day("2024-03-02"));
    OtherWriter tray(Writer::Tray, files);
    files.DieAt(2);  // at local.dat, its save already in the journal
    EXPECT_THROW(RunImport(Request({{"scrobbles.csv", kLastfm}}), files, UtcZone{}), Killed);
    files.DieAt(-1);
    EXPECT_EQ(ParsePendingImport(files.files.at("music/imported.pending")).verdict, PendingVerdict::Open);
    tray.Plays(3);
    EXPECT_EQ(ParsePendingImport(files.files.at("music/imported.pending")).verdict, PendingVerdict::NotLanded);

    const ImportReport report = RunImport(Request({{"scrobbles.csv", kLastfm}}), files, UtcZone{});
    EXPECT_EQ(report.settled, PendingOutcome::NotLanded);
    EXPECT_EQ(report.summary.counted, 3);
    EXPECT_EQ(files.files.count("music/imported.pending"), 0u);
    const SongTable table = ParseStatistics(files.files.at("music/local.dat"));
    ASSERT_EQ(table.rows.size(), 2u);
    EXPECT_EQ(table.rows[0].Artist, "Artist");
    EXPECT_EQ(table.rows[0].TotalPlays, 3 + 2);
    EXPECT_EQ(table.rows[1].TotalPlays, 1);
    testing::ExpectJournalAgrees(DataFilesIn("music"), files);
}

// A program that keeps no mark (an older build) wrote local.dat in between:
// without evidence, the plays decide as before.
TEST(ImportRun, WithoutAVerdictThePlaysDecide) {
    DyingFileSystem files;
    files.files["music/local.dat"] = EmptyStatistics(Day("2024-03-02"));
    files.DieAt(3);  // at the ledger, after local.dat
    EXPECT_THROW(RunImport(Request({{"scrobbles.csv", kLastfm}}), files, UtcZone{}), Killed);
    files.DieAt(-1);
    SongTable table = ParseStatistics(files.files.at("music/local.dat"));
    Periods periods;
    AddPlayToTable(table, periods, NowPlaying{"Other", "Tune", ""}, Day("2024-03-10"));
    files.files["music/local.dat"] = FormatStatistics(table);
    const ImportReport report = RunImport(Request({{"scrobbles.csv", kLastfm}}), files, UtcZone{});
    EXPECT_EQ(report.settled, PendingOutcome::Landed);
    EXPECT_EQ(report.summary.counted, 0);
    EXPECT_EQ(ParseLedger(files.files.at("music/imported.dat")).entries.size(), 3u);
}

// A mark that cannot be read stops the import before anything is written.
TEST(ImportRun, DamagedMarkStopsTheImport) {
    MemoryFileSystem files;
    files.files["music/local.dat"] = EmptyStatistics(Day("2024-03-02"));
    files.files["music/imported.pending"] = "SpinTallies pending import 1\nrubbish";
    const auto before = files.files;
    try {
        RunImport(Request({{"scrobbles.csv", kLastfm}}), files, UtcZone{});
        FAIL() << "it imported";
    } catch (const SpinTalliesError& e) {
        EXPECT_EQ(e.kind, ErrorKind::Format);
        EXPECT_EQ(e.file, "imported.pending");
    }
    EXPECT_EQ(files.files, before);
}

// Our plays file with `n` plays of different songs in March 2024.
std::string ManyPlays(int n) {
    std::string tsv;
    for (int i = 0; i < n; ++i) {
        tsv += "2024-03-0" + std::to_string(1 + i % 9) + "\tArtist " + std::to_string(i) + "\tSong\tAlbum\n";
    }
    return tsv;
}

// The window's progress: each file by its name as it begins, the plays read
// so far growing within a file and across files, and a last word with
// everything read.
TEST(ImportRun, WatchIsToldEachFileAndThePlaysSoFar) {
    MemoryFileSystem files;
    ImportRequest request = Request({{"first.tsv", ManyPlays(1200)}, {"second.tsv", ManyPlays(600)}});
    std::vector<ImportProgress> told;
    request.watch = [&](const ImportProgress& p) {
        told.push_back(p);
        return true;
    };
    const ImportReport report = RunImport(request, files, UtcZone{});
    EXPECT_FALSE(report.cancelled);
    EXPECT_TRUE(report.wrote);
    ASSERT_FALSE(told.empty());
    std::vector<std::tuple<size_t, std::string, int64_t>> seen;  // file, name, plays
    for (size_t i = 0; i < told.size(); ++i) {
        EXPECT_EQ(told[i].files, 2u);
        seen.emplace_back(told[i].file, told[i].fileName, told[i].plays);
        if (i > 0) {
            EXPECT_GE(told[i].plays, told[i - 1].plays);
            EXPECT_GE(told[i].share, told[i - 1].share);
        }
    }
    const std::vector<std::tuple<size_t, std::string, int64_t>> expected{
        {0, "first.tsv", 0},     {0, "first.tsv", 500},   {0, "first.tsv", 1000},
        {1, "second.tsv", 1200}, {1, "second.tsv", 1700}, {1, "second.tsv", 1800}};
    EXPECT_EQ(seen, expected);
    EXPECT_DOUBLE_EQ(told.front().share, 0.0);
    EXPECT_DOUBLE_EQ(told.back().share, 1.0);
}

// A cancel at any word of the watch (a file beginning, plays read half-way
// through a file, everything read) leaves the folder byte for byte as it was:
// local.dat, the ledger and the mark untouched, and no lock file made.
TEST(ImportRun, CancelWritesNothing) {
    for (int stopAt = 0; stopAt < 6; ++stopAt) {
        SCOPED_TRACE(stopAt);
        MemoryFileSystem files;
        RunImport(Request({{"scrobbles.csv", kLastfm}}), files, UtcZone{});  // a folder with counts and a ledger
        const auto before = files.files;
        const int locks = files.locks;
        ImportRequest request = Request({{"first.tsv", ManyPlays(1200)}, {"second.tsv", ManyPlays(600)}});
        int words = 0;
        request.watch = [&](const ImportProgress&) { return words++ < stopAt; };
        const ImportReport report = RunImport(request, files, UtcZone{});
        EXPECT_TRUE(report.cancelled);
        EXPECT_FALSE(report.wrote);
        EXPECT_EQ(report.summary.counted, 0);
        EXPECT_EQ(words, stopAt + 1);  // not asked again after the cancel
        EXPECT_EQ(files.files, before);
        EXPECT_EQ(files.locks, locks);
    }
}

// Into the running program: a cancel leaves its table as it was.
TEST(ImportRun, CancelledImportLeavesTheProgramAlone) {
    MemoryFileSystem files;
    AppState state;
    state.data.folder = "music";
    const SongTable before = state.store.table;
    const ImportReport report =
        ImportIntoProgram(state, {{"first.tsv", "", ManyPlays(1200)}}, Day("2024-03-10"), files, UtcZone{},
                          [](const ImportProgress& p) { return p.plays < 500; });
    EXPECT_TRUE(report.cancelled);
    EXPECT_TRUE(files.files.empty());
    EXPECT_EQ(state.store.table.rows.size(), before.rows.size());
}

}  // namespace
}  // namespace spintallies
