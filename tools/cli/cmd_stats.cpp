// record: one play added to local.dat exactly as the tray program adds it.
#include <cstdio>
#include <memory>
#include <string>

#include "cli_common.h"
#include "core/app_state.h"
#include "core/errors.h"
#include "core/file_io.h"
#include "core/text.h"
#include "stats/record_play.h"
#include "stats/statistics_file.h"

namespace spintallies::cli {

namespace {

struct RecordOptions {
    CommonOptions common;
    std::string artist;
    std::string title;
    std::string album;
};

std::string StatisticsPath(const CommonOptions& options) {
    AppState state;
    state.ProgramFolder = options.folder;
    while (state.ProgramFolder.size() > 1 &&
           (state.ProgramFolder.back() == '/' || state.ProgramFolder.back() == '\\')) {
        state.ProgramFolder.pop_back();
    }
    return DataFilePath(state, kStatisticsFileName);
}

void RunRecord(const RecordOptions& options) {
    const SerialDay today = ResolveToday(options.common);
    DiskFileSystem files;
    AppState state;
    const std::string path = StatisticsPath(options.common);
    state.ProgramFolder = path.substr(0, path.size() - std::string(kStatisticsFileName).size() - 1);
    LoadOrStartStatistics(state.table, state.periods, path, today, files);
    state.nowPlaying.Artist = Utf8ToCp1252(options.artist);
    state.nowPlaying.Title = Utf8ToCp1252(options.title);
    state.nowPlaying.Album = Utf8ToCp1252(options.album);
    FixedClock clock;
    clock.today = today;
    RecordPlay(state, clock, files);
    std::printf("Recorded one play of %s - %s on %s (week %d, month %d); %d song%s in %s.\n",
                Cp1252ToUtf8(state.nowPlaying.Artist).c_str(),
                Cp1252ToUtf8(state.nowPlaying.Title).c_str(), FormatIsoDate(today).c_str(),
                state.periods.WeekIndex, state.periods.MonthIndex, SongCount(state.table),
                SongCount(state.table) == 1 ? "" : "s", path.c_str());
}

}  // namespace

void RegisterStatsCommands(CLI::App& app) {
    auto record = std::make_shared<RecordOptions>();
    CLI::App* recordCommand = app.add_subcommand(
        "record", "Record one play of a song on --today, as the tray program records it");
    AddCommonOptions(*recordCommand, record->common);
    recordCommand->add_option("--artist", record->artist, "The song's artist")->required();
    recordCommand->add_option("--title", record->title, "The song's title")->required();
    recordCommand->add_option("--album", record->album, "The song's album (default: none)");
    recordCommand->callback([record] { RunRecord(*record); });
}

}  // namespace spintallies::cli
