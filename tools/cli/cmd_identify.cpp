// identify: which song the tray program would count for a window text and a
// playing file, and where the names came from.
#include <iostream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "cli_common.h"
#include "core/errors.h"
#include "core/file_io.h"
#include "core/name_storage.h"
#include "player/winamp/winamp_title.h"
#include "trackid/file_tags.h"
#include "trackid/resolve_track.h"
#include "trackid/tag_reader.h"

namespace spintallies::cli {

namespace {

struct IdentifyOptions {
    std::string title;  // Winamp's window text, UTF-8
    std::string format = "json";
    std::string file;   // the playlist's current entry; empty: none
    // The names a player reports itself (MPRIS), UTF-8; empty: none.
    std::string playerArtist;
    std::string playerTitle;
    std::string playerAlbum;
};

void RunIdentify(const IdentifyOptions& options) {
    if (options.file.empty() && options.title.empty() && options.playerArtist.empty() &&
        options.playerTitle.empty() && options.playerAlbum.empty()) {
        throw CLI::ValidationError("identify", "give a FILE, a --title or a player's names to identify");
    }
    // The tray program treats an unreadable file as one without tags; here a
    // path that cannot be read is more likely a mistyped one.
    if (!options.file.empty() && !TryReadFile(options.file)) {
        throw SpinTalliesError(ErrorKind::Io, options.file, "cannot be read");
    }
    const TrackNames player{NameFromUtf8(options.playerArtist), NameFromUtf8(options.playerTitle),
                            NameFromUtf8(options.playerAlbum)};
    // The same way as the tray program's: the file's other tags only when no ID3v2 tag names the song.
    const ResolvedTrack track =
        ResolveCurrentTrack(CleanWinampTitle(NameFromUtf8(options.title)), options.file, true, player);
    const TrackNames& now = track.names;
    const std::string source(TagSourceName(track.source));

    if (options.format == "text") {
        std::cout << "source: " << source << "\n"
                  << "artist: " << NameToUtf8(now.Artist) << "\n"
                  << "title: " << NameToUtf8(now.Title) << "\n"
                  << "album: " << NameToUtf8(now.Album) << "\n";
        return;
    }
    nlohmann::ordered_json out;
    out["source"] = source;
    out["artist"] = NameToUtf8(now.Artist);  // NUL bytes stay, written as \u0000
    out["title"] = NameToUtf8(now.Title);
    out["album"] = NameToUtf8(now.Album);
    std::cout << out.dump() << "\n";
}

}  // namespace

void RegisterIdentifyCommand(CLI::App& app) {
    auto options = std::make_shared<IdentifyOptions>();
    CLI::App* command = app.add_subcommand(
        "identify",
        "Show the artist, title and album the tray program would count for Winamp's window text "
        "and the file playing (ID3v2 tag first, then the file's other tags: Vorbis comments of FLAC, Ogg and "
        "Opus, MP4 atoms; then ID3v1, then the names the player reports, then the window text)");
    command->add_option("--title", options->title,
                        "Winamp's window text, for example '3. Band - Song - Winamp'");
    command->add_option("--format", options->format, "Output: json (default) or text")
        ->check(CLI::IsMember({"json", "text"}));
    command->add_option("FILE", options->file,
                        "The audio file that is the playlist's current entry (default: none)");
    command->add_option("--player-artist", options->playerArtist,
                        "The artist the player reports itself (an MPRIS player's xesam:artist)");
    command->add_option("--player-title", options->playerTitle,
                        "The title the player reports itself (xesam:title)");
    command->add_option("--player-album", options->playerAlbum,
                        "The album the player reports itself (xesam:album)");
    command->callback([options] { RunIdentify(*options); });
}

}  // namespace spintallies::cli
