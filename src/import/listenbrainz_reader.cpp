// ListenBrainz listens: the export zip holds listens/<year>/<month>.jsonl, one
// listen per line; older exports are one JSON array of the same listens. A
// listen is {"listened_at": Unix seconds (a fraction allowed), "track_metadata":
// {"artist_name", "track_name", "release_name" (optional)}, ...}.
#include "import/export_readers.h"
#include "import/json_support.h"
#include "import/reader_support.h"

namespace spintallies {

namespace {

using nlohmann::json;

// Reads one listen, the shared step of both shapes. A bad time or missing metadata object stops
// the import by throwing, and is tested before the names, so a listen without a title is still
// refused when its time is bad. `where` serves only the messages; `record` and `part` go into the
// play.
void TakeListen(const json& listen, const std::string& fileName, const std::string& where,
                uint32_t file, uint32_t record, uint16_t part, ReadResult& out) {
    if (!listen.is_object()) ThrowBadInput(fileName, where, "the listen is not a JSON object");
    ImportedPlay play;
    auto at = listen.find("listened_at");
    bool timeOk = false;
    // The time is accepted as a number or as a string of digits; another type, such as null,
    // leaves timeOk false.
    if (at != listen.end() && at->is_string()) {
        timeOk = ParseUnixSeconds(at->get<std::string>(), play.ms);
    } else if (at != listen.end()) {
        timeOk = JsonUnixSecondsToMs(*at, play.ms);
    }
    if (!timeOk) {
        ThrowBadInput(fileName, where,
                      at == listen.end() ? "the listen has no listened_at"
                                         : "listened_at is no time in Unix seconds");
    }
    auto meta = listen.find("track_metadata");
    if (meta == listen.end() || !meta->is_object()) {
        ThrowBadInput(fileName, where, "the listen has no track_metadata object");
    }
    // A name that is missing, null or not a string becomes empty, so a null artist_name leads to a
    // skipped listen, not an error. An empty album is allowed.
    play.artist = StringMember(*meta, "artist_name").value_or("");
    play.title = StringMember(*meta, "track_name").value_or("");
    play.album = StringMember(*meta, "release_name").value_or("");
    if (play.artist.empty() || play.title.empty()) {
        ++out.skipped[static_cast<size_t>(SkipReason::NoArtistOrTitle)];
        return;
    }
    play.file = file;
    play.record = record;
    play.part = part;
    AddPlay(out, std::move(play));
}

}  // namespace

void ReadListenBrainzJson(std::string_view text, const std::string& fileName, uint32_t file,
                          ReadResult& out) {
    out.format = ExportFormat::ListenBrainzJson;
    const auto count = ForEachJsonElement(text, fileName, "", [&](const json& listen, uint32_t n) {
        TakeListen(listen, fileName, RecordAt(n), file, n, 0, out);
    });
    // Tests whether an array was found, not its length: [] is accepted with no listens, while a
    // document that is an object is refused.
    if (!count) ThrowBadInput(fileName, "", "the file is not a JSON array of listens");
}

// Leaves out.format alone, so the caller must set it. Each line is parsed on its own and must hold
// one whole JSON value; lines of only spaces and tabs are passed over but do not end the read.
void ReadListenBrainzLines(std::string_view text, const std::string& fileName, uint32_t file,
                           uint16_t part, const std::string& where, ReadResult& out) {
    LineCursor lines{WithoutBom(text)};
    std::string_view line;
    const std::string prefix = where.empty() ? "" : where + " ";
    while (lines.Next(line)) {
        if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
        const std::string at = prefix + LineAt(lines.number);
        json listen;
        try {
            listen = json::parse(line.begin(), line.end());
        } catch (const json::exception& e) {
            // `at` is passed because the parser saw only this line: a line worked out from its
            // error offset would be 1 wherever the listen stands in the file.
            ThrowBadJson(e, line, fileName, at);
        }
        TakeListen(listen, fileName, at, file, lines.number, part, out);
    }
}

}  // namespace spintallies
