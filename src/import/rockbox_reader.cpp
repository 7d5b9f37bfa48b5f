// Rockbox's .scrobbler.log (Audioscrobbler portable player log 1.1): header
// lines start with '#'; "#TZ/UTC" says the times are UTC, "#TZ/UNKNOWN" (and no
// TZ line) that they are the player's local wall clock. Each other line is
// artist, album, title, track number, length, L or S, Unix time of the start,
// MusicBrainz id, separated by tabs; only L (listened) lines count.
#include <vector>

#include "import/export_readers.h"
#include "import/reader_support.h"

namespace spintallies {

void ReadRockboxLog(std::string_view text, const std::string& fileName, uint32_t file,
                    ReadResult& out) {
    out.format = ExportFormat::RockboxLog;
    LineCursor lines{WithoutBom(text)};
    std::string_view line;
    std::vector<std::string_view> fields;
    PlayTimeBase base = PlayTimeBase::WallClock;
    while (lines.Next(line)) {
        if (line.empty()) continue;
        if (line[0] == '#') {
            if (line == "#TZ/UTC") base = PlayTimeBase::Utc;
            if (line == "#TZ/UNKNOWN") base = PlayTimeBase::WallClock;
            continue;
        }
        if (!IsUtf8(line)) ThrowBadInput(fileName, LineAt(lines.number), "the line is not UTF-8 text");
        SplitTabs(line, fields);
        if (fields.size() < 7 || fields.size() > 8) {
            ThrowBadInput(fileName, LineAt(lines.number),
                          "expected 8 fields separated by tabs (artist, album, title, track, length, "
                          "L or S, time, id), found " +
                              std::to_string(fields.size()));
        }
        if (fields[5] != "L" && fields[5] != "S") {
            ThrowBadInput(fileName, LineAt(lines.number),
                          "the sixth field is \"" + std::string(fields[5].substr(0, 20)) +
                              "\", not L (listened) or S (skipped)");
        }
        ImportedPlay play;
        if (!ParseUnixSeconds(fields[6], play.ms)) {
            ThrowBadInput(fileName, LineAt(lines.number),
                          Quoted(fields[6]) + " is no time in Unix seconds");
        }
        if (fields[5] == "S") {
            ++out.skipped[static_cast<size_t>(SkipReason::SkippedLine)];
            continue;
        }
        if (fields[0].empty() || fields[2].empty()) {
            ++out.skipped[static_cast<size_t>(SkipReason::NoArtistOrTitle)];
            continue;
        }
        play.base = base;
        play.artist = fields[0];
        play.album = fields[1];
        play.title = fields[2];
        play.file = file;
        play.record = lines.number;
        AddPlay(out, std::move(play));
    }
}

}  // namespace spintallies
