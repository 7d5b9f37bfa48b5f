/*
 * Builds the tray tip from a head, the song's name, its standing and a warning about unsaved
 * plays. The standing decides whether there is a song line at all, and the name is the one part
 * that is shortened, to the space the others leave.
 */
#include "ui/model/tray_tip.h"

#include "core/name_storage.h"
#include "core/text.h"
#include "ui/model/list_text.h"

namespace spintallies {

namespace {

// The song's name: "Artist - Title", or what there is of the two.
std::u32string SongName(const SongNow& song) {
    std::u32string artist = NameToCodePoints(song.Artist);
    std::u32string title = NameToCodePoints(song.Title);
    if (artist.empty()) return title;
    if (title.empty()) return artist;
    return artist + U" - " + title;
}

std::string Standing(const SongNow& song) {
    switch (song.Standing) {
    case SongStanding::Counting: return "counts in " + PlayTimeText(song.SecondsToCount);
    case SongStanding::Paused: return "paused, counts after " + PlayTimeText(song.SecondsToCount) + " more";
    case SongStanding::Counted: return "counted";
    case SongStanding::NotCountedNoTags: return "not counted: no tags";
    case SongStanding::NotCounted: return "not counted";
    case SongStanding::Excluded: return "not counted: a rule excludes it";
    case SongStanding::NoSong: break;
    }
    // An empty standing tells TrayTipText to leave the song line out.
    return "";
}

int32_t Utf16Units(std::u32string_view text) {
    int32_t n = 0;
    for (char32_t c : text) n += c > 0xFFFF ? 2 : 1;
    return n;
}

size_t Utf16Units(const std::string& utf8) {
    size_t n = 0;
    // NextUtf8 moves i on past the character it reads, so the loop has no step of its own.
    for (size_t i = 0; i < utf8.size();) n += NextUtf8(utf8, i) > 0xFFFF ? 2 : 1;
    return n;
}

std::string Utf8Of(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) AppendUtf8(out, c);
    return out;
}

}  // namespace

std::string PlayTimeText(int32_t seconds) {
    if (seconds < 0) seconds = 0;
    // 3725 seconds give h = 1, m = 62 % 60 = 2 and s = 5, so "1:02:05"; 80 seconds give "1:20".
    const int32_t h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
    auto two = [](int32_t n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); };
    if (h > 0) return std::to_string(h) + ":" + two(m) + ":" + two(s);
    return std::to_string(m) + ":" + two(s);
}

std::string TrayTipText(const SongNow& song, bool notSaved, size_t limit) {
    const std::string head = "SpinTallies";
    const std::string tail = notSaved ? "\nPlays not saved yet" : "";
    const std::string standing = Standing(song);
    if (standing.empty()) return head + tail;
    std::u32string name = SongName(song);
    const std::string after = name.empty() ? standing : ": " + standing;
    // The 1 is the line break after the head. For a counted song with nothing unsaved this is 11 +
    // 1 + 9 = 21, so a limit of 127 leaves the name 106 units.
    const size_t fixed = Utf16Units(head) + 1 + Utf16Units(after) + Utf16Units(tail);
    // The test keeps the unsigned subtraction from wrapping round when fixed exceeds the limit.
    const int32_t room = fixed < limit ? static_cast<int32_t>(limit - fixed) : 0;
    name = FitCellText(name, room, [](std::u32string_view t) { return Utf16Units(t); });
    return head + "\n" + Utf8Of(name) + after + tail;
}

}  // namespace spintallies
