/*
 * Cleans, renames and excludes the names of a play by a list of rules. ApplyRules is the main
 * path: it works on a copy of the names, lets StripEach cut endings in rounds, then runs Rename
 * over the result, and last tests the exclusions on both the given and the final names. Patterns
 * are matched on folded text, which comes from PrepareRule, from the presets' shared table, or is
 * folded on the spot when a rule was not prepared. Strip, Rename and Excludes answer false for
 * kinds of rule that are not theirs or names that do not match, so each pass can walk the whole
 * list.
 */
#include "stats/name_rules.h"

#include <array>

#include "core/name_storage.h"
#include "stats/name_pattern.h"

namespace spintallies {

namespace {

// Rows of kPresets are picked by the number of a NamePreset, so they must stand in the order of
// that enum.
struct PresetStrips {
    const char* word;
    const char* description;
    bool titles;  // cleans titles too, not only albums
    std::array<const char*, 4> patterns;  // trailing parts cut off; nullptr ends
};

// The presets' patterns (stats/name_pattern.h), the shortest trailing part
// that matches is cut.
constexpr std::array<PresetStrips, kNamePresetCount> kPresets{{
    {"remastered", "titles and albums: \" - Remastered 2009\", \" (Remastered)\", \" [2011 Remaster]\"", true,
     {" - *remaster*", " (*remaster*)", " [*remaster*]", nullptr}},
    {"explicit", "titles and albums: \" (Explicit)\", \" [Explicit Version]\", \" - Explicit\"", true,
     {" (*explicit*)", " [*explicit*]", " - explicit", nullptr}},
    {"deluxe", "albums: \" (Deluxe Edition)\", \" [Deluxe]\", \" (Expanded Edition)\", \" - Deluxe Version\"", false,
     {" (*deluxe*)", " [*deluxe*]", " (*expanded*)", " - *deluxe*"}},
}};

// How many rounds of cleaning at most (each cuts something or ends it).
constexpr int kCleaningRounds = 16;

// The presets' patterns folded, made once (they never change).
const std::array<std::array<std::u32string, 4>, kNamePresetCount>& FoldedPresets() {
    // Slots that are nullptr stay empty strings here, and StripEach takes the first empty one as
    // the end of a preset's patterns.
    static const auto folded = [] {
        std::array<std::array<std::u32string, 4>, kNamePresetCount> out;
        for (size_t p = 0; p < kNamePresetCount; ++p) {
            for (size_t i = 0; i < kPresets[p].patterns.size(); ++i) {
                if (kPresets[p].patterns[i] != nullptr) {
                    out[p][i] = FoldedCharacters(NameFromUtf8(kPresets[p].patterns[i]));
                }
            }
        }
        return out;
    }();
    return folded;
}

// The folded pattern: as prepared, or folded now into `scratch`.
const std::u32string& FoldedOf(const std::u32string& prepared, const std::string& stored, std::u32string& scratch) {
    // A prepared pattern wins over the stored one, so a rule whose pattern is changed after
    // PrepareRule must be prepared again. The result may refer to `scratch`, which therefore has
    // to outlive its use.
    if (!prepared.empty() || stored.empty()) return prepared;
    scratch = FoldedCharacters(stored);
    return scratch;
}

// A name being cleaned, with its folded characters kept beside it.
struct Cleaned {
    std::string& name;
    // Folding replaces one character by one, so a position here is the same position among the
    // characters (not the bytes) of `name`.
    std::u32string folded;
};

// Cuts the shortest trailing part matching `pattern` (folded) off the name;
// true when it did.
bool Strip(Cleaned& c, const std::u32string& pattern) {
    const size_t from = TrailingMatch(pattern, c.folded);
    if (from == std::u32string::npos) return false;
    // For "A - B - Remastered" and " - *remaster*" the match begins at 5, and "A - B" is kept with
    // its own case.
    std::u32string kept = NameToCodePoints(c.name).substr(0, from);
    while (!kept.empty() && (kept.back() == U' ' || kept.back() == U'\t')) kept.pop_back();
    // Blanks alone may be left, as when " (*deluxe*)" meets a name of two blanks and "(Deluxe)";
    // the name then stays whole.
    if (kept.empty()) return false;
    c.name = NameFromCodePoints(kept);
    // Shortening keeps both forms in step without folding the name again.
    c.folded.resize(kept.size());
    return true;
}

bool StripEach(const NameRule& rule, Cleaned& title, Cleaned& album) {
    switch (rule.kind) {
    case RuleKind::StripTitle: {
        std::u32string scratch;
        return Strip(title, FoldedOf(rule.foldedTitle, rule.title, scratch));
    }
    case RuleKind::StripAlbum: {
        std::u32string scratch;
        return Strip(album, FoldedOf(rule.foldedAlbum, rule.album, scratch));
    }
    case RuleKind::Preset: {
        const auto p = static_cast<size_t>(rule.preset);
        bool cut = false;
        for (const std::u32string& folded : FoldedPresets()[p]) {
            if (folded.empty()) break;
            // Strip stands before the || so that it runs even when an earlier pattern has already
            // cut something.
            if (kPresets[p].titles) cut = Strip(title, folded) || cut;
            cut = Strip(album, folded) || cut;
        }
        return cut;
    }
    default: return false;
    }
}

bool Rename(const NameRule& rule, NowPlaying& names) {
    switch (rule.kind) {
    case RuleKind::RenameArtist:
        if (!SameName(names.Artist, rule.artist)) return false;
        names.Artist = rule.newArtist;
        return true;
    case RuleKind::RenameAlbum:
        // The artist compared is the current one: after a rule renaming artist A to B, an album
        // rule by A no longer matches.
        if (!SameName(names.Album, rule.album) || (rule.byArtist && !SameName(names.Artist, rule.artist))) {
            return false;
        }
        names.Album = rule.newAlbum;
        return true;
    case RuleKind::RenameSong:
        if (!SameName(names.Artist, rule.artist) || !SameName(names.Title, rule.title) ||
            !SameName(names.Album, rule.album)) {
            return false;
        }
        names.Artist = rule.newArtist;
        names.Title = rule.newTitle;
        names.Album = rule.newAlbum;
        return true;
    default: return false;
    }
}

// A play's names folded, as exclusions match them.
struct FoldedNames {
    std::u32string artist, title, album;
};

FoldedNames FoldNames(const NowPlaying& names) {
    return {FoldedCharacters(names.Artist), FoldedCharacters(names.Title), FoldedCharacters(names.Album)};
}

bool Matches(const std::u32string& prepared, const std::string& pattern, const std::u32string& name) {
    std::u32string scratch;
    return MatchesPattern(FoldedOf(prepared, pattern, scratch), name);
}

bool Excludes(const NameRule& rule, const FoldedNames& names) {
    switch (rule.kind) {
    case RuleKind::ExcludeArtist: return Matches(rule.foldedArtist, rule.artist, names.artist);
    case RuleKind::ExcludeAlbum:
        return Matches(rule.foldedAlbum, rule.album, names.album) &&
               (!rule.byArtist || Matches(rule.foldedArtist, rule.artist, names.artist));
    case RuleKind::ExcludeTitle: return Matches(rule.foldedTitle, rule.title, names.title);
    default: return false;
    }
}

}  // namespace

void PrepareRule(NameRule& rule) {
    switch (rule.kind) {
    case RuleKind::StripTitle:
    case RuleKind::StripAlbum:
    case RuleKind::ExcludeArtist:
    case RuleKind::ExcludeAlbum:
    case RuleKind::ExcludeTitle:
        // All three are folded because an album exclusion may also carry an artist pattern; fields
        // the kind does not use are not read.
        rule.foldedArtist = FoldedCharacters(rule.artist);
        rule.foldedTitle = FoldedCharacters(rule.title);
        rule.foldedAlbum = FoldedCharacters(rule.album);
        return;
    default: return;
    }
}

bool IsExclusion(const NameRule& rule) {
    return rule.kind == RuleKind::ExcludeArtist || rule.kind == RuleKind::ExcludeAlbum ||
           rule.kind == RuleKind::ExcludeTitle;
}

bool IsHistoryEdit(const NameRule& rule) {
    return IsExclusion(rule) || rule.kind == RuleKind::RenameArtist || rule.kind == RuleKind::RenameAlbum ||
           rule.kind == RuleKind::RenameSong;
}

bool RenameByRule(const NameRule& rule, NowPlaying& names) { return Rename(rule, names); }

bool ExcludedByRule(const NameRule& rule, const NowPlaying& names) {
    // The kind is tested first, which spares folding three names for a rule that cannot exclude.
    return IsExclusion(rule) && Excludes(rule, FoldNames(names));
}

const char* PresetWord(NamePreset preset) { return kPresets[static_cast<size_t>(preset)].word; }

const char* PresetDescription(NamePreset preset) { return kPresets[static_cast<size_t>(preset)].description; }

RuledNames ApplyRules(const NameRules& rules, const NowPlaying& names) {
    RuledNames out;
    out.names = names;
    if (rules.rules.empty()) return out;
    Cleaned title{out.names.Title, FoldedCharacters(out.names.Title)};
    Cleaned album{out.names.Album, FoldedCharacters(out.names.Album)};
    // One cut can bare an ending for a rule higher in the list. With explicit before remastered,
    // "Song (Explicit) - Remastered 2009" loses its last part in round one, "(Explicit)" in round
    // two, and round three finds nothing and stops.
    for (int round = 0; round < kCleaningRounds; ++round) {
        bool cut = false;
        for (const NameRule& rule : rules.rules) cut = StripEach(rule, title, album) || cut;
        if (!cut) break;
    }
    for (const NameRule& rule : rules.rules) Rename(rule, out.names);
    bool anyExclusion = false;
    for (const NameRule& rule : rules.rules) anyExclusion = anyExclusion || IsExclusion(rule);
    if (anyExclusion) {
        // The given names count too, so an exclusion of "*remaster*" still works after a preset
        // has cut that ending. Each set is tested by itself: an album and its artist must both
        // match within the same set.
        const FoldedNames given = FoldNames(names);
        const FoldedNames renamed = FoldNames(out.names);
        for (const NameRule& rule : rules.rules) {
            if (Excludes(rule, given) || Excludes(rule, renamed)) {
                out.excluded = true;
                break;
            }
        }
    }
    // Compared exactly, so a rename that alters only letter case counts as a change.
    out.changed = out.names.Artist != names.Artist || out.names.Title != names.Title || out.names.Album != names.Album;
    return out;
}

}  // namespace spintallies
