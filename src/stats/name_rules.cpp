#include "stats/name_rules.h"

#include <array>

#include "core/name_storage.h"
#include "stats/name_pattern.h"

namespace spintallies {

namespace {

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

// Cuts the shortest trailing part matching `pattern` (folded) off `name`;
// true when it did.
bool Strip(std::string& name, const std::u32string& pattern) {
    const std::u32string folded = FoldedCharacters(name);
    const size_t from = TrailingMatch(pattern, folded);
    if (from == std::u32string::npos) return false;
    std::u32string kept = NameToCodePoints(name).substr(0, from);
    while (!kept.empty() && (kept.back() == U' ' || kept.back() == U'\t')) kept.pop_back();
    if (kept.empty()) return false;
    name = NameFromCodePoints(kept);
    return true;
}

bool StripEach(const NameRule& rule, std::string& title, std::string& album) {
    switch (rule.kind) {
    case RuleKind::StripTitle: return Strip(title, FoldedCharacters(rule.title));
    case RuleKind::StripAlbum: return Strip(album, FoldedCharacters(rule.album));
    case RuleKind::Preset: {
        const PresetStrips& preset = kPresets[static_cast<size_t>(rule.preset)];
        bool cut = false;
        for (const char* pattern : preset.patterns) {
            if (pattern == nullptr) break;
            const std::u32string folded = FoldedCharacters(NameFromUtf8(pattern));
            if (preset.titles) cut = Strip(title, folded) || cut;
            cut = Strip(album, folded) || cut;
        }
        return cut;
    }
    default: return false;
    }
}

void Rename(const NameRule& rule, NowPlaying& names) {
    switch (rule.kind) {
    case RuleKind::RenameArtist:
        if (SameName(names.Artist, rule.artist)) names.Artist = rule.newArtist;
        return;
    case RuleKind::RenameAlbum:
        if (SameName(names.Album, rule.album) && (!rule.byArtist || SameName(names.Artist, rule.artist))) {
            names.Album = rule.newAlbum;
        }
        return;
    case RuleKind::RenameSong:
        if (SameName(names.Artist, rule.artist) && SameName(names.Title, rule.title) &&
            SameName(names.Album, rule.album)) {
            names.Artist = rule.newArtist;
            names.Title = rule.newTitle;
            names.Album = rule.newAlbum;
        }
        return;
    default: return;
    }
}

bool Matches(const std::string& pattern, const std::string& name) {
    return MatchesPattern(FoldedCharacters(pattern), FoldedCharacters(name));
}

bool Excludes(const NameRule& rule, const NowPlaying& names) {
    switch (rule.kind) {
    case RuleKind::ExcludeArtist: return Matches(rule.artist, names.Artist);
    case RuleKind::ExcludeAlbum:
        return Matches(rule.album, names.Album) && (!rule.byArtist || Matches(rule.artist, names.Artist));
    case RuleKind::ExcludeTitle: return Matches(rule.title, names.Title);
    default: return false;
    }
}

}  // namespace

const char* PresetWord(NamePreset preset) { return kPresets[static_cast<size_t>(preset)].word; }

const char* PresetDescription(NamePreset preset) { return kPresets[static_cast<size_t>(preset)].description; }

RuledNames ApplyRules(const NameRules& rules, const NowPlaying& names) {
    RuledNames out;
    out.names = names;
    if (rules.rules.empty()) return out;
    for (int round = 0; round < kCleaningRounds; ++round) {
        bool cut = false;
        for (const NameRule& rule : rules.rules) cut = StripEach(rule, out.names.Title, out.names.Album) || cut;
        if (!cut) break;
    }
    for (const NameRule& rule : rules.rules) Rename(rule, out.names);
    for (const NameRule& rule : rules.rules) {
        if (Excludes(rule, names) || Excludes(rule, out.names)) {
            out.excluded = true;
            break;
        }
    }
    out.changed = out.names.Artist != names.Artist || out.names.Title != names.Title || out.names.Album != names.Album;
    return out;
}

}  // namespace spintallies
