// Renaming, merging and never counting, as a person asks for them from a chart
// row's menu or the command line: the history counted so far changed
// (EditHistoryAndSave), and, when asked, the same rule kept in rules.txt so
// that new plays follow it.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "core/data_files.h"
#include "core/file_io.h"
#include "stats/history_edit.h"
#include "stats/name_rules.h"
#include "stats/rules_file.h"
#include "stats/statistics_store.h"

namespace spintallies {

struct NameEditRequest {
    // A rename (RenameArtist, RenameAlbum, RenameSong) or an exclusion
    // (ExcludeArtist, ExcludeAlbum, ExcludeTitle); names in stored form.
    NameRule rule;
    bool history = true;    // change the plays counted so far (an exclusion: take them out)
    bool keepRule = false;  // also add the rule to rules.txt, for the plays counted from now on
};

struct NameEditOutcome {
    HistoryEditPlan plan;  // what the history got (nothing when it was not asked)
    RulesFileChange rule;  // what rules.txt got (changed false: not asked, or the rule was there)
};

// One sentence saying what the edit does to the history as `plan` found it,
// for the dialog before it is made and for the command line (UTF-8):
//   "Renames 14 songs; 2 of them merge with songs already called “The
//    Beatles”: 1,204 plays in all."
//   "Takes 3 songs and 120 plays out of the history."
// and what stands in the way when the plan was refused.
std::string NameEditSummary(const NameRule& rule, const HistoryEditPlan& plan);

// Makes the edit: the history first (when asked), then the rule (when asked).
// Each holds the lock of local.dat while it writes, waiting at most `wait`.
// Throws SpinTalliesError as EditHistoryAndSave and AddRuleToFile do; when the
// history was refused (Overflow), the rule is not added either.
NameEditOutcome ApplyNameEdit(StatisticsStore& store, const DataFiles& data, const NameEditRequest& request,
                              SerialDay today, FileSystem& files, std::chrono::milliseconds wait,
                              std::string_view program = "SpinTallies");

}  // namespace spintallies
