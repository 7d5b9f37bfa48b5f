#include "stats/journal_edits.h"

#include <algorithm>

#include "core/name_storage.h"
#include "stats/record_play.h"
#include "stats/rules_file.h"

namespace spintallies {

bool IsEditKind(RuleKind kind) {
    switch (kind) {
    case RuleKind::RenameArtist:
    case RuleKind::RenameAlbum:
    case RuleKind::RenameSong:
    case RuleKind::ExcludeArtist:
    case RuleKind::ExcludeAlbum:
    case RuleKind::ExcludeTitle: return true;
    case RuleKind::StripTitle:
    case RuleKind::StripAlbum:
    case RuleKind::Preset: return false;
    }
    return false;
}

std::optional<NameRule> EditRuleOf(std::string_view text, std::string& problem) {
    std::optional<NameRule> rule = ParseRuleLine(text, problem);
    if (!rule) {
        problem = problem.empty() ? "its \"edit\" holds no rule" : "its \"edit\" is no rule: " + problem;
        return std::nullopt;
    }
    if (!IsEditKind(rule->kind)) {
        problem = "its \"edit\" is a rule that cleans names (a strip or a preset), no rename or exclusion";
        return std::nullopt;
    }
    problem.clear();
    return rule;
}

std::span<const NameRule> EditsBelow(const LandedEdits& edits, size_t editsAbove) {
    const auto first = std::lower_bound(edits.places.begin(), edits.places.end(), editsAbove);
    return std::span<const NameRule>(edits.rules).subspan(static_cast<size_t>(first - edits.places.begin()));
}

EditResult ApplyEdits(std::span<const NameRule> edits, std::string& artist, std::string& title, std::string& album) {
    if (edits.empty()) return EditResult::Unchanged;
    const NowPlaying given{RecordableText(NameFromUtf8(artist)), RecordableText(NameFromUtf8(title)),
                           RecordableText(NameFromUtf8(album))};
    NowPlaying names = given;
    for (const NameRule& rule : edits) {
        RenameByRule(rule, names);
        if (ExcludedByRule(rule, names)) return EditResult::Excluded;
    }
    bool changed = false;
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

}  // namespace spintallies
