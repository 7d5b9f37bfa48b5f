// The rules a person keeps for the names of new plays (the rules file,
// stats/rules_file.h): names to rename, endings to clean off titles and
// albums, and plays never to count. Applied to every play before it is
// counted, by both tray programs, by `record` and by the import.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "stats/record_play.h"

namespace spintallies {

enum class RuleKind : uint8_t {
    RenameArtist,   // artist "FROM" = "TO"
    RenameAlbum,    // album "FROM" [by "ARTIST"] = "TO"
    RenameSong,     // song "ARTIST" "TITLE" "ALBUM" = "ARTIST" "TITLE" "ALBUM"
    StripTitle,     // strip title "PATTERN": a trailing part matching it is cut off
    StripAlbum,     // strip album "PATTERN"
    Preset,         // preset NAME: a named set of strips
    ExcludeArtist,  // exclude artist "PATTERN"
    ExcludeAlbum,   // exclude album "PATTERN" [by "PATTERN"]
    ExcludeTitle,   // exclude title "PATTERN"
};

// The presets: endings that services add to the names of one recording.
enum class NamePreset : uint8_t {
    Remastered,  // titles and albums: " - Remastered 2009", " (Remastered)", " [2011 Remaster]"
    Explicit,    // titles and albums: " (Explicit)", " [Explicit Version]", " - Explicit"
    Deluxe,      // albums: " (Deluxe Edition)", " [Deluxe]", " (Expanded Edition)", " - Deluxe Version"
};
inline constexpr size_t kNamePresetCount = 3;

// The preset's word in the rules file ("remastered"), and what it cleans for
// a list ("titles and albums: \" - Remastered 2009\", ...").
const char* PresetWord(NamePreset preset);
const char* PresetDescription(NamePreset preset);

// One rule. Names are in stored form (core/name_storage.h); what a rule
// matches is compared without regard to case (a rename: SameName; a strip or
// an exclusion: a pattern, stats/name_pattern.h).
struct NameRule {
    RuleKind kind = RuleKind::RenameArtist;
    // What it matches: the names of a rename, the pattern of a strip or an
    // exclusion (in `title` for a title, `album` for an album, `artist` for
    // an artist); with `byArtist`, also the artist of an album rule.
    std::string artist;
    std::string title;
    std::string album;
    bool byArtist = false;
    // What a rename makes of it (only the fields the kind renames).
    std::string newArtist;
    std::string newTitle;
    std::string newAlbum;
    NamePreset preset = NamePreset::Remastered;
    int32_t line = 0;  // its line in the rules file, from 1 (0: not from a file)
    // The patterns of a strip or an exclusion folded once (FoldedCharacters of
    // artist, title, album; PrepareRule): empty ones are folded at each use.
    std::u32string foldedArtist;
    std::u32string foldedTitle;
    std::u32string foldedAlbum;
};

// Folds the rule's patterns once, so that applying it to many plays (an
// import) does not fold them again for each. The rules file's reader does it.
void PrepareRule(NameRule& rule);

struct NameRules {
    std::vector<NameRule> rules;  // in the file's order
};

// What the rules make of a play's names.
struct RuledNames {
    NowPlaying names;       // the names to count it under
    bool changed = false;   // they differ from the names given (a rule renamed or cleaned one)
    bool excluded = false;  // the play is not to be counted at all
};

// Applies the rules to a play's names, in three steps: the strips and presets
// clean the title and the album, again and again until none finds more to
// cut; the renames follow in the file's order, each seeing the names the
// ones above it left; a play is excluded when an exclusion matches its names
// as given or as renamed. Never throws.
RuledNames ApplyRules(const NameRules& rules, const NowPlaying& names);

// True for the exclusions (artist, album, title).
bool IsExclusion(const NameRule& rule);

// True for the rules that can change the history counted so far
// (stats/history_edit.h): the renames (artist, album, song) and the
// exclusions.
bool IsHistoryEdit(const NameRule& rule);

// One rename alone on names already clean: gives the names it matches their
// new ones (as ApplyRules renames); true when it matched. Any other kind of
// rule changes nothing.
bool RenameByRule(const NameRule& rule, NowPlaying& names);

// Whether one exclusion alone matches the names (as ApplyRules matches
// them); false for any other kind of rule.
bool ExcludedByRule(const NameRule& rule, const NowPlaying& names);

// True when no rule would change or exclude anything (there are none).
inline bool NoRules(const NameRules& rules) { return rules.rules.empty(); }

}  // namespace spintallies
