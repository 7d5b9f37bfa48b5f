/*
 * Chooses one source for a song's names and takes artist, title and album from that source alone,
 * without mixing. ResolveCurrentTrack does the file reading and hands the results to
 * ResolveTrackFrom, which opens no file and returns at the first source that qualifies. Only the
 * window text passes through the splitting helpers, and their order matters: the list number goes
 * first, then the text is split, then a number prefix is cut from the artist.
 */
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
    // With nothing past the skipped character the result is empty: "7. " has its dot at 1 and size
    // 3. "12. Abba" is cut from position 4.
    if (dot + 2 >= text.size()) return {};
    return std::string(text.substr(dot + 2));
}

void SplitArtistTitle(std::string_view text, TrackNames& nowPlaying) {
    const size_t n = text.size();
    if (n < 4) return;
    // Positions 0 .. n-4 (0-based): a separator ending at the text's last
    // character is not looked at.
    bool found = false;
    // There is no early exit, so each later match overwrites the earlier one: "A - B - C" ends as
    // artist "A - B" and title "C".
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
    // A third digit means a longer number, so "1999" stays whole.
    if (artist.size() >= 3 && IsDigit(artist[2])) return std::string(artist);
    // An artist of one or two characters has nothing left after the cut.
    std::string_view rest = artist.size() > 3 ? artist.substr(3) : std::string_view{};
    // 91 is the code after 'Z', so a lowercase letter is not cut. "07 - Abba" leaves "- Abba"
    // here, then "Abba". The cast keeps bytes above 127 from comparing as negative and passing.
    if (rest.size() >= 2 && static_cast<unsigned char>(rest[0]) < 91 && rest[1] == ' ') {
        rest.remove_prefix(2);
    }
    return TrimSpaces(rest);
}

namespace {

// Both functions below use this one test, so ReadFileTags is skipped only when its result would
// not be used.
bool HasId3v2Names(const TagRead& tags) {
    // ReadTags has already taken the names out of the ID3v2 body.
    return !tags.V2Body.empty() && (!tags.V2Title.empty() || !tags.V2Album.empty() || !tags.V2Artist.empty());
}

}  // namespace

ResolvedTrack ResolveTrackFrom(const TagRead& tags, const std::string& cleanTitle, bool hasListNumber,
                               const FileTags& fileTags, const TrackNames& playerNames) {
    ResolvedTrack track;
    TrackNames& names = track.names;
    if (HasId3v2Names(tags)) {
        names.Artist = tags.V2Artist;
        names.Album = tags.V2Album;
        names.Title = tags.V2Title;
        track.source = TagSource::Id3v2;
        return track;
    }
    if (fileTags.source != TagSource::WindowTitle && HasNames(fileTags)) {
        names.Artist = NameFromUtf8(fileTags.Artist);
        names.Title = NameFromUtf8(fileTags.Title);
        names.Album = NameFromUtf8(fileTags.Album);
        track.source = fileTags.source;
        return track;
    }
    // Thirty spaces are the default TagRead holds when there is no ID3v1 tag.
    if (tags.V1Artist != std::string(kId3v1FieldSize, ' ')) {
        // NULs go first: spaces in front of NUL padding are not at the end of the text until the
        // padding is gone.
        names.Artist = NameFromCp1252(TrimSpaces(StripTrailingNuls(tags.V1Artist)));
        names.Album = NameFromCp1252(TrimSpaces(StripTrailingNuls(tags.V1Album)));
        names.Title = NameFromCp1252(TrimSpaces(StripTrailingNuls(tags.V1Title)));
        track.source = TagSource::Id3v1;
        return track;
    }
    if (!playerNames.Artist.empty() && !playerNames.Title.empty()) {
        names = playerNames;
        track.source = TagSource::Player;
        return track;
    }
    track.source = TagSource::WindowTitle;
    std::string working = hasListNumber ? StripPlaylistNumber(cleanTitle) : cleanTitle;
    SplitArtistTitle(working, names);
    names.Title = TrimSpaces(names.Title);
    names.Album = TrimSpaces(names.Album);
    names.Artist = ApplyTrackNumberPrefixRule(names.Artist);
    // Without a separator both names are still empty, so the whole text becomes the title and the
    // artist stays empty.
    if (names.Title.empty()) names.Title = working;
    return track;
}

ResolvedTrack ResolveCurrentTrack(const std::string& cleanTitle, const std::string& filePath,
                                  bool hasListNumber, const TrackNames& playerNames) {
    const TagRead tags = ReadTags(filePath);
    // The other tags are looked for only when an ID3v2 tag has not named the song.
    const FileTags fileTags = HasId3v2Names(tags) ? FileTags{} : ReadFileTags(filePath);
    return ResolveTrackFrom(tags, cleanTitle, hasListNumber, fileTags, playerNames);
}

}  // namespace spintallies
