/*
 * Puts a rename or an exclusion into words and carries it out. The summary only reads a plan that
 * has already been worked out. The edit itself changes the history first and then adds the rule to
 * the rules file, each step only when the request asks for it.
 */
#include "app/name_edit.h"

#include "app/play_text.h"
#include "core/file_lock.h"
#include "core/name_storage.h"
#include "core/text.h"

namespace spintallies {

namespace {

std::string Songs(int64_t n) { return WithThousands(n) + (n == 1 ? " song" : " songs"); }

// The name the renamed songs are called afterwards, in quotes.
std::string NewName(const NameRule& rule) {
    std::string name;
    switch (rule.kind) {
        case RuleKind::RenameArtist: name = NameToUtf8(rule.newArtist); break;
        case RuleKind::RenameAlbum: name = NameToUtf8(rule.newAlbum); break;
        // Only a song rename should get here, since NameEditSummary returns for exclusions before
        // it asks for a name.
        default: name = NameToUtf8(rule.newArtist) + " - " + NameToUtf8(rule.newTitle); break;
    }
    return "\xE2\x80\x9C" + name + "\xE2\x80\x9D";
}

}  // namespace

std::string NameEditSummary(const NameRule& rule, const HistoryEditPlan& plan) {
    if (!plan.refusal.empty()) return "Cannot be done: " + plan.refusal + ".";
    if (IsExclusion(rule)) {
        if (plan.songs == 0) return "No song counted so far matches; the history stays as it is.";
        return "Takes " + Songs(plan.songs) + " and " + PlaysText(plan.plays) + " out of the history.";
    }
    if (plan.songs == 0) return "No song counted so far has these names; the history stays as it is.";
    std::string text = "Renames " + Songs(plan.songs);
    // With 14 songs and 1 merge the text runs "Renames 14 songs; 1 of them merges with a song
    // already called", then the new name.
    if (plan.merges > 0) {
        text += "; " + WithThousands(plan.merges) + (plan.merges == 1 ? " of them merges" : " of them merge") +
                " with " + (plan.merges == 1 ? "a song" : "songs") + " already called " + NewName(rule);
    }
    return text + ": " + PlaysText(plan.plays) + " in all.";
}

NameEditOutcome ApplyNameEdit(StatisticsStore& store, const DataFiles& data, const NameEditRequest& request,
                              SerialDay today, FileSystem& files, std::chrono::milliseconds wait,
                              std::string_view program) {
    NameEditOutcome outcome;
    if (request.history) outcome.plan = EditHistoryAndSave(store, request.rule, today, files, wait, program);
    if (request.keepRule) {
        // Taken only once EditHistoryAndSave has returned, so each step has its own wait and
        // another writer may come in between; an exception from the history step leaves before
        // this, with no rule added.
        const FileLock lock = files.Lock(data.statistics, wait);
        outcome.rule = AddRuleToFile(data.rules, request.rule, false, files);
    }
    return outcome;
}

}  // namespace spintallies
