/*
 * Gives a play the names it has after the edits that stand below it in the journal. EditRuleOf
 * turns an edit line's text into a rule with its keys, EditsBelow picks the landed rules a play
 * meets, and ApplyEdits runs the play's names through them in order. EditsOfPlays::Apply joins the
 * last two and remembers each outcome, so its rules must stay as they are once a play has been
 * looked up.
 */
#include "stats/journal_edits.h"

#include <algorithm>

#include "core/name_storage.h"
#include "stats/record_play.h"
#include "stats/rules_file.h"

namespace spintallies {

std::optional<EditRule> EditRuleOf(std::string_view text, std::string& problem) {
    std::optional<NameRule> rule = ParseRuleLine(text, problem);
    if (!rule) {
        problem = problem.empty() ? "its \"edit\" holds no rule" : "its \"edit\" is no rule: " + problem;
        return std::nullopt;
    }
    if (!IsHistoryEdit(*rule)) {
        problem = "its \"edit\" is a rule that cleans names (a strip or a preset), no rename or exclusion";
        return std::nullopt;
    }
    problem.clear();
    EditRule edit{std::move(*rule), {}, {}, {}};
    // Made from `edit.rule`, since `rule` has just been moved from.
    edit.artistKey = NameKey(edit.rule.artist);
    edit.titleKey = NameKey(edit.rule.title);
    edit.albumKey = NameKey(edit.rule.album);
    return edit;
}

std::span<const EditRule> EditsBelow(const LandedEdits& edits, size_t editsAbove) {
    // `places` must be in rising order for this search. With places 0, 2 and 5 and two edit lines
    // above the play, it stops at 2: that edit has the same two lines above it, so it stands below
    // the play.
    const auto first = std::lower_bound(edits.places.begin(), edits.places.end(), editsAbove);
    return std::span<const EditRule>(edits.rules).subspan(static_cast<size_t>(first - edits.places.begin()));
}

namespace {

// A name's key, made when first asked for.
struct KeyOf {
    const std::string& name;
    std::string key;
    bool made = false;
    const std::string& operator()() {
        if (!made) key = NameKey(name);
        made = true;
        return key;
    }
};

// Whether the rename may match the names whose keys are given: only then is
// it tried (RenameByRule), so a play meets most renames comparing keys alone.
bool MayRename(const EditRule& edit, KeyOf& artist, KeyOf& title, KeyOf& album) {
    switch (edit.rule.kind) {
    case RuleKind::RenameArtist: return artist() == edit.artistKey;
    case RuleKind::RenameAlbum: return album() == edit.albumKey;
    case RuleKind::RenameSong: return artist() == edit.artistKey && title() == edit.titleKey && album() == edit.albumKey;
    default: return false;
    }
}

}  // namespace

EditResult ApplyEdits(std::span<const EditRule> edits, std::string& artist, std::string& title, std::string& album) {
    if (edits.empty()) return EditResult::Unchanged;
    const NowPlaying given{RecordableText(NameFromUtf8(artist)), RecordableText(NameFromUtf8(title)),
                           RecordableText(NameFromUtf8(album))};
    NowPlaying names = given;
    KeyOf artistKey{names.Artist, {}, false}, titleKey{names.Title, {}, false}, albumKey{names.Album, {}, false};
    for (const EditRule& edit : edits) {
        if (MayRename(edit, artistKey, titleKey, albumKey) && RenameByRule(edit.rule, names)) {
            // The keys refer to the strings in `names`, which the rename may have changed; a key
            // kept from before would test the next rules against the old names.
            artistKey.made = titleKey.made = albumKey.made = false;
        }
        if (ExcludedByRule(edit.rule, names)) return EditResult::Excluded;
    }
    bool changed = false;
    // Both sides are in the stored form, so a spelling that only the conversion alters is not
    // taken for a rename.
    const auto giveBack = [&changed](const std::string& now, const std::string& before, std::string& utf8) {
        if (now == before) return;
        utf8 = NameToUtf8(now);
        changed = true;
    };
    giveBack(names.Artist, given.Artist, artist);
    giveBack(names.Title, given.Title, title);
    giveBack(names.Album, given.Album, album);
    return changed ? EditResult::Renamed : EditResult::Unchanged;
}

EditResult EditsOfPlays::Apply(size_t editsAbove, std::string& artist, std::string& title, std::string& album) {
    const std::span<const EditRule> below = EditsBelow(edits, editsAbove);
    if (below.empty()) return EditResult::Unchanged;
    // The index of the first landed edit met, not `editsAbove`: with places 0, 2 and 5, plays with
    // one and with two edit lines above them share the entry 1. The zero bytes keep "ab", "c"
    // apart from "a", "bc".
    key.assign(std::to_string(edits.rules.size() - below.size()));
    key.append(1, '\0').append(artist).append(1, '\0').append(title).append(1, '\0').append(album);
    auto at = done.find(key);
    if (at == done.end()) {
        Done d{EditResult::Unchanged, artist, title, album};
        d.result = ApplyEdits(below, d.artist, d.title, d.album);
        at = done.emplace(key, std::move(d)).first;
    }
    const Done& d = at->second;
    if (d.result == EditResult::Renamed) {
        artist = d.artist;
        title = d.title;
        album = d.album;
    }
    return d.result;
}

}  // namespace spintallies
