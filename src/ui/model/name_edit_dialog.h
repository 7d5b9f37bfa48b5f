// The rename and never-count dialogs that a chart row's menu opens
// (ui/model/row_menu.h), and the options dialog's "Names" page over the
// rules file. Both windows show the fields, boxes and sentences these calls
// give and run OK and Apply through them; nothing here knows a window.
#pragma once

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/name_edit.h"
#include "core/clock.h"
#include "core/file_io.h"
#include "stats/rules_file.h"
#include "stats/song_table.h"
#include "ui/model/chart_view.h"
#include "ui/model/row_menu.h"

namespace spintallies {

// The names of a chart row, in stored form: a track row's three; an artist
// row's artist; an album row's album and artist.
struct RowNames {
    std::string artist, title, album;
    bool operator==(const RowNames&) const = default;
};

// The names of the row whose cells (stored form, the position first, as the
// chart wrote them) are `cells` in a list with `columns`. The album chart's
// "Album - Artist" cell is the name of its group, which the group's first song
// with an album gave it: that song's album and artist. None when the table
// has no such song (the row is from another table than this one).
std::optional<RowNames> NamesOfRow(const SongTable& table, const std::vector<ChartColumn>& columns,
                                   const std::vector<std::string>& cells);

// What a dialog does.
enum class NameDialogKind : int { RenameArtist, RenameAlbum, RenameSong, NeverCountArtist, NeverCountAlbum };

// The dialog a row's command opens; none for "Copy".
std::optional<NameDialogKind> NameDialogOf(RowCommand command);

// The dialog as the person leaves it: the typed names (UTF-8), the boxes.
struct NameDialog {
    NameDialogKind kind = NameDialogKind::RenameArtist;
    RowNames from;  // the row's names, stored form
    std::string artist, title, album;  // the new names, prefilled with the row's (UTF-8)
    bool onlyByArtist = true;  // an album rename: only the album of the row's artist
    bool keepRule = true;      // a rename: also for new plays (the rule kept in rules.txt)
    bool history = false;      // never count: also take the plays counted so far out
};

// The dialog for a row's names, the boxes as they start.
NameDialog OpenNameDialog(NameDialogKind kind, const RowNames& row);

// The text fields a rename shows, in order; none for never count.
enum class NameField : int { Artist, Title, Album };
struct NameFieldShape {
    NameField field;
    const char* label;  // UTF-8
};
std::vector<NameFieldShape> NameDialogFields(NameDialogKind kind);

// The field's text in the dialog, to read and to set.
std::string& FieldText(NameDialog& dialog, NameField field);

// The words of the dialogs.
inline constexpr char kKeepRuleBox[] = "Also rename new plays (keep as a rule)";
inline constexpr char kNameDialogOk[] = "OK";
inline constexpr char kNameDialogCancel[] = "Cancel";
inline constexpr char kCannotBeUndone[] = "Plays taken out of the history cannot be put back.";
std::string NameDialogTitle(NameDialogKind kind);

// What the dialog shows for the fields and boxes as they are now, from the
// table in memory (PlanHistoryEdit).
struct NameDialogLook {
    // An album rename: the "only by <artist>" box's caption; else empty.
    std::string onlyByBox;
    // Never count: "Never count plays of <artist> from now on.", the box
    // "Also take its <N> plays of <M> songs out of the history", whether it
    // can be ticked (some song matches), and that it cannot be undone.
    std::string question;
    std::string historyBox;
    bool historyBoxEnabled = false;
    std::string warning;
    // A rename: what it does to the history (NameEditSummary).
    std::string summary;
    // OK: a rename whose new name is not empty and not the same (letter case
    // counts: "beatles" to "Beatles" is a rename), that is not refused and
    // changes something (songs in the history, or a rule kept); never count
    // unless its history is refused while asked for.
    bool okEnabled = false;
};
NameDialogLook LookOfNameDialog(const NameDialog& dialog, const SongTable& table);

// The rule and the request OK makes.
NameRule RuleOfNameDialog(const NameDialog& dialog);
NameEditRequest RequestOfNameDialog(const NameDialog& dialog);

// What OK came to.
struct NameEditDone {
    bool countsChanged = false;                // the chart on show is to be rebuilt
    std::optional<std::string> failure;        // the message to show
};

// OK: ApplyNameEdit on the program's data files (waiting at most
// kProgramLockWait), then the rules taken in again. Never throws.
NameEditDone ApplyNameDialog(AppState& state, const NameDialog& dialog, SerialDay today, FileSystem& files);

// The options dialog's "Names" page: the rules of rules.txt, numbered, each
// removable; a box for each preset; the file's lines that are no rule. What
// is changed is written by Apply and OK, as the other pages do.
inline constexpr char kNamesPageTitle[] = "Names";
inline constexpr char kNamesPageTip[] = "Names Of New Plays";
inline constexpr char kRemoveRuleButton[] = "Remove";
inline constexpr char kNoRulesLine[] = "No rules yet: rename or never count from a chart row's menu.";

struct NamesPage {
    RulesFile file;                                // as read when the page opened or was last applied
    std::vector<bool> removed;                     // by file.rules: to be removed
    std::array<bool, kNamePresetCount> added{};    // presets to be added at the end
};

// The page over the rules of a file.
NamesPage OpenNamesPage(const RulesFile& file);

// One line of the page's list: the rules as the file will hold them after
// Apply, numbered from 1 ("3.  artist "Beatles" = "The Beatles"", UTF-8).
struct NamesPageLine {
    int fileRule = -1;  // its index in file.rules; -1: a preset to be added
    NamePreset preset = NamePreset::Remastered;  // for a preset to be added
    std::string text;
};
std::vector<NamesPageLine> NamesPageLines(const NamesPage& page);

// A preset's box: its caption (its word and what it cleans), and whether it is ticked.
std::string PresetBoxCaption(NamePreset preset);
bool PresetTicked(const NamesPage& page, NamePreset preset);
void TickPreset(NamesPage& page, NamePreset preset, bool ticked);

// "Remove" on the line at `index` of NamesPageLines.
void RemoveNamesPageLine(NamesPage& page, size_t index);

// The file's lines that are no rule: "Line 4 is no rule: a quote is not closed."
std::vector<std::string> NamesPageProblems(const NamesPage& page);

// Apply: the removals and additions written to the rules file under the lock
// of local.dat (the file read again first, so another program's change is
// kept), then the page and the program's rules from the file as it is now.
// With nothing changed, the page is only read again (no lock is taken). The
// failure's message when the file could not be changed; the page then keeps
// its changes, to be applied again. Never throws.
std::optional<std::string> ApplyNamesPage(NamesPage& page, AppState& state, FileSystem& files);

// The page of the program's rules file as it is now (read afresh).
NamesPage ReadNamesPage(const AppState& state, FileSystem& files);

}  // namespace spintallies
