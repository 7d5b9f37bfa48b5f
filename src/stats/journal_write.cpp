#include "stats/journal_write.h"

#include <type_traits>
#include <utility>
#include <variant>

#include "core/errors.h"
#include "core/name_storage.h"
#include "core/version.h"
#include "stats/journal_file.h"
#include "stats/statistics_file.h"

namespace spintallies {

namespace {

// The bytes of the journal at `path` from `from` to `to`.
std::string ReadPart(const std::string& path, uint64_t from, uint64_t to, FileSystem& files) {
    return files.ReadRange(path, from, static_cast<size_t>(to - from));
}

int64_t SaveOf(const JournalLine& line) {
    return std::visit(
        [](const auto& l) -> int64_t {
            if constexpr (std::is_same_v<std::decay_t<decltype(l)>, JournalSave>) {
                return l.number;
            } else {
                return l.save;
            }
        },
        line);
}

void SetSave(JournalLine& line, int64_t number) {
    std::visit(
        [number](auto& l) {
            if constexpr (std::is_same_v<std::decay_t<decltype(l)>, JournalSave>) {
                l.number = number;
            } else {
                l.save = number;
            }
        },
        line);
}

// The end of a journal as a writer finds it.
struct JournalEnd {
    uint64_t size = 0;     // its bytes
    uint64_t whole = 0;    // where its last whole line ends (after the line feed)
    int64_t lastSave = 0;  // the save of its last readable line: every line names its save
};

// Reads the journal from its end, a few kilobytes at a time, only as far as
// its last readable line.
JournalEnd FindJournalEnd(const std::string& path, FileSystem& files) {
    JournalEnd end;
    if (!files.Exists(path)) return end;
    end.size = files.FileSize(path);
    uint64_t chunk = 4096;
    bool wholeFound = false;
    std::string problem;
    for (;;) {
        const uint64_t from = end.size > chunk ? end.size - chunk : 0;
        const std::string part = ReadPart(path, from, end.size, files);
        if (!wholeFound) {
            const size_t feed = part.rfind('\n');
            if (feed != std::string::npos) {
                end.whole = from + feed + 1;
                wholeFound = true;
            } else if (from == 0) {
                return end;  // not one whole line
            }
        }
        if (wholeFound) {
            // Lines wholly inside the part, from the last one back.
            size_t lineEnd = static_cast<size_t>(end.whole - from) - 1;  // its line feed
            for (;;) {
                const size_t feed = lineEnd == 0 ? std::string::npos : part.rfind('\n', lineEnd - 1);
                if (feed == std::string::npos && from != 0) break;  // this line begins before the part
                const size_t start = feed == std::string::npos ? 0 : feed + 1;
                const std::optional<JournalLine> line =
                    ParseJournalLine(std::string_view(part).substr(start, lineEnd - start), problem);
                if (line) {
                    end.lastSave = SaveOf(*line);
                    return end;
                }
                if (feed == std::string::npos) return end;  // the first line of the file
                lineEnd = feed;
            }
        }
        if (from == 0) return end;
        chunk *= 4;
    }
}

}  // namespace

void AppendSave(const std::string& path, const JournalSave& save, const std::vector<JournalLine>& lines,
                FileSystem& files) {
    const JournalEnd end = FindJournalEnd(path, files);
    // A line cut short by a crash belongs to a save that never landed.
    if (end.whole < end.size) files.CutTo(path, end.whole);
    const int64_t number = end.lastSave + 1;
    JournalLine opening = save;
    SetSave(opening, number);
    std::string text = FormatJournalLine(opening, kVersion);
    text += '\n';
    // The lines go in pieces of whole lines, so that a save of an import of
    // many plays never holds all its text at once. A save cut short between
    // two pieces never landed: local.dat is written only after the last.
    constexpr size_t kPiece = size_t{4} << 20;
    try {
        for (JournalLine line : lines) {
            SetSave(line, number);
            text += FormatJournalLine(line, kVersion);
            text += '\n';
            if (text.size() >= kPiece) {
                files.Append(path, text);
                text.clear();
            }
        }
        if (!text.empty()) files.Append(path, text);
    } catch (const SpinTalliesError&) {
        // What part of it went in is cut off again where that can be done;
        // where not, the next writer cuts an unfinished line, and whole lines
        // of a save whose local.dat was never written do not count.
        try {
            if (files.Exists(path)) files.CutTo(path, end.whole);
        } catch (const SpinTalliesError&) {
        }
        throw;
    }
}

JournalPlay JournalPlayOf(const NowPlaying& song, SerialDay day, std::string id, const PlayFacts& facts) {
    JournalPlay play;
    play.id = std::move(id);
    play.listenedAt = facts.listenedAt;
    play.day = day;
    play.artist = NameToUtf8(RecordableText(song.Artist));
    play.title = NameToUtf8(RecordableText(song.Title));
    play.album = NameToUtf8(RecordableText(song.Album));
    play.durationMs = facts.durationMs;
    play.listenedMs = facts.listenedMs;
    play.player = facts.player;
    play.source = facts.source;
    play.file = facts.file;
    play.format = facts.format;
    return play;
}

std::string JournalWriter(std::string_view program) { return std::string(program) + " " + kVersion; }

StatisticsStamp StampStatisticsOnDisk(const std::string& path, FileSystem& files) {
    if (!files.Exists(path)) return StampNoStatistics();
    const FileBytes bytes = files.ReadBytes(path);
    int64_t plays = 0;
    try {
        plays = TotalPlaysOf(ParseStatistics(bytes, FileNameOf(path)));
    } catch (const SpinTalliesError&) {
    }
    return StampStatistics(bytes.View(), plays);
}

void WriteStatistics(const StatisticsWrite& write, const std::string& path, FileSystem& files) {
    SettleOpenImport(path, files);
    JournalSave save;
    save.day = write.day;
    save.before = write.before ? *write.before : StampStatisticsOnDisk(path, files);
    save.after = StampStatistics(write.bytes, write.plays);
    save.by = write.by;
    AppendSave(PathBeside(path, kJournalFileName), save, write.lines, files);
    files.ReplaceWhole(path, write.bytes);
}

}  // namespace spintallies
