#include "trackid/resolve_track.h"

#include "core/name_storage.h"
#include "core/text.h"

namespace spintallies {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string StripTrailingNuls(std::string_view text) {
    while (!text.empty() && text.back() == '\0') text.remove_suffix(1);
    return std::string(text);
}

std::string StripPlaylistNumber(std::string_view text) {
    size_t dot = text.find('.');
    if (dot == std::string_view::npos) return std::string(text);
    if (dot + 2 >= text.size()) return {};
    return std::string(text.substr(dot + 2));
}

void SplitArtistTitle(std::string_view text, NowPlaying& nowPlaying) {
    const size_t n = text.size();
    if (n < 4) return;
    // Positions 0 .. n-4 (0-based): a separator ending at the text's last
    // character is not looked at.
    bool found = false;
    for (size_t i = 0; i + 3 < n; ++i) {
        if (text.substr(i, 3) == " - ") {
            nowPlaying.Artist = std::string(text.substr(0, i));
            nowPlaying.Title = std::string(text.substr(i + 3));
            found = true;
        }
    }
    if (found) return;
    for (size_t i = 0; i + 3 < n; ++i) {
        if (text[i] == '-') {
            nowPlaying.Artist = std::string(text.substr(0, i));
            nowPlaying.Title = std::string(text.substr(i + 1));
        }
    }
}

bool IsNumberText(std::string_view text) {
    std::string trimmed = TrimSpaces(text);
    std::string_view t = trimmed;
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) t.remove_prefix(1);
    int digits = 0, points = 0;
    for (char c : t) {
        if (IsDigit(c)) {
            ++digits;
        } else if (c == '.') {
            if (++points > 1) return false;
        } else {
            return false;
        }
    }
    return digits > 0;
}

std::string ApplyTrackNumberPrefixRule(std::string_view artist) {
    if (!IsNumberText(artist.substr(0, 2))) return std::string(artist);
    if (artist.size() >= 3 && IsDigit(artist[2])) return std::string(artist);
    // An artist of one or two characters has nothing left after the cut.
    std::string_view rest = artist.size() > 3 ? artist.substr(3) : std::string_view{};
    if (rest.size() >= 2 && static_cast<unsigned char>(rest[0]) < 91 && rest[1] == ' ') {
        rest.remove_prefix(2);
    }
    return TrimSpaces(rest);
}

void ResolveTrackFrom(const TagRead& tags, const std::string& cleanTitle, NowPlaying& nowPlaying,
                      int32_t& tagSource, bool hasListNumber) {
    nowPlaying = NowPlaying{};
    // ReadTags has already taken the names out of the ID3v2 body.
    if (!tags.V2Body.empty() &&
        (!tags.V2Title.empty() || !tags.V2Album.empty() || !tags.V2Artist.empty())) {
        nowPlaying.Artist = tags.V2Artist;
        nowPlaying.Album = tags.V2Album;
        nowPlaying.Title = tags.V2Title;
        tagSource = kFromId3v2;
        return;
    }
    if (tags.V1Artist != std::string(kId3v1FieldSize, ' ')) {
        nowPlaying.Artist = NameFromCp1252(TrimSpaces(StripTrailingNuls(tags.V1Artist)));
        nowPlaying.Album = NameFromCp1252(TrimSpaces(StripTrailingNuls(tags.V1Album)));
        nowPlaying.Title = NameFromCp1252(TrimSpaces(StripTrailingNuls(tags.V1Title)));
        tagSource = kFromId3v1;
        return;
    }
    tagSource = kFromWindowTitle;
    std::string working = hasListNumber ? StripPlaylistNumber(cleanTitle) : cleanTitle;
    SplitArtistTitle(working, nowPlaying);
    nowPlaying.Title = TrimSpaces(nowPlaying.Title);
    nowPlaying.Album = TrimSpaces(nowPlaying.Album);
    nowPlaying.Artist = ApplyTrackNumberPrefixRule(nowPlaying.Artist);
    if (nowPlaying.Title.empty()) nowPlaying.Title = working;
}

void ResolveCurrentTrack(AppState& state, PlayerLink& player) {
    state.nowPlaying = NowPlaying{};
    std::string cleanTitle = player.GetCleanTitle();
    std::string path = player.GetCurrentFilePath();
    TagRead tags = ReadTags(path);
    ResolveTrackFrom(tags, cleanTitle, state.nowPlaying, state.TagSource, player.TitleHasListNumber());
}

}  // namespace spintallies
