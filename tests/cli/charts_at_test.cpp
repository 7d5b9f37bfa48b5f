// `spintallies-cli charts --at` on an imported history, against the plain
// transcription of the ranking rules: the same rows, marks and cells, for every
// kind and period at many dates.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <random>

#include "charts/build_chart.h"
#include "charts/chart_span.h"
#include "charts/song_groups.h"
#include "core/name_storage.h"
#include "core/text.h"
#include "stats/statistics_file.h"
#include "support/chart_oracle.h"
#include "support/recording_chart_list.h"
#include "support/temp_folder.h"

namespace spintallies {
namespace {

// The tests run the built program through the shell, so it must exist at this path before they
// start.
const std::string kCli = std::string(SPINTALLIES_BINARY_DIR) + "/tools/cli/spintallies-cli";

// Plays from Friday 1 March 2024 to the end of 2025, none in July 2024, names
// with accents, in Cyrillic and Japanese, in two letter cases, some songs
// without an album.
std::string ImportText() {
    // A fixed seed repeats the same history from run to run. Another standard library may draw
    // other numbers from it, which does no harm because the expected charts are worked out from
    // the imported file.
    std::mt19937 rng(2025);
    auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
    const char* const artists[] = {"Beyoncé", "BEYONCÉ", "Sigur Rós", "The Cure", "the cure", "Mötley Crüe",
                                   "Nina Simone", "Ólafur Arnalds", "Björk", "Кино", "КИНО", "東京事変"};
    std::string text;
    for (SerialDay day = SerialFromCivil(2024, 3, 1); day <= SerialFromCivil(2025, 12, 31); ++day) {
        const CivilDate date = CivilFromSerial(day);
        // July 2024 is skipped before a number is drawn; elsewhere about one day in three stays
        // without plays.
        if ((date.year == 2024 && date.month == 7) || between(0, 2) == 0) continue;
        for (int n = between(1, 4); n > 0; --n) {
            // The four artists to choose from move on with the month, so that ranks and movement
            // marks change. March draws from indexes 3 to 6, while December wraps round to 0 to 3,
            // which takes in both spellings of Beyoncé.
            const int a = (date.month + between(0, 3)) % 12;
            const int album = between(0, 2);
            // One line per play: date, artist, title and album, divided by tabs. Without an album
            // the line ends in a tab, so the field is empty but present.
            text += FormatIsoDate(day) + "\t" + artists[a] + "\tSong " + std::to_string(between(0, 3)) + "\t" +
                    (album == 2 ? std::string() : "Album " + std::to_string(album)) + "\n";
        }
    }
    return text;
}

// What the command prints to standard output.
// The words the JSON gives a row's movement mark.
std::string MarkName(MovementImage image) {
    switch (image) {
        case MovementImage::Up: return "up";
        case MovementImage::Down: return "down";
        case MovementImage::Same: return "same";
        case MovementImage::New: return "new";
        // MovementImage::None comes here, as does any value without a case above.
        default: return "none";
    }
}

// Each call overwrites out.json. A failing command is reported with its text but does not stop
// here, so the caller still gets whatever was written.
std::string RunCli(const std::string& command, const testing::TempFolder& scratch) {
    EXPECT_EQ(std::system((command + " > " + scratch.File("out.json")).c_str()), 0) << command;
    return scratch.Read("out.json");
}

TEST(ChartsAtCommand, MatchesTheRankingRulesOnAnImportedHistory) {
    // Command output goes to a folder of its own, so that it never lands among the data files
    // being read.
    testing::TempFolder folder, scratch;
    folder.Write("plays.txt", ImportText());
    ASSERT_EQ(std::system((kCli + " import --folder " + folder.path + " " + folder.File("plays.txt") + " > /dev/null")
                              .c_str()),
              0);
    // The expected charts start from the local.dat that the import has just written, so both sides
    // rank the same counts.
    const SongTable table = ParseStatistics(folder.Read("local.dat"));

    // The dates take in the start of the history, the month without plays, two days of one week
    // that lie in different years, and a day after the last play.
    const char* const dates[] = {"2024-03-01", "2024-03-02", "2024-07-15", "2024-08-04",
                                 "2024-12-31", "2025-01-01", "2025-06-15", "2026-02-01"};
    const struct {
        const char* option;
        ChartKind kind;
    } kinds[] = {{"tracks", ChartKind::Tracks}, {"artists", ChartKind::Artists}, {"albums", ChartKind::Albums}};
    const struct {
        const char* option;
        ChartPeriod period;
    } periods[] = {{"week", ChartPeriod::Week},
                   {"month", ChartPeriod::Month},
                   {"year", ChartPeriod::Year},
                   {"alltime", ChartPeriod::AllTime}};
    for (const char* date : dates) {
        SerialDay day = 0;
        ASSERT_TRUE(ParseIsoDate(date, day));
        for (const auto& kind : kinds) {
            for (const auto& period : periods) {
                // The fixed --today keeps the result independent of the clock, and the 20 entries
                // must equal the limit given to the oracle below.
                const std::string command = kCli + " charts --folder " + folder.path +
                                            " --today 2026-03-01 --format json --entries 20 --at " + date +
                                            " --kind " + kind.option + " --period " + period.option;
                const nlohmann::json shown = nlohmann::json::parse(RunCli(command, scratch));

                DatedSpan dated;
                ASSERT_TRUE(SpanOfDay(table.StartDate, period.period, day, dated));
                EXPECT_EQ(shown["firstDay"], FormatIsoDate(dated.firstDay)) << command;
                EXPECT_EQ(shown["lastDay"], FormatIsoDate(dated.lastDay)) << command;
                testing::RecordingChartList rules;
                // The oracle gets the span ready-made, with a flag that tells whether its slots
                // are weeks, and works out the rows and marks from there.
                oracle::ShowSpanChart(table, kind.kind,
                                      {dated.span.history == SlotHistory::Weeks, dated.span.first, dated.span.last},
                                      dated.movement, 20, rules);
                // Must stop the test on a mismatch, because the loop below indexes the JSON rows
                // by the oracle's count.
                ASSERT_EQ(shown["rows"].size(), rules.rows.size()) << command;
                for (size_t r = 0; r < rules.rows.size(); ++r) {
                    const nlohmann::json& row = shown["rows"][r];
                    EXPECT_EQ(row["text"], rules.rows[r].text) << command << " row " << r;
                    EXPECT_EQ(row["mark"], MarkName(rules.rows[r].image)) << command << " row " << r;
                    ASSERT_EQ(row["cells"].size(), rules.rows[r].cells.size()) << command << " row " << r;
                    for (size_t c = 0; c < rules.rows[r].cells.size(); ++c) {
                        // The oracle's cells hold names in their stored form, while the JSON has
                        // UTF-8, so they are converted before comparing.
                        EXPECT_EQ(row["cells"][c], NameToUtf8(rules.rows[r].cells[c])) << command << " row " << r;
                    }
                }
            }
        }
    }
}

TEST(ChartsAtCommand, ADayBeforeTheStatisticsIsMisuse) {
    testing::TempFolder folder;
    folder.Write("plays.txt", "2024-03-01\tA\tB\tC\n");
    ASSERT_EQ(std::system((kCli + " import --folder " + folder.path + " " + folder.File("plays.txt") + " > /dev/null")
                              .c_str()),
              0);
    // The only play is on Friday 1 March 2024, in the week from Sunday 25 February. The 24th is
    // the Saturday before, so it lies outside even that first week.
    const std::string command = kCli + " charts --folder " + folder.path + " --at 2024-02-24 2> /dev/null";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not the exit code; WEXITSTATUS has a meaning only after a
    // normal exit.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
}

}  // namespace
}  // namespace spintallies
