/*
 * Holds the logic behind the rename and never-count dialogs and the "Names" page, apart from any
 * window. For a dialog, a chart row's cells become RowNames, these fill a NameDialog, and
 * RuleOfNameDialog turns that into the one rule that both the preview and OK use. The Names page
 * keeps the rules as read from the file and marks removals and additions beside them; nothing is
 * written until ApplyNamesPage. Both ways of applying end by taking the program's rules in again
 * from the file.
 */
#include "ui/model/name_edit_dialog.h"

#include <algorithm>
#include <exception>

#include "charts/song_groups.h"
#include "core/file_lock.h"
#include "core/name_storage.h"
#include "core/text.h"
#include "stats/history_edit.h"

namespace spintallies {
namespace {

// Sets `shown` to true when the column exists and otherwise leaves it alone, so callers start it
// at false. That tells an empty cell from a missing column. The loop stops at the shorter of the
// two lists.
std::string CellOf(const std::vector<ChartColumn>& columns, const std::vector<std::string>& cells, ColumnRole role,
                   bool& shown) {
    for (size_t i = 0; i < columns.size() && i < cells.size(); ++i) {
        if (columns[i].role == role) {
            shown = true;
            return cells[i];
        }
    }
    return {};
}

bool IsRename(NameDialogKind kind) {
    return kind == NameDialogKind::RenameArtist || kind == NameDialogKind::RenameAlbum ||
           kind == NameDialogKind::RenameSong;
}

std::string Count(int64_t n, const char* one, const char* many) {
    return WithThousands(n) + " " + (n == 1 ? one : many);
}

// The rules of a file that are the preset.
bool IsPresetRule(const NameRule& rule, NamePreset preset) {
    return rule.kind == RuleKind::Preset && rule.preset == preset;
}

}  // namespace

std::optional<RowNames> NamesOfRow(const SongTable& table, const std::vector<ChartColumn>& columns,
                                   const std::vector<std::string>& cells) {
    bool title = false, albumAndArtist = false, artistShown = false, albumShown = false;
    RowNames names;
    names.artist = CellOf(columns, cells, ColumnRole::Artist, artistShown);
    names.title = CellOf(columns, cells, ColumnRole::Title, title);
    names.album = CellOf(columns, cells, ColumnRole::Album, albumShown);
    const std::string group = CellOf(columns, cells, ColumnRole::AlbumAndArtist, albumAndArtist);
    // A title or artist column means the cells already hold the names, even when some are empty.
    // Only a list with neither needs the lookup through the song table.
    if (title || artistShown) return names;
    if (!albumAndArtist) return std::nullopt;
    // The group's shown name is its first song's: the same bytes.
    for (const SongRow& song : table.rows) {
        // Songs without an album are passed over. The names come from the song itself, because the
        // joined cell cannot be split reliably when a name contains the separator.
        if (!song.Album.empty() && AlbumKey(song.Album, song.Artist) == group) {
            return RowNames{song.Artist, {}, song.Album};
        }
    }
    return std::nullopt;
}

std::optional<NameDialogKind> NameDialogOf(RowCommand command) {
    switch (command) {
    case RowCommand::Copy: return std::nullopt;
    case RowCommand::RenameArtist: return NameDialogKind::RenameArtist;
    case RowCommand::RenameAlbum: return NameDialogKind::RenameAlbum;
    case RowCommand::RenameSong: return NameDialogKind::RenameSong;
    case RowCommand::NeverCountArtist: return NameDialogKind::NeverCountArtist;
    case RowCommand::NeverCountAlbum: return NameDialogKind::NeverCountAlbum;
    }
    return std::nullopt;
}

NameDialog OpenNameDialog(NameDialogKind kind, const RowNames& row) {
    NameDialog dialog;
    dialog.kind = kind;
    // The row's names stay here in stored form beside the editable UTF-8 copies, so the rule still
    // looks for the old names after the person has typed new ones.
    dialog.from = row;
    dialog.artist = NameToUtf8(row.artist);
    dialog.title = NameToUtf8(row.title);
    dialog.album = NameToUtf8(row.album);
    return dialog;
}

std::vector<NameFieldShape> NameDialogFields(NameDialogKind kind) {
    switch (kind) {
    case NameDialogKind::RenameArtist: return {{NameField::Artist, "Artist:"}};
    case NameDialogKind::RenameAlbum: return {{NameField::Album, "Album:"}};
    case NameDialogKind::RenameSong:
        return {{NameField::Artist, "Artist:"}, {NameField::Title, "Title:"}, {NameField::Album, "Album:"}};
    case NameDialogKind::NeverCountArtist:
    case NameDialogKind::NeverCountAlbum: return {};
    }
    return {};
}

// The reference points into `dialog`, so it must not outlive it. Writing through it changes what
// the next RuleOfNameDialog call reads.
std::string& FieldText(NameDialog& dialog, NameField field) {
    switch (field) {
    case NameField::Artist: return dialog.artist;
    case NameField::Title: return dialog.title;
    case NameField::Album: break;
    }
    return dialog.album;
}

std::string NameDialogTitle(NameDialogKind kind) {
    switch (kind) {
    case NameDialogKind::RenameArtist: return "Rename artist";
    case NameDialogKind::RenameAlbum: return "Rename album";
    case NameDialogKind::RenameSong: return "Rename song";
    case NameDialogKind::NeverCountArtist: return "Never count this artist";
    case NameDialogKind::NeverCountAlbum: return "Never count this album";
    }
    return {};
}

// The names to look for come from `dialog.from`, the new names from the text fields. The row's
// artist is set up front because all kinds but one need it unconditionally.
NameRule RuleOfNameDialog(const NameDialog& dialog) {
    NameRule rule;
    rule.artist = dialog.from.artist;
    switch (dialog.kind) {
    case NameDialogKind::RenameArtist:
        rule.kind = RuleKind::RenameArtist;
        rule.newArtist = NameFromUtf8(dialog.artist);
        break;
    case NameDialogKind::RenameAlbum:
        rule.kind = RuleKind::RenameAlbum;
        rule.album = dialog.from.album;
        rule.byArtist = dialog.onlyByArtist;
        // With the box unticked the artist set above has to go again, leaving a rule that names
        // the album alone.
        if (!rule.byArtist) rule.artist.clear();
        rule.newAlbum = NameFromUtf8(dialog.album);
        break;
    case NameDialogKind::RenameSong:
        rule.kind = RuleKind::RenameSong;
        rule.title = dialog.from.title;
        rule.album = dialog.from.album;
        rule.newArtist = NameFromUtf8(dialog.artist);
        rule.newTitle = NameFromUtf8(dialog.title);
        rule.newAlbum = NameFromUtf8(dialog.album);
        break;
    case NameDialogKind::NeverCountArtist:
        rule.kind = RuleKind::ExcludeArtist;
        break;
    case NameDialogKind::NeverCountAlbum:
        rule.kind = RuleKind::ExcludeAlbum;
        rule.album = dialog.from.album;
        // Never count has no box for this: the album is always tied to the row's artist, as the
        // dialog's question says.
        rule.byArtist = true;
        break;
    }
    // Runs after all names are filled in. The preview and the request both get their rule from
    // here, so they work with the same prepared form.
    PrepareRule(rule);
    return rule;
}

// The two sorts of dialog mirror each other: a rename always edits the history and may keep its
// rule, while never count always keeps its rule and may edit the history.
NameEditRequest RequestOfNameDialog(const NameDialog& dialog) {
    NameEditRequest request;
    request.rule = RuleOfNameDialog(dialog);
    if (IsRename(dialog.kind)) {
        request.history = true;
        request.keepRule = dialog.keepRule;
    } else {
        request.history = dialog.history;
        request.keepRule = true;
    }
    return request;
}

NameDialogLook LookOfNameDialog(const NameDialog& dialog, const SongTable& table) {
    NameDialogLook look;
    const NameRule rule = RuleOfNameDialog(dialog);
    // The plan is made for never count even while its history box is unticked, since the box's
    // caption needs the numbers of plays and songs.
    const HistoryEditPlan plan = PlanHistoryEdit(table, rule);
    const std::string artist = NameToUtf8(dialog.from.artist);
    const std::string album = NameToUtf8(dialog.from.album);
    if (dialog.kind == NameDialogKind::RenameAlbum) look.onlyByBox = "only by " + artist;
    if (!IsRename(dialog.kind)) {
        look.question = dialog.kind == NameDialogKind::NeverCountArtist
                            ? "Never count plays of " + artist + " from now on."
                            : "Never count plays of the album " + album + " by " + artist + " from now on.";
        look.historyBox = "Also take its " + Count(plan.plays, "play", "plays") + " of " +
                          Count(plan.songs, "song", "songs") + " out of the history";
        look.historyBoxEnabled = plan.songs > 0 && plan.refusal.empty();
        look.warning = kCannotBeUndone;
        if (dialog.history) look.summary = NameEditSummary(rule, plan);
        // A refused plan blocks OK only while the history is asked for; the rule for new plays can
        // be kept without it.
        look.okEnabled = !(dialog.history && !plan.refusal.empty());
        return look;
    }
    look.summary = NameEditSummary(rule, plan);
    bool named = false, same = false;
    switch (dialog.kind) {
    case NameDialogKind::RenameArtist:
        named = !rule.newArtist.empty();
        same = rule.newArtist == dialog.from.artist;
        break;
    case NameDialogKind::RenameAlbum:
        named = !rule.newAlbum.empty();
        same = rule.newAlbum == dialog.from.album;
        break;
    // Only a song rename gets here, as never count has returned above. It needs a title, but the
    // artist or album may be left empty, and changing any one of the three names is enough.
    default:
        named = !rule.newTitle.empty();
        same = rule.newArtist == dialog.from.artist && rule.newTitle == dialog.from.title &&
               rule.newAlbum == dialog.from.album;
        break;
    }
    // With no matching song, OK stays enabled while the rule is kept for new plays. With that box
    // unticked too, the rename would change nothing, so OK is disabled.
    look.okEnabled = named && !same && plan.refusal.empty() && (plan.songs > 0 || dialog.keepRule);
    return look;
}

NameEditDone ApplyNameDialog(AppState& state, const NameDialog& dialog, SerialDay today, FileSystem& files) {
    NameEditDone done;
    const NameEditRequest request = RequestOfNameDialog(dialog);
    try {
        const NameEditOutcome outcome =
            ApplyNameEdit(state.store, state.data, request, today, files, kProgramLockWait);
        // A refusal comes back in the plan and not as an exception, so it has to be checked here.
        // A never-count request without history leaves the counts alone and reports false.
        done.countsChanged = request.history && outcome.plan.refusal.empty();
        if (!outcome.plan.refusal.empty()) done.failure = NameEditSummary(request.rule, outcome.plan);
    } catch (const std::exception& e) {
        done.failure = std::string("The names could not be changed: ") + e.what();
    }
    // Runs on success, refusal and exception alike.
    KeepRulesCurrent(state.rules, state.data.rules, files);
    return done;
}

NamesPage OpenNamesPage(const RulesFile& file) {
    NamesPage page;
    page.file = file;
    // One flag for each rule in the file, at the same index. The other page calls index `removed`
    // by rule number and rely on the equal size.
    page.removed.assign(file.rules.rules.size(), false);
    return page;
}

// Lists the file's remaining rules in file order, then the presets to be added.
// RemoveNamesPageLine relies on this order to turn a list index back into a rule or preset.
std::vector<NamesPageLine> NamesPageLines(const NamesPage& page) {
    std::vector<NamesPageLine> lines;
    for (size_t r = 0; r < page.file.rules.rules.size(); ++r) {
        if (page.removed[r]) continue;
        // The preset here is a filler: with `fileRule` at 0 or more it is not read.
        lines.push_back({static_cast<int>(r), NamePreset::Remastered, FormatRule(page.file.rules.rules[r])});
    }
    for (size_t p = 0; p < kNamePresetCount; ++p) {
        if (!page.added[p]) continue;
        NameRule rule;
        rule.kind = RuleKind::Preset;
        rule.preset = static_cast<NamePreset>(p);
        lines.push_back({-1, rule.preset, FormatRule(rule)});
    }
    // Numbering comes last so that removed rules leave no gap. Three rules with the second removed
    // and one preset added show as 1, 2 and 3, with `fileRule` 0, 2 and -1.
    for (size_t i = 0; i < lines.size(); ++i) lines[i].text = std::to_string(i + 1) + ".  " + lines[i].text;
    return lines;
}

std::string PresetBoxCaption(NamePreset preset) {
    std::string word = PresetWord(preset);
    // The arithmetic works only for a first letter from a to z, so the preset words must begin
    // with one.
    if (!word.empty()) word[0] = static_cast<char>(word[0] - 'a' + 'A');
    return word + " (" + PresetDescription(preset) + ")";
}

bool PresetTicked(const NamesPage& page, NamePreset preset) {
    if (page.added[static_cast<size_t>(preset)]) return true;
    for (size_t r = 0; r < page.file.rules.rules.size(); ++r) {
        if (!page.removed[r] && IsPresetRule(page.file.rules.rules[r], preset)) return true;
    }
    return false;
}

void TickPreset(NamesPage& page, NamePreset preset, bool ticked) {
    // Without this, ticking a preset that already stands through its second line could bring back
    // a first line removed from the list.
    if (ticked == PresetTicked(page, preset)) return;
    // Unticking marks all of the preset's lines as removed; ticking brings back just the first. If
    // a file holds it twice and both are removed, a tick restores one line and adds none. `added`
    // is set only when the file has no such line.
    bool inFile = false;
    for (size_t r = 0; r < page.file.rules.rules.size(); ++r) {
        if (!IsPresetRule(page.file.rules.rules[r], preset)) continue;
        if (ticked && !inFile) page.removed[r] = false;  // its line back, rather than a new one
        if (!ticked) page.removed[r] = true;
        inFile = true;
    }
    page.added[static_cast<size_t>(preset)] = ticked && !inFile;
}

void RemoveNamesPageLine(NamesPage& page, size_t index) {
    // `index` counts the lines as shown, not the rules in the file, so the list is built again to
    // translate it. An index past the end does nothing.
    const std::vector<NamesPageLine> lines = NamesPageLines(page);
    if (index >= lines.size()) return;
    if (lines[index].fileRule >= 0) {
        page.removed[static_cast<size_t>(lines[index].fileRule)] = true;
    } else {
        page.added[static_cast<size_t>(lines[index].preset)] = false;
    }
}

std::vector<std::string> NamesPageProblems(const NamesPage& page) {
    std::vector<std::string> out;
    for (const RuleProblem& p : page.file.problems) {
        out.push_back("Line " + std::to_string(p.line) + " is no rule: " + p.text + ".");
    }
    return out;
}

std::optional<std::string> ApplyNamesPage(NamesPage& page, AppState& state, FileSystem& files) {
    std::optional<std::string> failure;
    const bool changed = std::find(page.removed.begin(), page.removed.end(), true) != page.removed.end() ||
                         std::find(page.added.begin(), page.added.end(), true) != page.added.end();
    if (!changed) {  // nothing to write: no need of the lock
        page = ReadNamesPage(state, files);
        return failure;
    }
    try {
        // The lock lives until the end of the try block, so the file is read and changed under it,
        // and it is let go before the rules are taken in again.
        const FileLock lock = files.Lock(state.data.statistics, kProgramLockWait);
        const RulesFile now = LoadRules(state.data.rules, files);
        // The rules to remove as they stand in the file now, last first so
        // the numbers of the others stay.
        std::vector<int32_t> numbers;
        for (size_t r = 0; r < page.file.rules.rules.size(); ++r) {
            if (!page.removed[r]) continue;
            const std::string text = FormatRule(page.file.rules.rules[r]);
            for (size_t n = 0; n < now.rules.rules.size(); ++n) {
                const auto number = static_cast<int32_t>(n + 1);
                // Rules are matched by their text, since their positions may have moved since the
                // page was read. A line number is claimed once, so removing two equal rules takes
                // two different lines. A rule no longer in the file is passed over.
                if (FormatRule(now.rules.rules[n]) == text &&
                    std::find(numbers.begin(), numbers.end(), number) == numbers.end()) {
                    numbers.push_back(number);
                    break;
                }
            }
        }
        std::sort(numbers.rbegin(), numbers.rend());
        for (const int32_t number : numbers) RemoveRuleFromFile(state.data.rules, number, false, files);
        // Additions follow the removals, whose numbers were worked out on the file as it stood
        // before any change.
        for (size_t p = 0; p < kNamePresetCount; ++p) {
            if (!page.added[p]) continue;
            NameRule rule;
            rule.kind = RuleKind::Preset;
            rule.preset = static_cast<NamePreset>(p);
            AddRuleToFile(state.data.rules, rule, false, files);
        }
    } catch (const std::exception& e) {
        failure = std::string("The rules could not be changed: ") + e.what();
    }
    KeepRulesCurrent(state.rules, state.data.rules, files);
    if (!failure) page = ReadNamesPage(state, files);  // a failed change stays, to be applied again
    return failure;
}

// Gives a page without pending removals or additions. If the file cannot be read, the page shows
// the rules the program already holds in memory.
NamesPage ReadNamesPage(const AppState& state, FileSystem& files) {
    try {
        return OpenNamesPage(LoadRules(state.data.rules, files));
    } catch (const std::exception&) {
        return OpenNamesPage(state.rules.file);
    }
}

}  // namespace spintallies
