// Last.fm scrobbles as CSV, in its two shapes: with the header
// uts,utc_time,artist,artist_mbid,album,album_mbid,track,track_mbid (the play's
// time is `uts`, Unix seconds), or without a header as artist,album,track,date
// with the date "DD Mon YYYY HH:MM" in UTC. Rows come newest first; the order
// does not matter here.
#include <vector>

#include "import/csv.h"
#include "import/export_readers.h"
#include "import/reader_support.h"

namespace spintallies {

namespace {

constexpr std::string_view kHeader = "uts,utc_time,artist,artist_mbid,album,album_mbid,track,track_mbid";

}  // namespace

// An exact match: the line must come without its line ending or a byte-order mark.
bool IsLastfmHeader(std::string_view firstLine) { return firstLine == kHeader; }

// A row with a wrong field count, time or encoding ends the whole read by throwing, when `out` may
// already hold plays from earlier rows; a row without artist or title is only counted as skipped.
void ReadLastfmCsv(std::string_view text, const std::string& fileName, uint32_t file,
                   ReadResult& out) {
    text = WithoutBom(text);
    CsvReader reader{text};
    std::vector<std::string> fields;
    std::string problem;
    // Compares only the start of the text, so the line ending after the header does not matter. A
    // text shorter than the header cannot match and is read as the four-field shape.
    const bool header = text.substr(0, kHeader.size()) == kHeader;
    out.format = header ? ExportFormat::LastfmCsv : ExportFormat::LastfmCsvNoHeader;
    const size_t expected = header ? 8 : 4;
    // Consumes the header row, which the loop would otherwise try to read as a play.
    if (header) reader.Next(fields, problem);
    while (reader.Next(fields, problem)) {
        if (!problem.empty()) ThrowBadInput(fileName, LineAt(reader.line), problem);
        // Must come before the field count, which would refuse a blank line for having 1 field
        // instead of 8 or 4.
        if (fields.size() == 1 && fields[0].empty()) continue;  // a blank line
        if (fields.size() != expected) {
            ThrowBadInput(fileName, LineAt(reader.line),
                          "expected " + std::to_string(expected) + " fields (" +
                              (header ? std::string(kHeader) : "artist,album,track,date") +
                              "), found " + std::to_string(fields.size()));
        }
        ImportedPlay play;
        play.file = file;
        play.record = reader.line;
        if (header) {
            if (!ParseUnixSeconds(fields[0], play.ms)) {
                ThrowBadInput(fileName, LineAt(reader.line),
                              Quoted(fields[0]) + " is no time in Unix seconds");
            }
            // Positions follow kHeader, counted from 0: artist 2, album 4, track 6.
            play.artist = std::move(fields[2]);
            play.album = std::move(fields[4]);
            play.title = std::move(fields[6]);
        } else {
            if (!ParseLastfmDate(fields[3], play.ms)) {
                ThrowBadInput(fileName, LineAt(reader.line),
                              Quoted(fields[3]) + " is no date of the form DD Mon YYYY HH:MM");
            }
            play.artist = std::move(fields[0]);
            play.album = std::move(fields[1]);
            play.title = std::move(fields[2]);
        }
        // Tested before the empty names, so a row with a badly encoded album is refused even when
        // it has no title.
        if (!IsUtf8(play.artist) || !IsUtf8(play.album) || !IsUtf8(play.title)) {
            ThrowBadInput(fileName, LineAt(reader.line), "the line is not UTF-8 text");
        }
        if (play.artist.empty() || play.title.empty()) {
            ++out.skipped[static_cast<size_t>(SkipReason::NoArtistOrTitle)];
            continue;
        }
        AddPlay(out, std::move(play));
    }
}

}  // namespace spintallies
