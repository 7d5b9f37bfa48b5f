// Maloja's export: {"maloja": {...}, "scrobbles": [{"time": Unix seconds,
// "track": {"artists": [...], "title": ..., "album": {"albumtitle": ...} or
// null}}, ...]}. Several artists are joined with ", ".
#include "import/export_readers.h"
#include "import/json_support.h"
#include "import/reader_support.h"

namespace spintallies {

using nlohmann::json;

void ReadMaloja(std::string_view text, const std::string& fileName, uint32_t file, ReadResult& out) {
    out.format = ExportFormat::Maloja;
    const auto count = ForEachJsonElement(text, fileName, "scrobbles", [&](const json& scrobble,
                                                                             uint32_t n) {
        const std::string where = RecordAt(n);
        if (!scrobble.is_object()) ThrowBadInput(fileName, where, "the scrobble is not a JSON object");
        ImportedPlay play;
        auto time = scrobble.find("time");
        // The end() test has to come first, since dereferencing a missing member's iterator is
        // undefined. play.base keeps its default Utc, which is what ms holds here.
        const bool timeOk = time != scrobble.end() && JsonUnixSecondsToMs(*time, play.ms);
        if (!timeOk) ThrowBadInput(fileName, where, "time is no time in Unix seconds");
        auto track = scrobble.find("track");
        if (track == scrobble.end() || !track->is_object()) {
            ThrowBadInput(fileName, where, "the scrobble has no track object");
        }
        auto artists = track->find("artists");
        if (artists != track->end() && artists->is_array()) {
            for (const json& artist : *artists) {
                // Entries that are not strings, or are empty, are passed over, and the separator
                // is added only once a name is present: ["A", "", "B"] gives "A, B".
                if (!artist.is_string()) continue;
                const std::string& name = artist.get_ref<const std::string&>();
                if (name.empty()) continue;
                if (!play.artist.empty()) play.artist += ", ";
                play.artist += name;
            }
        }
        // A missing title becomes an empty one, so the test below catches both cases.
        play.title = StringMember(*track, "title").value_or("");
        auto album = track->find("album");
        // A null or missing album leaves play.album empty, which does not stop the play from
        // counting.
        if (album != track->end() && album->is_object()) {
            play.album = StringMember(*album, "albumtitle").value_or("");
        }
        if (play.artist.empty() || play.title.empty()) {
            ++out.skipped[static_cast<size_t>(SkipReason::NoArtistOrTitle)];
            return;
        }
        play.file = file;
        play.record = n;
        AddPlay(out, std::move(play));
    });
    if (!count) ThrowBadInput(fileName, "", "the file has no list of scrobbles");
}

}  // namespace spintallies
