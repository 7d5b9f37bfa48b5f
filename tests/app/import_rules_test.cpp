// The rules of rules.txt in an import: the plays counted under the names the
// rules give them, excluded plays left out, both counted in the summary, and
// the once-only check that sees through a rule added between two imports.
#include "app/import_run.h"

#include <gtest/gtest.h>

#include "core/name_storage.h"
#include "stats/journal_file.h"
#include "stats/journal_write.h"
#include "stats/memory_files.h"
#include "stats/statistics_file.h"

namespace spintallies {
namespace {

using testing::MemoryFileSystem;

struct UtcZone : TimeZoneRules {
    SerialDay LocalDayOf(int64_t ms) const override { return UtcDayOf(ms); }
    int64_t UtcOfWallClock(int64_t ms) const override { return ms; }
};

SerialDay Day(const char* iso) {
    SerialDay d = 0;
    ParseIsoDate(iso, d);
    return d;
}

// Last.fm: spelling variants of one artist, a remastered title and a lullaby.
const std::string kLastfm =
    "uts,utc_time,artist,artist_mbid,album,album_mbid,track,track_mbid\n"
    "1709467200,\"03 Mar 2024, 12:00\",Beatles,,Help!,,Help! - Remastered 2009,\n"
    "1709380800,\"02 Mar 2024, 12:00\",The Beatles,,Help!,,Help!,\n"
    "1709294400,\"01 Mar 2024, 12:00\",beatles,,Help!,,Yesterday,\n"
    "1709208000,\"29 Feb 2024, 12:00\",Kids Choir,,,,Little Lullaby,\n";

ImportRequest Request(const std::string& bytes) {
    ImportRequest request;
    request.folder = "music";
    request.today = Day("2024-03-10");
    request.inputs.push_back({"scrobbles.csv", "", bytes});
    return request;
}

TEST(ImportRules, PlaysAreCountedUnderTheRulesNamesAndExcludedOnesLeftOut) {
    MemoryFileSystem files;
    files.files["music/rules.txt"] =
        "artist \"Beatles\" = \"The Beatles\"\n"
        "preset remastered\n"
        "exclude title \"*lullaby*\"\n"
        "bad \"line\n";
    const ImportReport report = RunImport(Request(kLastfm), files, UtcZone{});
    EXPECT_EQ(report.summary.counted, 3);
    EXPECT_EQ(report.summary.renamed, 2);  // "Beatles" twice (one of them remastered too)
    EXPECT_EQ(report.summary.excluded, 1);
    EXPECT_EQ(report.summary.newSongs, 2);
    ASSERT_EQ(report.ruleProblems.size(), 1u);
    EXPECT_EQ(report.ruleProblems[0].line, 4);
    const SongTable table = ParseStatistics(files.files.at("music/local.dat"));
    ASSERT_EQ(table.rows.size(), 2u);
    EXPECT_EQ(table.rows[0].Artist, "The Beatles");  // Yesterday, the first play
    EXPECT_EQ(table.rows[1].Artist, "The Beatles");
    EXPECT_EQ(table.rows[1].Title, "Help!");
    EXPECT_EQ(table.rows[1].TotalPlays, 2);
    // The journal holds the names counted.
    const JournalContents journal = ReadJournal(files.files.at("music/plays.jsonl"),
                                                StampStatisticsOnDisk("music/local.dat", files));
    ASSERT_EQ(journal.plays.size(), 3u);
    for (const JournalPlay& play : journal.plays) EXPECT_EQ(play.artist, "The Beatles");
}

// The ledger keeps each play by the names the export gave: a rule added
// after an import does not make its plays new.
TEST(ImportRules, ImportingTheSameExportAfterARuleAddsNothing) {
    MemoryFileSystem files;
    RunImport(Request(kLastfm), files, UtcZone{});
    const SongTable before = ParseStatistics(files.files.at("music/local.dat"));
    EXPECT_EQ(before.rows.size(), 4u);  // "Beatles" and "beatles" are one artist
    files.files["music/rules.txt"] = "artist \"Beatles\" = \"The Beatles\"\npreset remastered\n";
    const auto filesBefore = files.files;
    const ImportReport again = RunImport(Request(kLastfm), files, UtcZone{});
    EXPECT_EQ(again.summary.counted, 0);
    EXPECT_EQ(again.summary.renamed, 0);
    EXPECT_EQ(again.summary.skipped[static_cast<size_t>(SkipReason::AlreadyImported)], 4);
    EXPECT_FALSE(again.wrote);
    EXPECT_EQ(files.files, filesBefore);
}

// And the other way round: plays imported under a rule are known by their
// export's names once the rule is gone.
TEST(ImportRules, ImportingAgainWithoutTheRuleAddsNothingEither) {
    MemoryFileSystem files;
    files.files["music/rules.txt"] = "artist \"Beatles\" = \"The Beatles\"\nexclude artist \"Kids*\"\n";
    RunImport(Request(kLastfm), files, UtcZone{});
    files.files["music/rules.txt"] = "";
    const ImportReport again = RunImport(Request(kLastfm), files, UtcZone{});
    // The excluded play was never counted, so it counts now.
    EXPECT_EQ(again.summary.counted, 1);
    EXPECT_EQ(again.summary.skipped[static_cast<size_t>(SkipReason::AlreadyImported)], 3);
}

TEST(ImportRules, DryRunCountsTheSameAndWritesNothing) {
    MemoryFileSystem files;
    files.files["music/rules.txt"] = "exclude artist \"kids choir\"\n";
    ImportRequest request = Request(kLastfm);
    request.dryRun = true;
    const ImportReport report = RunImport(request, files, UtcZone{});
    EXPECT_EQ(report.summary.counted, 3);
    EXPECT_EQ(report.summary.excluded, 1);
    EXPECT_EQ(files.files.size(), 1u);  // rules.txt alone
}

}  // namespace
}  // namespace spintallies
