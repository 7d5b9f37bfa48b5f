// The summary a window shows after an import, and when it shows progress.
#include "ui/model/import_window.h"

#include <gtest/gtest.h>

namespace spintallies {
namespace {

struct SummaryCase {
    const char* name;
    ImportReport report;
    const char* text;
};

// GoogleTest finds this function by the argument's type and prints the case name; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const SummaryCase& c, std::ostream* os) { *os << c.name; }

// The start day is the same before and after, so a report built on this one says nothing about a
// moved start unless a builder changes one of the two.
ImportReport Report(int64_t counted, int32_t newSongs) {
    ImportReport report;
    report.summary.counted = counted;
    report.summary.newSongs = newSongs;
    report.summary.startBefore = report.summary.startAfter = SerialFromCivil(2024, 3, 1);
    return report;
}

// The fresh flag is what brings the sentence with the start day. One play and one song also check
// the singular forms.
ImportReport Fresh() {
    ImportReport report = Report(1, 1);
    report.files = {{"scrobbles.csv", ExportFormat::LastfmCsv}};
    report.summary.fresh = true;
    return report;
}

ImportReport Skips() {
    ImportReport report = Report(12345, 1000);
    report.files = {{"a.json", ExportFormat::SpotifyExtended}, {".scrobbler.log", ExportFormat::RockboxLog}};
    // The array is indexed by the reason's enum value. The three counts add up to the total in the
    // text, 1 + 2,500 + 3 = 2,504, and reasons with a zero count are left out of it.
    report.summary.skipped[static_cast<size_t>(SkipReason::AlreadyImported)] = 1;
    report.summary.skipped[static_cast<size_t>(SkipReason::TooShort)] = 2500;
    report.summary.skipped[static_cast<size_t>(SkipReason::SkippedLine)] = 3;
    return report;
}

ImportReport MovedBack() {
    ImportReport report = Report(2, 0);
    // Only the later day changes, so the text must name both: from 2024-03-01 to 2019-12-31.
    report.summary.startAfter = SerialFromCivil(2019, 12, 31);
    return report;
}

ImportReport Cancelled() {
    ImportReport report = Report(0, 0);
    // A cancelled report is told in one sentence of its own, without the line on imported plays
    // that the other reports with zero counts get.
    report.cancelled = true;
    return report;
}

ImportReport Settled() {
    ImportReport report = Report(0, 0);
    report.summary.skipped[static_cast<size_t>(SkipReason::AlreadyImported)] = 4;
    // The outcome of the earlier, interrupted import adds a last line; the four skipped plays are
    // still reported before it.
    report.settled = PendingOutcome::Landed;
    return report;
}

ImportReport Ruled() {
    ImportReport report = Report(10, 2);
    // With both counts above zero the two rule effects share one sentence. A count of zero would
    // drop its half.
    report.summary.renamed = 1234;
    report.summary.excluded = 1;
    // The pair is the line number in the rules file and the reason, which the text puts in
    // brackets.
    report.ruleProblems = {{4, "a quote is not closed"}};
    return report;
}

class ImportSummary : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(ImportSummary, SaysWhatCameIn) { EXPECT_EQ(ImportSummaryText(GetParam().report), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(
    Reports, ImportSummary,
    ::testing::Values(
        SummaryCase{"FreshFolder", Fresh(),
                    "scrobbles.csv: Last.fm CSV\nImported 1 play (1 new song).\nThe statistics start on 2024-03-01."},
        SummaryCase{"SkipsByReason", Skips(),
                    "a.json: Spotify extended streaming history\n.scrobbler.log: Rockbox .scrobbler.log\n"
                    "Imported 12,345 plays (1,000 new songs).\n"
                    "Skipped 2,504 plays: 1 already imported, 2,500 under 30 s, 3 skipped (S line)."},
        SummaryCase{"StartMovedBack", MovedBack(),
                    "Imported 2 plays (0 new songs).\nThe start day moved back from 2024-03-01 to 2019-12-31; "
                    "every count stays in its week and month."},
        SummaryCase{"NothingNewAfterAnInterruption", Settled(),
                    "Imported 0 plays (0 new songs).\nSkipped 4 plays: 4 already imported.\n"
                    "An interrupted import had been written whole; its plays are marked imported."},
        SummaryCase{"RenamedAndExcluded", Ruled(),
                    "Imported 10 plays (2 new songs).\nThe rules renamed 1,234 plays and excluded 1 (not counted).\n"
                    "Line 4 of rules.txt is no rule (a quote is not closed); the other rules applied."},
        SummaryCase{"Cancelled", Cancelled(), "Import cancelled; nothing was imported."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ImportRulesLine, SaysWhatTheRulesDidOrWouldDo) {
    // The namespace is spelled out because the test fixture above has the same name and would be
    // found first.
    spintallies::ImportSummary s;
    EXPECT_EQ(ImportRulesLine(s, false), "");
    s.renamed = 1;
    EXPECT_EQ(ImportRulesLine(s, false), "The rules renamed 1 play.\n");
    EXPECT_EQ(ImportRulesLine(s, true), "The rules would rename 1 play.\n");
    // The same summary is changed step by step, so renamed has to go back to zero before the case
    // with exclusions alone.
    s.renamed = 0;
    s.excluded = 3;
    EXPECT_EQ(ImportRulesLine(s, false), "The rules excluded 3 plays (not counted).\n");
    s.renamed = 2;
    EXPECT_EQ(ImportRulesLine(s, true), "The rules would rename 2 plays and would exclude 3 (not counted).\n");
}

TEST(ImportProgress, ShownFromAMegabyteOfInput) {
    EXPECT_FALSE(ImportShowsProgress(0));
    // The limit itself counts as large enough: one byte less shows no progress, exactly the limit
    // does.
    EXPECT_FALSE(ImportShowsProgress(kImportProgressBytes - 1));
    EXPECT_TRUE(ImportShowsProgress(kImportProgressBytes));
}

struct ProgressCase {
    ImportProgress progress;
    const char* fileLine;
    const char* playsLine;
};

// The progress window's two lines: the file (numbered among several) and the
// plays read so far.
TEST(ImportProgress, NamesTheFileAndThePlaysSoFar) {
    // The file index starts at zero, so {1, 3} reads as "file 2 of 3". With a single file the
    // number is left out. The last value of each progress record appears in neither line.
    const ProgressCase cases[] = {
        {{0, 1, "scrobbles.csv", 0, 0.0}, "Reading scrobbles.csv…", "0 plays read"},
        {{0, 1, ".scrobbler.log", 1, 0.0}, "Reading .scrobbler.log…", "1 play read"},
        {{1, 3, "Streaming_History_Audio_2023.json", 123456, 0.3},
         "Reading Streaming_History_Audio_2023.json (file 2 of 3)…", "123,456 plays read"},
    };
    for (const ProgressCase& c : cases) {
        EXPECT_EQ(ImportFileLine(c.progress), c.fileLine);
        EXPECT_EQ(ImportPlaysLine(c.progress), c.playsLine);
    }
}

}  // namespace
}  // namespace spintallies
