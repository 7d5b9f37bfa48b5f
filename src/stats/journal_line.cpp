/*
 * Turns the journal's saves, plays, removals and edits into one-line JSON texts and back. Writing
 * builds an ordered JSON object and dumps it without spaces; reading first tries a scanner that
 * expects exactly that text, and hands what it does not take to the general JSON parser, which
 * alone says what is wrong with a line. The writer's order of members is therefore also the
 * scanner's: change one without the other and lines still read, but by the slower way.
 * PeekPlayLineTail reads just the end of a play's line, and the stamps and play ids have their own
 * writers and readers here.
 */
#include "stats/journal_line.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>

#include "core/text.h"
#include "stats/journal_edits.h"

namespace spintallies {

namespace {

using nlohmann::json;
// Written in the order docs/journal.md shows, so a person reads the ListenBrainz
// fields first and a diff of two journals stays small.
using ordered = nlohmann::ordered_json;

// The scanner and PeekPlayLineTail have this key spelled out inside their literals, so a change
// here has to be made there too.
constexpr const char* kOwnKey = "spintallies";

// These words stand in the journal, and SourceFromName compares against them: changing one makes
// lines already written unreadable. The return after the switch serves a value outside the enum.
const char* SourceName(PlaySource source) {
    switch (source) {
        case PlaySource::Player: return "player";
        case PlaySource::Record: return "record";
        case PlaySource::Import: return "import";
    }
    return "player";
}

// Asks SourceName for each word, so writing and reading cannot disagree. A new source has to join
// the list in the loop, or its lines are written but refused when read. `out` is left alone when
// no word matches.
bool SourceFromName(std::string_view name, PlaySource& out) {
    for (PlaySource s : {PlaySource::Player, PlaySource::Record, PlaySource::Import}) {
        if (name == SourceName(s)) {
            out = s;
            return true;
        }
    }
    return false;
}

// ScanSaveLine expects these members in this order and all of them present, which is why `by` is
// written even when it is empty.
ordered SaveJson(const JournalSave& save) {
    ordered own;
    own["save"] = save.number;
    own["day"] = FormatIsoDate(save.day);
    own["before"] = FormatStamp(save.before);
    own["after"] = FormatStamp(save.after);
    own["by"] = save.by;
    ordered line;
    line[kOwnKey] = std::move(own);
    return line;
}

// The ListenBrainz part of a play's line: what another service reads.
ordered ListenJson(const JournalPlay& play, std::string_view clientVersion) {
    ordered line;
    // A value that is not known is left out rather than written as null; the readers take a
    // missing member as not known.
    if (play.listenedAt) line["listened_at"] = *play.listenedAt;
    ordered track;
    track["artist_name"] = play.artist;
    track["track_name"] = play.title;
    if (!play.album.empty()) track["release_name"] = play.album;
    ordered info;
    if (play.durationMs) info["duration_ms"] = *play.durationMs;
    if (!play.player.empty()) info["media_player"] = play.player;
    // The client's two members are written for each play, so a duration or a player before them is
    // followed by a comma, as ScanPlayLine requires.
    info["submission_client"] = "SpinTallies";
    info["submission_client_version"] = std::string(clientVersion);
    track["additional_info"] = std::move(info);
    line["track_metadata"] = std::move(track);
    return line;
}

// The program's own object goes in last, and in it the save, the id and the day come first:
// PeekPlayLineTail finds the object from the end of the line and reads these three without looking
// at the rest.
ordered PlayJson(const JournalPlay& play, std::string_view clientVersion) {
    ordered line = ListenJson(play, clientVersion);
    ordered own;
    own["save"] = play.save;
    own["play"] = play.id;
    own["day"] = FormatIsoDate(play.day);
    if (play.listenedMs) own["listened_ms"] = *play.listenedMs;
    own["source"] = SourceName(play.source);
    if (!play.file.empty()) own["file"] = play.file;
    if (!play.format.empty()) own["format"] = play.format;
    line[kOwnKey] = std::move(own);
    return line;
}

ordered RemovalJson(const JournalRemoval& removal) {
    ordered own;
    own["save"] = removal.save;
    own["remove"] = removal.id;
    ordered line;
    line[kOwnKey] = std::move(own);
    return line;
}

// The rule goes in as its text. Dumping escapes the quotes around the rule's names, and QuotedText
// undoes that when the line is scanned.
ordered EditJson(const JournalEdit& edit) {
    ordered own;
    own["save"] = edit.save;
    own["edit"] = edit.rule;
    ordered line;
    line[kOwnKey] = std::move(own);
    return line;
}

// The reading of one line: each accessor notes the first problem it meets and
// gives a harmless value, so a line is read through and judged once at the end.
struct LineReader {
    std::string problem;

    // The first problem is kept, as later ones may only follow from it.
    bool Fail(std::string text) {
        if (problem.empty()) problem = std::move(text);
        return false;
    }

    // The pointer leads into `object` and lasts only as long as the parsed value does.
    const json* Member(const json& object, const char* name) {
        auto it = object.find(name);
        return it == object.end() ? nullptr : &*it;
    }

    // A whole number of at least `least`; nullopt when missing (and
    // `required` is false) or not such a number.
    std::optional<int64_t> Whole(const json& object, const char* name, int64_t least, bool required) {
        const json* value = Member(object, name);
        // For an optional member null means the same as missing. For a required one null passes
        // this test and is refused further down as being of the wrong kind.
        if (value == nullptr || (value->is_null() && !required)) {
            if (required) Fail(std::string("has no \"") + name + "\"");
            return std::nullopt;
        }
        // The library keeps a number without a minus sign as unsigned, so it has to be compared
        // with the largest int64_t before the cast: 9223372036854775808 would otherwise turn
        // negative. A number with a fraction or an exponent, such as 5.0, is neither of the two
        // kinds and is refused.
        if (value->is_number_unsigned()) {
            const uint64_t n = value->get<uint64_t>();
            if (n <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) &&
                static_cast<int64_t>(n) >= least) {
                return static_cast<int64_t>(n);
            }
        } else if (value->is_number_integer()) {
            const int64_t n = value->get<int64_t>();
            if (n >= least) return n;
        }
        Fail(std::string("its \"") + name + "\" is not a whole number" +
             (least == 1 ? " from 1" : least == 0 ? " from 0" : ""));
        return std::nullopt;
    }

    std::optional<std::string> Text(const json& object, const char* name, bool required) {
        const json* value = Member(object, name);
        if (value == nullptr || (value->is_null() && !required)) {
            if (required) Fail(std::string("has no \"") + name + "\"");
            return std::nullopt;
        }
        if (!value->is_string()) {
            Fail(std::string("its \"") + name + "\" is not a text");
            return std::nullopt;
        }
        return value->get<std::string>();
    }

    // A missing day has its problem noted by Text already; the 0 given back then goes nowhere,
    // since a line with a problem is dropped whole.
    SerialDay Day(const json& object) {
        const auto text = Text(object, "day", true);
        SerialDay day = 0;
        if (text && !ParseIsoDate(*text, day)) Fail("its \"day\" is no date of the form YYYY-MM-DD");
        return day;
    }

    StatisticsStamp Stamp(const json& object, const char* name) {
        const auto text = Text(object, name, true);
        StatisticsStamp stamp;
        if (text && !ParseStamp(*text, stamp)) {
            Fail(std::string("its \"") + name + "\" is not of the form SIZE:CHECK:PLAYS or none");
        }
        return stamp;
    }

    // Gives the text back even when it is no id: the noted problem is what keeps the line from
    // being used.
    std::string Id(const json& object, const char* name) {
        auto text = Text(object, name, true);
        if (text && !IsPlayId(*text)) Fail(std::string("its \"") + name + "\" is not 16 lowercase hex digits");
        return text.value_or(std::string());
    }

    const json* Object(const json& object, const char* name, bool required) {
        const json* value = Member(object, name);
        if (value == nullptr || (value->is_null() && !required)) {
            if (required) Fail(std::string("has no \"") + name + "\" object");
            return nullptr;
        }
        if (!value->is_object()) {
            Fail(std::string("its \"") + name + "\" is not an object");
            return nullptr;
        }
        return value;
    }
};

// More lenient than ScanSaveLine: the order of members is free and `by` may be missing. Save
// numbers start at 1, so the 0 put in for a bad one can be no real save.
JournalSave ReadSave(const json& own, LineReader& r) {
    JournalSave save;
    save.number = r.Whole(own, "save", 1, true).value_or(0);
    save.day = r.Day(own);
    save.before = r.Stamp(own, "before");
    save.after = r.Stamp(own, "after");
    save.by = r.Text(own, "by", false).value_or(std::string());
    return save;
}

JournalRemoval ReadRemoval(const json& own, LineReader& r) {
    JournalRemoval removal;
    removal.save = r.Whole(own, "save", 1, true).value_or(0);
    removal.id = r.Id(own, "remove");
    return removal;
}

JournalEdit ReadEdit(const json& own, LineReader& r) {
    JournalEdit edit;
    edit.save = r.Whole(own, "save", 1, true).value_or(0);
    const auto rule = r.Text(own, "edit", true);
    edit.rule = rule.value_or(std::string());
    std::string problem;
    // The rule is parsed only to judge it; the line keeps the text, and a caller that applies the
    // edit calls EditRuleOf again. The problem it sets already begins with "its", as the others
    // here do.
    if (rule && !EditRuleOf(*rule, problem)) r.Fail(problem);
    return edit;
}

// Needs the whole line besides the program's own object, since the names, the duration, the player
// and the time of listening lie outside that object.
JournalPlay ReadPlay(const json& line, const json& own, LineReader& r) {
    JournalPlay play;
    play.save = r.Whole(own, "save", 1, true).value_or(0);
    play.id = r.Id(own, "play");
    play.day = r.Day(own);
    play.listenedMs = r.Whole(own, "listened_ms", 0, false);
    if (const auto source = r.Text(own, "source", true); source && !SourceFromName(*source, play.source)) {
        r.Fail("its \"source\" is none of player, record, import");
    }
    play.file = r.Text(own, "file", false).value_or(std::string());
    play.format = r.Text(own, "format", false).value_or(std::string());
    // No lower limit: a time before 1970 is negative and still a time.
    play.listenedAt = r.Whole(line, "listened_at", std::numeric_limits<int64_t>::min(), false);
    if (const json* track = r.Object(line, "track_metadata", true)) {
        play.artist = r.Text(*track, "artist_name", true).value_or(std::string());
        play.title = r.Text(*track, "track_name", true).value_or(std::string());
        play.album = r.Text(*track, "release_name", false).value_or(std::string());
        if (const json* info = r.Object(*track, "additional_info", false)) {
            play.durationMs = r.Whole(*info, "duration_ms", 0, false);
            play.player = r.Text(*info, "media_player", false).value_or(std::string());
        }
    }
    return play;
}

// Whether each of eight bytes is ASCII, neither a control character nor a
// quote nor a backslash: a byte that a text may hold and that needs no look.
bool AllPlainAscii(uint64_t eight) {
    constexpr uint64_t kOnes = 0x0101010101010101ULL;
    constexpr uint64_t kHigh = 0x8080808080808080ULL;
    // The high bit of a byte is set where it is below n (n at most 0x80), or
    // where a byte below it is: enough to tell whether any byte is.
    const auto below = [](uint64_t v, uint64_t n) { return (v - n * kOnes) & ~v & kHigh; };
    // Each term leaves a high bit set for one kind of byte. A quote, 0x22, becomes 0 by the
    // exclusive or, and taking 1 from it borrows, which sets the bit; an 'A', 0x41, becomes 0x63
    // and then 0x62, and the bit stays clear. A byte of 0x80 or more is caught by its own high
    // bit.
    return ((eight & kHigh) | below(eight, 0x20) | below(eight ^ ('"' * kOnes), 1) |
            below(eight ^ ('\\' * kOnes), 1)) == 0;
}

// Lines in exactly the form FormatJournalLine writes them, without an escape
// in any text, are read by this scanner: a journal of a million plays is read
// several times faster than through the general parser. It gives the same line
// the parser would, or nothing: every other text, and every line it would
// refuse, goes to the parser, which says why.
struct CanonicalScanner {
    std::string_view text;
    // Never beyond the end of `text`: the checks subtract it from the size, and a larger value
    // would wrap around to a huge remainder.
    size_t pos = 0;

    // Moves on only when the word is there. A failed try leaves `pos` where it was, which is how
    // the callers test for a member that may be missing.
    bool Literal(std::string_view word) {
        if (text.size() - pos < word.size() || std::memcmp(text.data() + pos, word.data(), word.size()) != 0) {
            return false;
        }
        pos += word.size();
        return true;
    }
    // A word written in the code: its length known where it is compared.
    template <size_t N>
    bool Literal(const char (&word)[N]) {
        // N counts the zero byte that ends the literal, which is no part of the word.
        constexpr size_t n = N - 1;
        if (text.size() - pos < n || std::memcmp(text.data() + pos, word, n) != 0) return false;
        pos += n;
        return true;
    }

    // A text without escapes or control characters, in well-formed UTF-8, as
    // a view into the line. Plain ASCII is passed over eight bytes at a time.
    bool Text(std::string_view& out) {
        if (pos >= text.size() || text[pos] != '"') return false;
        size_t end = pos + 1;
        bool ascii = true;
        for (;;) {
            for (uint64_t eight; end + 8 <= text.size(); end += 8) {
                // Copied rather than read through a cast pointer, since a text may start at any
                // address; the loop's condition keeps the eight bytes inside the line.
                std::memcpy(&eight, text.data() + end, 8);
                if (!AllPlainAscii(eight)) break;
            }
            if (end >= text.size()) return false;
            // Unsigned, so that a byte from 0x80 on is not negative where char is signed and taken
            // for a control character by the comparison below.
            const auto c = static_cast<unsigned char>(text[end]);
            if (c == '"') break;
            if (c == '\\' || c < 0x20) return false;
            ascii = ascii && c < 0x80;
            ++end;
        }
        // For "abc" with its opening quote at 0, `end` is 4: the value is the three bytes from 1,
        // and `pos` becomes 5, just past the closing quote.
        const std::string_view value = text.substr(pos + 1, end - pos - 1);
        // Plain ASCII is well-formed UTF-8 already, so the check is made only when a byte from
        // 0x80 on was met.
        if (!ascii && !IsUtf8(value)) return false;
        out = value;
        pos = end + 1;
        return true;
    }

    bool Text(std::string& out) {
        std::string_view value;
        if (!Text(value)) return false;
        out.assign(value);
        return true;
    }

    // A text whose only escapes are \" and \\ (as a rule's quoted names
    // have them), without control characters, in well-formed UTF-8.
    bool QuotedText(std::string& out) {
        if (pos >= text.size() || text[pos] != '"') return false;
        std::string value;
        size_t at = pos + 1;
        for (;; ++at) {
            if (at >= text.size()) return false;
            const auto c = static_cast<unsigned char>(text[at]);
            if (c == '"') break;
            if (c < 0x20) return false;
            if (c == '\\') {
                if (at + 1 >= text.size() || (text[at + 1] != '"' && text[at + 1] != '\\')) return false;
                ++at;
            }
            value += text[at];
        }
        if (!IsUtf8(value)) return false;
        out = std::move(value);
        pos = at + 1;
        return true;
    }

    // A text up to the next quote, as a view into the line, for a reader
    // that takes only digits, letters and punctuation (a day, a stamp): an
    // escape or any other byte in it makes that reader refuse it.
    bool Word(std::string_view& out) {
        // Neither escapes nor UTF-8 are looked at, so this must not be used for a name.
        if (pos >= text.size() || text[pos] != '"') return false;
        const size_t end = text.find('"', pos + 1);
        if (end == std::string_view::npos) return false;
        out = text.substr(pos + 1, end - pos - 1);
        pos = end + 1;
        return true;
    }

    // A whole number of at most 18 digits, as JSON writes it.
    bool Whole(int64_t& out) {
        const bool negative = pos < text.size() && text[pos] == '-';
        size_t at = pos + (negative ? 1 : 0);
        const size_t first = at;
        int64_t n = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - first < 19) {
            n = n * 10 + (text[at] - '0');
            ++at;
        }
        const size_t digits = at - first;
        if (digits == 0 || digits > 18 || (digits > 1 && text[first] == '0')) return false;
        // Without this, 12.5 would be taken as 12 and the rest left behind. The parser is the one
        // to judge a number with a fraction or an exponent.
        if (at < text.size() && (text[at] == '.' || text[at] == 'e' || text[at] == 'E' ||
                                 (text[at] >= '0' && text[at] <= '9'))) {
            return false;
        }
        out = negative ? -n : n;
        pos = at;
        return true;
    }

    bool Optional(std::string_view word, int64_t& out, std::optional<int64_t>& into) {
        if (!Literal(word)) return true;
        if (!Whole(out)) return false;
        into = out;
        return true;
    }

    bool End() const { return pos == text.size(); }
};

// An empty answer is no verdict on the line, only a sign that the parser has to read it.
std::optional<JournalLine> ScanCanonicalLine(std::string_view text) {
    CanonicalScanner s{text};
    int64_t n = 0;
    // A line that begins with the program's object is no play, since a play has its ListenBrainz
    // members first. The member after the save number tells a removal from an edit; what is
    // neither is tried as a save, by ScanSaveLine from the start of the line.
    if (s.Literal(R"({"spintallies":{"save":)")) {
        if (!s.Whole(n) || n < 1) return std::nullopt;
        if (s.Literal(R"(,"remove":)")) {
            JournalRemoval removal;
            removal.save = n;
            if (!s.Text(removal.id) || !s.Literal("}}") || !s.End() || !IsPlayId(removal.id)) return std::nullopt;
            return removal;
        }
        if (s.Literal(R"(,"edit":)")) {
            JournalEdit edit;
            edit.save = n;
            std::string problem;
            // The reason EditRuleOf gives is dropped here: the parser meets the same rule again
            // and reports it.
            if (!s.QuotedText(edit.rule) || !s.Literal("}}") || !s.End() || !EditRuleOf(edit.rule, problem)) {
                return std::nullopt;
            }
            return edit;
        }
        JournalSave save;
        if (!ScanSaveLine(text, save)) return std::nullopt;
        return save;
    }
    JournalPlayView play;
    if (!ScanPlayLine(text, play)) return std::nullopt;
    return PlayOfView(play);
}

}  // namespace

// The texts in the view point into `play`, which has to outlive the view and stay unchanged
// meanwhile.
JournalPlayView ViewOfPlay(const JournalPlay& play) {
    JournalPlayView view;
    view.save = play.save;
    view.id = play.id;
    view.listenedAt = play.listenedAt;
    view.day = play.day;
    view.artist = play.artist;
    view.title = play.title;
    view.album = play.album;
    view.durationMs = play.durationMs;
    view.listenedMs = play.listenedMs;
    view.player = play.player;
    view.source = play.source;
    view.file = play.file;
    view.format = play.format;
    return view;
}

// Copies the texts, so the play may be kept after the line that the view points into is gone.
JournalPlay PlayOfView(const JournalPlayView& view) {
    JournalPlay play;
    play.save = view.save;
    play.id = view.id;
    play.listenedAt = view.listenedAt;
    play.day = view.day;
    play.artist = view.artist;
    play.title = view.title;
    play.album = view.album;
    play.durationMs = view.durationMs;
    play.listenedMs = view.listenedMs;
    play.player = view.player;
    play.source = view.source;
    play.file = view.file;
    play.format = view.format;
    return play;
}

bool ScanSaveLine(std::string_view text, JournalSave& out) {
    CanonicalScanner s{text};
    int64_t n = 0;
    SerialDay day = 0;
    StatisticsStamp before, after;
    std::string_view dayText, beforeText, afterText, by;
    // The day and the stamps are taken with Word, since ParseIsoDate and ParseStamp refuse what
    // does not belong in them; `by` is free text and needs the checks of Text.
    if (!s.Literal(R"({"spintallies":{"save":)") || !s.Whole(n) || n < 1 || !s.Literal(R"(,"day":)") ||
        !s.Word(dayText) || !ParseIsoDate(dayText, day) || !s.Literal(R"(,"before":)") || !s.Word(beforeText) ||
        !ParseStamp(beforeText, before) || !s.Literal(R"(,"after":)") || !s.Word(afterText) ||
        !ParseStamp(afterText, after) || !s.Literal(R"(,"by":)") || !s.Text(by) || !s.Literal("}}") || !s.End()) {
        return false;
    }
    // Filled only once the whole line has been accepted, so a refused line leaves `out` as it was.
    out.number = n;
    out.day = day;
    out.before = before;
    out.after = after;
    out.by.assign(by);
    return true;
}

bool ScanPlayLine(std::string_view text, JournalPlayView& out) {
    CanonicalScanner s{text};
    int64_t n = 0;
    std::string_view word;
    JournalPlayView play;
    // The brace is read by itself because either of two members may follow it. The comma after the
    // time is read with the time, so both forms go on at "track_metadata".
    if (!s.Literal("{")) return false;
    if (s.Literal(R"("listened_at":)")) {
        if (!s.Whole(n) || !s.Literal(",")) return false;
        play.listenedAt = n;
    }
    if (!s.Literal(R"("track_metadata":{"artist_name":)") || !s.Text(play.artist) ||
        !s.Literal(R"(,"track_name":)") || !s.Text(play.title)) {
        return false;
    }
    // A missing album is fine and leaves it empty; a member that is there but whose text cannot be
    // scanned refuses the line. The player, file and format below follow the same rule.
    if (s.Literal(R"(,"release_name":)") && !s.Text(play.album)) return false;
    if (!s.Literal(R"(,"additional_info":{)")) return false;
    if (s.Literal(R"("duration_ms":)")) {
        if (!s.Whole(n) || n < 0 || !s.Literal(",")) return false;
        play.durationMs = n;
    }
    if (s.Literal(R"("media_player":)") && (!s.Text(play.player) || !s.Literal(","))) return false;
    // The client's name and version must be there, but their texts are not compared, so lines
    // written by another version scan as well.
    if (!s.Literal(R"("submission_client":)") || !s.Text(word) || !s.Literal(R"(,"submission_client_version":)") ||
        !s.Text(word) || !s.Literal(R"(}},"spintallies":{"save":)") || !s.Whole(n) || n < 1) {
        return false;
    }
    play.save = n;
    if (!s.Literal(R"(,"play":)") || !s.Text(play.id) || !IsPlayId(play.id) || !s.Literal(R"(,"day":)") ||
        !s.Text(word) || !ParseIsoDate(word, play.day)) {
        return false;
    }
    if (s.Literal(R"(,"listened_ms":)")) {
        if (!s.Whole(n) || n < 0) return false;
        play.listenedMs = n;
    }
    if (!s.Literal(R"(,"source":)") || !s.Text(word) || !SourceFromName(word, play.source)) return false;
    if (s.Literal(R"(,"file":)") && !s.Text(play.file)) return false;
    if (s.Literal(R"(,"format":)") && !s.Text(play.format)) return false;
    if (!s.Literal("}}") || !s.End()) return false;
    // Copied at the end only, so `out` never holds half a play. Its texts still point into `text`.
    out = play;
    return true;
}

// Capital digits are refused, so an id has one spelling and can be compared as text. ReadHex16,
// which reads the check of a stamp, takes both.
bool IsPlayId(std::string_view text) {
    if (text.size() != 16) return false;
    bool hex = true;  // each digit looked at, without a branch each
    for (size_t i = 0; i < 16; ++i) {
        const char c = text[i];
        hex &= (c >= '0' && c <= '9') | (c >= 'a' && c <= 'f');
    }
    return hex;
}

// Gives the line without a line break at its end. A break inside a name is escaped by the library,
// so one record cannot spread over two lines.
std::string FormatJournalLine(const JournalLine& line, std::string_view clientVersion) {
    ordered value;
    if (const auto* save = std::get_if<JournalSave>(&line)) {
        value = SaveJson(*save);
    } else if (const auto* play = std::get_if<JournalPlay>(&line)) {
        value = PlayJson(*play, clientVersion);
    } else if (const auto* removal = std::get_if<JournalRemoval>(&line)) {
        value = RemovalJson(*removal);
    } else {
        value = EditJson(std::get<JournalEdit>(line));
    }
    // Names are UTF-8 as counted; should a malformed byte ever reach here, it
    // becomes U+FFFD rather than stopping the save.
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// What FormatJournalLine writes for a play, less the program's own object: save, id, day, source,
// file and format stay out.
std::string FormatListenLine(const JournalPlay& play, std::string_view clientVersion) {
    return ListenJson(play, clientVersion).dump(-1, ' ', false, json::error_handler_t::replace);
}

std::optional<JournalLine> ParseJournalLine(std::string_view text, std::string& problem) {
    problem.clear();
    // `problem` stays empty when the scanner takes the line; when it does not, the parser starts
    // over from the whole text.
    if (auto line = ScanCanonicalLine(text)) return line;
    return ParseJournalLineByParser(text, problem);
}

std::optional<JournalLine> ParseJournalLineByParser(std::string_view text, std::string& problem) {
    problem.clear();
    try {
        // With exceptions turned off here, malformed text gives a discarded value instead of
        // throwing; the catch below is for the other failures.
        const json value = json::parse(text.begin(), text.end(), nullptr, false);
        if (value.is_discarded()) {
            problem = "is not valid JSON";
            return std::nullopt;
        }
        if (!value.is_object()) {
            problem = "is not a JSON object";
            return std::nullopt;
        }
        LineReader r;
        const json* own = r.Object(value, kOwnKey, true);
        if (own == nullptr) {
            problem = r.problem;
            return std::nullopt;
        }
        JournalLine line;
        // The kind is told by a member that only this kind has, as "save" and "day" are shared.
        if (own->contains("remove")) {
            line = ReadRemoval(*own, r);
        } else if (own->contains("play")) {
            line = ReadPlay(value, *own, r);
        } else if (own->contains("edit")) {
            // Either of the two is enough to call it a save, so a save line that lost one of them
            // is reported as lacking that member and not as a line of no known kind.
            line = ReadEdit(*own, r);
        } else if (own->contains("before") || own->contains("after")) {
            line = ReadSave(*own, r);
        } else {
            problem = "is none of a save, a play, a removal or an edit";
            return std::nullopt;
        }
        // The one place where a line read through is judged: the harmless values given for bad
        // members never get past it.
        if (!r.problem.empty()) {
            problem = std::move(r.problem);
            return std::nullopt;
        }
        return line;
    } catch (const std::exception& e) {
        // A number too large for the library, or memory running out.
        problem = std::string("is not readable (") + e.what() + ")";
        return std::nullopt;
    }
}

// The last `c` among the first `size` bytes, or null. memrchr is an extension of the GNU library;
// the loop does the same elsewhere, and its test before the decrement lets a size of 0 end at
// once.
const char* LastOf(const char* bytes, char c, size_t size) {
#if defined(__GLIBC__)
    return static_cast<const char*>(memrchr(bytes, c, size));
#else
    for (size_t i = size; i-- > 0;) {
        if (bytes[i] == c) return bytes + i;
    }
    return nullptr;
#endif
}

bool PeekPlayLineTail(std::string_view text, PlayLineTail& out) {
    constexpr std::string_view kOwn = R"(}},"spintallies":{"save":)";
    constexpr std::string_view kPlay = R"(,"play":")";
    constexpr std::string_view kDay = R"(","day":")";
    // A cheap look at both ends first: text that does not begin and end like a play's line is
    // turned down before the search.
    if (!(text.starts_with(R"({"listened_at":)") || text.starts_with(R"({"track_metadata":)")) ||
        !text.ends_with("}}")) {
        return false;
    }
    // The program's own object is the line's last member; a '{' in a name
    // lies inside a text, where a quote before it would be escaped.
    constexpr size_t kBrace = 17;  // where the object's '{' stands in kOwn
    size_t start = 0;
    for (size_t before = text.size();;) {
        const char* brace = LastOf(text.data(), '{', before);
        // With fewer than 17 bytes before the brace, the object's beginning cannot fit there, nor
        // before any brace further left.
        if (brace == nullptr || static_cast<size_t>(brace - text.data()) < kBrace) return false;
        const size_t at = static_cast<size_t>(brace - text.data());
        if (text.substr(at - kBrace, kOwn.size()) == kOwn) {
            start = at - kBrace;
            break;
        }
        // This brace stood in a text after the object's start, such as a file named "a{b}.flac";
        // the search goes on to its left.
        before = at;
    }
    CanonicalScanner s{text, start + kOwn.size()};
    int64_t save = 0;
    // The id is cut out below without a look at the length, so room for all of it is checked here:
    // 16 for the id, the text in kDay, and 12 for the ten characters of the date with its closing
    // quote and comma.
    if (!s.Whole(save) || save < 1 || !s.Literal(kPlay) || s.pos + 16 + kDay.size() + 12 > text.size()) return false;
    const std::string_view id = text.substr(s.pos, 16);
    s.pos += 16;
    SerialDay day = 0;
    if (!IsPlayId(id) || !s.Literal(kDay) || !ParseIsoDate(text.substr(s.pos, 10), day)) return false;
    s.pos += 10;
    // The comma is required because the source always follows the day in a written line; a line
    // that ends after the day is not in that form.
    if (!s.Literal(R"(",)")) return false;
    out = PlayLineTail{save, id, day};
    return true;
}

// The check is padded to 16 digits, which ReadHex16 demands: size 1024, check 0x2a and 7 plays
// give "1024:000000000000002a:7".
std::string FormatStamp(const StatisticsStamp& stamp) {
    if (!stamp.exists) return "none";
    // The longest stamp takes 20 + 1 + 16 + 1 + 20 characters and the ending zero, 59 in all.
    char text[64];
    std::snprintf(text, sizeof text, "%llu:%016llx:%lld", static_cast<unsigned long long>(stamp.size),
                  static_cast<unsigned long long>(stamp.check), static_cast<long long>(stamp.plays));
    return text;
}

namespace {

bool ReadDecimal(std::string_view text, uint64_t limit, uint64_t& out) {
    // The largest uint64_t has 20 digits, so a longer text is refused even if it only has more
    // leading zeros.
    if (text.empty() || text.size() > 20) return false;
    // n * 10 + digit stays at most limit.
    const uint64_t most = limit / 10, lastDigit = limit % 10;
    uint64_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        // Tested before multiplying, so `n` never overflows. With the limit 9223372036854775807,
        // `most` is 922337203685477580 and `lastDigit` 7: after those 18 digits a 7 still fits and
        // an 8 is refused.
        if (n > most || (n == most && digit > lastDigit)) return false;
        n = n * 10 + digit;
    }
    out = n;
    return true;
}

bool ReadHex16(std::string_view text, uint64_t& out) {
    if (text.size() != 16) return false;
    uint64_t n = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            return false;
        }
        // Each digit brings four bits, so the 16 digits fill the 64 bits exactly and none is
        // shifted out.
        n = n << 4 | static_cast<uint64_t>(digit);
    }
    out = n;
    return true;
}

}  // namespace

bool ParseStamp(std::string_view text, StatisticsStamp& out) {
    if (text == "none") {
        out = StatisticsStamp{};
        return true;
    }
    const size_t first = text.find(':');
    if (first == std::string_view::npos) return false;
    const size_t second = text.find(':', first + 1);
    if (second == std::string_view::npos) return false;
    StatisticsStamp stamp;
    stamp.exists = true;
    uint64_t plays = 0;
    // A third colon would fall into the last part, where ReadDecimal refuses it. The plays are
    // limited to the largest int64_t, so the cast below keeps their value.
    if (!ReadDecimal(text.substr(0, first), std::numeric_limits<uint64_t>::max(), stamp.size) ||
        !ReadHex16(text.substr(first + 1, second - first - 1), stamp.check) ||
        !ReadDecimal(text.substr(second + 1), static_cast<uint64_t>(std::numeric_limits<int64_t>::max()), plays)) {
        return false;
    }
    stamp.plays = static_cast<int64_t>(plays);
    out = stamp;
    return true;
}

std::string NewPlayId() {
    uint64_t bits = 0;
    try {
        std::random_device device;
        // One draw gives an unsigned int, 32 bits on the usual platforms, so two are joined: the
        // first makes the upper half, the second the lower.
        bits = static_cast<uint64_t>(device()) << 32 | static_cast<uint64_t>(device());
    } catch (const std::exception&) {
        // No random source: the clock, spread over all the bits (splitmix64).
        bits = static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
        // Each of these steps can be undone, the multipliers being odd, so two different clock
        // readings never end in the same id; two equal readings do.
        bits += 0x9e3779b97f4a7c15ULL;
        bits = (bits ^ (bits >> 30)) * 0xbf58476d1ce4e5b9ULL;
        bits = (bits ^ (bits >> 27)) * 0x94d049bb133111ebULL;
        bits ^= bits >> 31;
    }
    // Sixteen digits and the ending zero. The padding with zeros keeps a small number at full
    // length, as IsPlayId requires.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits));
    return text;
}

}  // namespace spintallies
