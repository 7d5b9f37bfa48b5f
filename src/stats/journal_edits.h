// The edits of the history's names that the journal's edit lines make
// (docs/journal.md): each is one rule of the rules file, a rename (artist,
// album, song) or an exclusion. An edit that landed applies to every play
// line above it in the file, in file order; the play lines themselves stay
// as they were written. Every reader of the journal applies them here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "stats/name_rules.h"

namespace spintallies {

// An edit's rule, with the case-free keys (NameKey) of the names a rename
// matches, made once: a rename is tried on many plays.
struct EditRule {
    NameRule rule;
    std::string artistKey, titleKey, albumKey;
};

// The rule of an edit line's text (a line of the rules file); none, with
// `problem` set to words for a person, when it is no rule of an edit kind
// (IsHistoryEdit, stats/name_rules.h).
std::optional<EditRule> EditRuleOf(std::string_view text, std::string& problem);

// The edit lines of a journal whose save landed, oldest first: each rule, and
// its place, the number of edit lines (landed or not) above it in the file.
struct LandedEdits {
    std::vector<EditRule> rules;
    std::vector<size_t> places;
};

// The edits a play meets when `editsAbove` edit lines stand above it: the
// landed ones below it, oldest first.
std::span<const EditRule> EditsBelow(const LandedEdits& edits, size_t editsAbove);

enum class EditResult : uint8_t {
    Unchanged,  // no edit matched, or none changed a name
    Renamed,    // a name is another now
    Excluded,   // the play counts no more
};

// Applies `edits`, oldest first, to a play's names (UTF-8, as the journal
// holds them): each rename gives the names it matches their new ones (as
// ApplyRules renames, without regard to case, on the stored form of the
// names, RecordableText(NameFromUtf8(...))); an exclusion that matches the
// names as renamed so far takes the play out, and the names are then left
// as they were. A name no edit changed stays exactly as given.
EditResult ApplyEdits(std::span<const EditRule> edits, std::string& artist, std::string& title, std::string& album);

// ApplyEdits of the landed edits below a play, remembered for each spelling
// of the names and each first edit met: a reader of the whole journal meets
// each song many times.
struct EditsOfPlays {
    const LandedEdits& edits;
    struct Done {
        EditResult result;
        std::string artist, title, album;
    };
    std::unordered_map<std::string, Done> done;
    std::string key;  // the one being looked up

    EditResult Apply(size_t editsAbove, std::string& artist, std::string& title, std::string& album);
};

}  // namespace spintallies
