// Spotify's streaming history. The extended history (Streaming_History_Audio_*.json,
// formerly endsong_*.json) is an array of rows with `ts`, the UTC time the
// playback ended, `ms_played` and the master_metadata_* names; the play began
// ms_played before ts. The account-data history (StreamingHistory*.json) has
// `endTime` "YYYY-MM-DD HH:MM" (UTC), `artistName`, `trackName`, `msPlayed`.
// A row counts when it names a track and an artist (podcast rows name an
// episode instead) and played for at least 30 seconds.
#include "import/export_readers.h"
#include "import/json_support.h"
#include "import/reader_support.h"

namespace spintallies {

namespace {

using nlohmann::json;

// Turns the rows of a streaming history into plays, one JSON array element at a time. The first
// row settles whether the file is the extended or the account-data kind, and later rows must agree
// with it. Each row has its end time and duration parsed first, then its names, and the start is
// worked out from the end. A row that cannot be read throws and ends the import, while a readable
// row that does not count only raises its counter in out.skipped. Surviving plays go through
// AddPlay, which can also stop the reading.
bool HasText(const json& row, const char* name) {
    auto v = StringMember(row, name);
    return v && !v->empty();
}

// Milliseconds played: a whole number from 0, as a number or a digit string.
bool MsPlayed(const json& row, const char* name, int64_t& ms) {
    // The value is capped at 2^40 ms, about 34.8 years, so the caller can subtract it from a time
    // without overflow. On false, ms may already have been written and must not be used.
    auto it = row.find(name);
    if (it == row.end()) return false;
    if (it->is_number_unsigned()) {
        const uint64_t v = it->get<uint64_t>();
        if (v > (1ULL << 40)) return false;
        ms = static_cast<int64_t>(v);
        return true;
    }
    if (it->is_number_integer()) {
        ms = it->get<int64_t>();
        return ms >= 0 && ms <= (1LL << 40);
    }
    if (it->is_number_float()) {
        const double v = it->get<double>();
        // The condition is negated so that a NaN, which fails both comparisons, is refused too.
        if (!(v >= 0 && v <= static_cast<double>(1LL << 40))) return false;
        // The cast cuts the fraction off: 29999.9 becomes 29999 and so stays under the 30 second
        // limit.
        ms = static_cast<int64_t>(v);
        return true;
    }
    return false;
}

}  // namespace

void ReadSpotify(std::string_view text, const std::string& fileName, uint32_t file, ReadResult& out) {
    // out.format holds a real format from the start, so it cannot show whether a row has set it
    // yet.
    bool formatKnown = false;
    const auto count = ForEachJsonElement(text, fileName, "", [&](const json& row, uint32_t n) {
        const std::string where = RecordAt(n);
        if (!row.is_object()) ThrowBadInput(fileName, where, "the row is not a JSON object");
        // ts alone decides the kind, so a row with both ts and endTime is read as extended.
        const bool extended = row.contains("ts");
        if (!extended && !row.contains("endTime")) {
            ThrowBadInput(fileName, where, "the row has neither ts nor endTime");
        }
        const ExportFormat format =
            extended ? ExportFormat::SpotifyExtended : ExportFormat::SpotifyAccountData;
        if (!formatKnown) {
            out.format = format;
            formatKnown = true;
        } else if (out.format != format) {
            ThrowBadInput(fileName, where, "the rows mix the extended and the account-data history");
        }
        int64_t ended = 0;
        int64_t played = 0;
        ImportedPlay play;
        if (extended) {
            auto ts = StringMember(row, "ts");
            // Time and duration are checked before the names, so even a podcast row stops the
            // import when its ts is unreadable.
            if (!ts || !ParseIsoInstant(*ts, ended)) {
                ThrowBadInput(fileName, where, "ts is no time of the form YYYY-MM-DDTHH:MM:SSZ");
            }
            if (!MsPlayed(row, "ms_played", played)) {
                ThrowBadInput(fileName, where, "ms_played is no whole number of milliseconds");
            }
            play.artist = StringMember(row, "master_metadata_album_artist_name").value_or("");
            play.title = StringMember(row, "master_metadata_track_name").value_or("");
            play.album = StringMember(row, "master_metadata_album_album_name").value_or("");
            // Only a missing artist or title leads to the podcast test; a row naming both is
            // treated as a song even if it has an episode name. The album may stay empty.
            if (play.artist.empty() || play.title.empty()) {
                const bool spoken = HasText(row, "episode_name") || HasText(row, "episode_show_name") ||
                                    HasText(row, "audiobook_title");
                ++out.skipped[static_cast<size_t>(spoken ? SkipReason::Podcast
                                                         : SkipReason::NoArtistOrTitle)];
                return;
            }
        } else {
            auto end = StringMember(row, "endTime");
            if (!end || !ParseDateMinute(*end, ended)) {
                ThrowBadInput(fileName, where, "endTime is no time of the form YYYY-MM-DD HH:MM");
            }
            if (!MsPlayed(row, "msPlayed", played)) {
                ThrowBadInput(fileName, where, "msPlayed is no whole number of milliseconds");
            }
            // Here the presence of either key is enough, whatever its value, unlike the extended
            // rows, where the episode text must not be empty.
            if (row.contains("podcastName") || row.contains("episodeName")) {
                ++out.skipped[static_cast<size_t>(SkipReason::Podcast)];
                return;
            }
            play.artist = StringMember(row, "artistName").value_or("");
            play.title = StringMember(row, "trackName").value_or("");
            if (play.artist.empty() || play.title.empty()) {
                ++out.skipped[static_cast<size_t>(SkipReason::NoArtistOrTitle)];
                return;
            }
        }
        // Exactly 30000 ms counts; 29999 does not.
        if (played < kShortestPlayMs) {
            ++out.skipped[static_cast<size_t>(SkipReason::TooShort)];
            return;
        }
        // A playback that ended at 12:03:30 after 210000 ms began at 12:00:00. The base keeps its
        // default, Utc.
        play.ms = ended - played;
        // The subtraction only moves the time earlier, so only the lower bound needs testing
        // again.
        if (play.ms < kFirstPlayMs) ThrowBadInput(fileName, where, "the play began before 1900");
        play.file = file;
        play.record = n;
        AddPlay(out, std::move(play));
    });
    if (!count) ThrowBadInput(fileName, "", "the file is not a JSON array of streaming history rows");
}

}  // namespace spintallies
