// A whole import on a folder in memory: files of several formats, read again,
// overlapping, a dry run, and a crash at every write.
#include "app/import_run.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/errors.h"
#include "core/name_storage.h"
#include "import/reader_support.h"
#include "stats/memory_files.h"
#include "stats/packed_count.h"
#include "stats/statistics_file.h"

namespace spintallies {
namespace {

using testing::MemoryFileSystem;

// UTC as the local zone, so the days are plain to see.
struct UtcZone : TimeZoneRules {
    SerialDay LocalDayOf(int64_t ms) const override { return UtcDayOf(ms); }
    int64_t UtcOfWallClock(int64_t ms) const override { return ms; }
};

// A file system that dies at its n-th replacement: that write and every write
// after it fail, as if the process had been killed there.
struct DyingFileSystem : MemoryFileSystem {
    int dieAt = -1;
    int attempts = 0;
    void ReplaceWhole(const std::string& path, const std::string& bytes) override {
        if (dieAt >= 0 && attempts++ >= dieAt) throw std::runtime_error("killed");
        MemoryFileSystem::ReplaceWhole(path, bytes);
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
    const std::vector<std::string> expected = {"read plays.csv", "lock local.dat", "read local.dat",
                                               "write imported.dat", "write local.dat", "write imported.dat"};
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

// A crash at each of the three writes, then the same import again: the end is
// the same as one clean import, and a third run counts nothing.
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

    files.dieAt = GetParam();
    EXPECT_ANY_THROW(RunImport(first, files, UtcZone{}));
    files.dieAt = -1;
    RunImport(both, files, UtcZone{});
    EXPECT_EQ(files.files.at("music/local.dat"), clean.files.at("music/local.dat"));
    EXPECT_EQ(ParseLedger(files.files.at("music/imported.dat")).entries,
              ParseLedger(clean.files.at("music/imported.dat")).entries);
    EXPECT_EQ(RunImport(both, files, UtcZone{}).summary.counted, 0);
}

INSTANTIATE_TEST_SUITE_P(AtEachWrite, CrashDuringImport, ::testing::Values(0, 1, 2),
                         [](const auto& info) { return "Write" + std::to_string(info.param + 1); });

}  // namespace
}  // namespace spintallies
