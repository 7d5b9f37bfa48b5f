// record and import: plays added to local.dat exactly as the tray program adds
// them, one at a time (record) or a whole history at once (import).
#include <cstdio>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "cli_common.h"
#include "core/errors.h"
#include "core/file_io.h"
#include "core/file_lock.h"
#include "core/name_storage.h"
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

struct ImportOptions {
    CommonOptions common;
    std::string input;
};

// One line of an import: a play of a song on a day.
struct ImportedPlay {
    int line = 0;
    SerialDay day = 0;
    NowPlaying song;
};

std::string StatisticsPath(const CommonOptions& options) {
    return PathInFolder(WithoutTrailingSeparators(options.folder), kStatisticsFileName);
}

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
    DiskFileSystem files;
    const std::string path = StatisticsPath(options.common);
    // Held until the play is written: the play goes onto local.dat as it is on
    // disk now, and no other writer comes in between.
    const FileLock lock = LockForWriting(path, "nothing was recorded");
    SongTable table;
    Periods periods;
    LoadOrStartStatistics(table, periods, path, today, files);
    const NowPlaying song{NameFromUtf8(options.artist), NameFromUtf8(options.title), NameFromUtf8(options.album)};
    RecordPlay(table, periods, song, today, path, files);
    std::printf("Recorded one play of %s - %s on %s (week %d, month %d); %d song%s in %s.\n",
                NameToUtf8(song.Artist).c_str(), NameToUtf8(song.Title).c_str(), FormatIsoDate(today).c_str(),
                periods.WeekIndex, periods.MonthIndex, SongCount(table), SongCount(table) == 1 ? "" : "s",
                path.c_str());
}

bool IsBlank(const std::string& line) {
    return line.find_first_not_of(" \t") == std::string::npos;
}

[[noreturn]] void BadLine(const std::string& source, int line, const std::string& problem) {
    throw SpinTalliesError(ErrorKind::Format, source,
                           "line " + std::to_string(line) + ": " + problem + "; nothing was imported");
}

// The plays of an import text, checked whole before anything is recorded.
std::vector<ImportedPlay> ParseImport(const std::string& text, const std::string& source) {
    std::vector<ImportedPlay> plays;
    size_t pos = 0;
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) pos = 3;  // a UTF-8 byte order mark
    int lineNumber = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (IsBlank(line)) continue;

        std::vector<std::string> fields;
        size_t start = 0;
        while (true) {
            size_t tab = line.find('\t', start);
            fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos
                                                                         : tab - start));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        if (fields.size() < 3 || fields.size() > 4) {
            BadLine(source, lineNumber,
                    "expected YYYY-MM-DD, artist, title and album separated by tabs, found " +
                        std::to_string(fields.size()) + " field" +
                        (fields.size() == 1 ? "" : "s"));
        }
        ImportedPlay play;
        play.line = lineNumber;
        if (!ParseIsoDate(fields[0], play.day)) {
            BadLine(source, lineNumber, "\"" + fields[0] + "\" is no date of the form YYYY-MM-DD");
        }
        if (!plays.empty() && play.day < plays.back().day) {
            BadLine(source, lineNumber,
                    "the date " + fields[0] + " comes before " + FormatIsoDate(plays.back().day) +
                        " on line " + std::to_string(plays.back().line) +
                        " (dates must never decrease)");
        }
        play.song.Artist = NameFromUtf8(fields[1]);
        play.song.Title = NameFromUtf8(fields[2]);
        play.song.Album = fields.size() == 4 ? NameFromUtf8(fields[3]) : std::string();
        plays.push_back(std::move(play));
    }
    return plays;
}

std::string ReadImportText(const std::string& input, std::string& source) {
    if (input == "-") {
        source = "standard input";
        std::string text{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
        if (std::cin.bad()) throw SpinTalliesError(ErrorKind::Io, source, "cannot be read");
        return text;
    }
    source = FileNameOf(input);
    std::optional<std::string> text = TryReadFile(input);
    if (!text) throw SpinTalliesError(ErrorKind::Io, source, "cannot be read");
    return *text;
}

void RunImport(const ImportOptions& options) {
    const bool todayGiven = !options.common.today.empty();
    const SerialDay today = todayGiven ? ResolveToday(options.common) : 0;
    std::string source;
    const std::string text = ReadImportText(options.input, source);
    const std::vector<ImportedPlay> plays = ParseImport(text, source);
    const std::string path = StatisticsPath(options.common);
    if (plays.empty()) {
        std::printf("No plays to import; %s is unchanged.\n", path.c_str());
        return;
    }
    const SerialDay start = todayGiven ? today : plays.front().day;
    if (plays.front().day < start) {
        BadLine(source, plays.front().line,
                "the date " + FormatIsoDate(plays.front().day) + " comes before " +
                    FormatIsoDate(start) + ", the day the import starts");
    }

    DiskFileSystem files;
    SongTable table;
    Periods periods;
    const FileLock lock = LockForWriting(path, "nothing was imported");
    LoadOrStartStatistics(table, periods, path, start, files);
    const int32_t songsBefore = SongCount(table);
    for (const ImportedPlay& play : plays) {
        try {
            AddPlayToTable(table, periods, play.song, play.day);
        } catch (const SpinTalliesError& e) {
            throw SpinTalliesError(e.kind, e.file,
                                   e.problem + " (line " + std::to_string(play.line) + " of " +
                                       source + "); nothing was imported");
        }
    }
    SaveStatistics(table, path, files);
    const int32_t newSongs = SongCount(table) - songsBefore;
    std::printf("Imported %zu play%s (%d new song%s) into %s.\n", plays.size(),
                plays.size() == 1 ? "" : "s", newSongs, newSongs == 1 ? "" : "s", path.c_str());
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

    auto import = std::make_shared<ImportOptions>();
    CLI::App* importCommand = app.add_subcommand(
        "import",
        "Record a history of plays: lines YYYY-MM-DD<TAB>artist<TAB>title<TAB>album, dates never "
        "decreasing. local.dat is written once, at the end, with every play or not at all");
    AddCommonOptions(*importCommand, import->common);
    importCommand
        ->add_option("FILE", import->input, "The file of plays, or - for standard input")
        ->required();
    importCommand->callback([import] { RunImport(*import); });
}

}  // namespace spintallies::cli
