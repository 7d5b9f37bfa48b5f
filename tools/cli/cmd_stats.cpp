// record: one play added to local.dat exactly as the tray program adds it, and
// to the journal of plays beside it.
#include <cstdio>
#include <memory>
#include <string>

#include "charts/chart_span.h"
#include "cli_common.h"
#include "core/errors.h"
#include "core/file_io.h"
#include "core/file_lock.h"
#include "core/name_storage.h"
#include "stats/name_rules.h"
#include "stats/record_play.h"
#include "stats/rules_file.h"
#include "stats/statistics_file.h"

namespace spintallies::cli {

namespace {

struct RecordOptions {
    CommonOptions common;
    std::string artist;
    std::string title;
    std::string album;
};

// The lock of local.dat for a command's whole read-modify-write, waiting a
// few seconds for another writer; a failure says that nothing changed.
FileLock LockForWriting(const std::string& path, const std::string& outcome) {
    try {
        return LockDataFile(path, kCommandLockWait);
    } catch (const SpinTalliesError& e) {
        throw SpinTalliesError(e.kind, e.file, e.problem + "; " + outcome);
    }
}

void RunRecord(const RecordOptions& options) {
    const SerialDay today = ResolveToday(options.common);
    RequireFolder(options.common);
    DiskFileSystem files;
    const std::string path = DataFilesOf(options.common).statistics;
    // Held until the play is written: the play goes onto local.dat as it is on
    // disk now, and no other writer comes in between.
    const FileLock lock = LockForWriting(path, "nothing was recorded");
    SongTable table;
    Periods periods;
    LoadOrStartStatistics(table, periods, path, today, files);
    // The rules of rules.txt, read under the same lock, name the play.
    const RulesFile rules = LoadRules(DataFilesOf(options.common).rules, files);
    PrintRuleProblems(rules.problems);
    const NowPlaying given{NameFromUtf8(options.artist), NameFromUtf8(options.title), NameFromUtf8(options.album)};
    const RuledNames ruled = ApplyRules(rules.rules, given);
    if (ruled.excluded) {
        std::printf("Not recorded: a rule of %s excludes %s - %s; nothing was written.\n", kRulesFileName,
                    NameToUtf8(ruled.names.Artist).c_str(), NameToUtf8(ruled.names.Title).c_str());
        return;
    }
    const NowPlaying& song = ruled.names;
    // A play now has its time; one on a day given has only the day.
    PlayFacts facts;
    facts.source = PlaySource::Record;
    if (options.common.today.empty()) facts.listenedAt = SystemClock().UnixSeconds();
    RecordPlay(table, periods, song, today, path, files, facts, "spintallies-cli");
    DatedSpan week, month;
    SpanOfDay(table.StartDate, ChartPeriod::Week, today, week);
    SpanOfDay(table.StartDate, ChartPeriod::Month, today, month);
    if (ruled.changed) {
        std::printf("The rules of %s renamed it: %s - %s%s.\n", kRulesFileName, NameToUtf8(song.Artist).c_str(),
                    NameToUtf8(song.Title).c_str(),
                    song.Album.empty() ? "" : (" (" + NameToUtf8(song.Album) + ")").c_str());
    }
    std::printf("Recorded one play of %s - %s on %s (%s, %s); %d song%s in %s.\n",
                NameToUtf8(song.Artist).c_str(), NameToUtf8(song.Title).c_str(), FormatIsoDate(today).c_str(),
                PeriodCaption(week, true).c_str(), PeriodCaption(month, true).c_str(), SongCount(table),
                SongCount(table) == 1 ? "" : "s", path.c_str());
}

}  // namespace

void RegisterStatsCommands(CLI::App& app) {
    auto record = std::make_shared<RecordOptions>();
    CLI::App* recordCommand = app.add_subcommand(
        "record", "Record one play of a song on --today, as the tray program records it (renamed or left out by the rules of rules.txt)");
    AddCommonOptions(*recordCommand, record->common);
    // A song without an artist or a title is refused, as an import skips such rows.
    const CLI::Validator named(
        [](std::string& value) -> std::string {
            return value.find_first_not_of(" \t") == std::string::npos ? "must name something, not be empty" : "";
        },
        "TEXT");
    recordCommand->add_option("--artist", record->artist, "The song's artist")->required()->check(named);
    recordCommand->add_option("--title", record->title, "The song's title")->required()->check(named);
    recordCommand->add_option("--album", record->album, "The song's album (default: none)");
    recordCommand->callback([record] { RunRecord(*record); });
}

}  // namespace spintallies::cli
