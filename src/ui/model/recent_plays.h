// "Recent plays…" in the window menu: a window listing the latest plays of
// the journal (plays.jsonl), newest first, from which a play counted by
// mistake can be taken back. Both windows read the plays, ask, remove and
// tell through these calls; the columns, the words and the question live here.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/player_tick.h"
#include "app/plays_list.h"
#include "core/clock.h"
#include "core/file_io.h"
#include "ui/model/keys.h"
#include "ui/model/row_menu.h"

namespace spintallies {

// How many of the latest plays the window lists.
inline constexpr size_t kRecentPlaysShown = 500;

// The list's columns, left to right, with their widths at 96 dpi.
enum class PlayColumn : int { Time, Artist, Title, Album, Listened, Source };
inline constexpr size_t kPlayColumnCount = 6;
struct PlayColumnShape {
    PlayColumn column;
    const char* caption;  // UTF-8
    int width;
};
inline constexpr std::array<PlayColumnShape, kPlayColumnCount> kPlayColumns{{
    {PlayColumn::Time, "Time", 124},
    {PlayColumn::Artist, "Artist", 130},
    {PlayColumn::Title, "Title", 150},
    {PlayColumn::Album, "Album", 130},
    {PlayColumn::Listened, "Listened", 84},
    {PlayColumn::Source, "Player or source", 120},
}};

// The window's words.
inline constexpr char kRecentPlaysTitle[] = "Recent plays";
inline constexpr char kRemovePlayButton[] = "Remove this play";
inline constexpr char kRecentPlaysClose[] = "Close";
inline constexpr char kRemovePlayQuestionTitle[] = "Remove this play";

// One row of the list: the play's id and its cells in kPlayColumns' order (UTF-8).
struct RecentPlayRow {
    std::string id;
    std::array<std::string, kPlayColumnCount> cells;
};

struct RecentPlays {
    std::vector<RecentPlayRow> rows;  // newest first
    // A line above the list: that there is no journal or no play yet, that
    // plays counted before the journal began are not listed, or why the plays
    // could not be read. Empty: none.
    std::string note;
};

// The rows and the note for the plays ListPlays read.
RecentPlays RecentPlaysOf(const PlaysList& list);

// The latest kRecentPlaysShown plays of the journal in `folder` (waiting at
// most kProgramLockWait for a writer). Never throws: what stops the reading
// is told in the note, with no rows.
RecentPlays ReadRecentPlays(const std::string& folder, FileSystem& files);

// The row current after the plays are read again, when there are any: the
// play that was current (`id`), wherever it is now; when it is gone (removed),
// the row at its place `index` (or the last row). The first row when none was.
size_t RowToKeepCurrent(const std::vector<RecentPlayRow>& rows, const std::string& id, size_t index);

// Whether the open window reads its plays again after a tick: when the tick
// wrote local.dat (a play counted while it is open). Another program's plays
// show when the window is asked for again.
bool ReadPlaysAgainAfterTick(const TickResult& tick);

// The question asked before a play is removed, naming it: its artist and
// title and when it was played.
std::string RemovePlayQuestion(const RecentPlayRow& row);

// What removing a play came to.
struct RemovedPlay {
    bool countsChanged = false;  // the chart on show is to be rebuilt
    // A message to show: the failure (the program's error message), or that
    // the play was gone already. Nothing when it was removed.
    std::optional<std::string> failure;
};

// Takes back the play with `id` from the program's store on `today`
// (RemovePlayAndSave, waiting at most kProgramLockWait for the file).
RemovedPlay RemoveRecentPlay(AppState& state, const std::string& id, SerialDay today, FileSystem& files);

// What a row of the list offers on its menu, and the keys of the list.
enum class PlayCommand : int { Remove };
struct PlayMenuEntry {
    PlayCommand command;
    const char* caption;  // UTF-8
};
inline constexpr std::array<PlayMenuEntry, 1> kPlayRowMenu{{{PlayCommand::Remove, kRemovePlayButton}}};

// Delete (alone) removes the selected play.
std::optional<PlayCommand> PlayCommandOfKey(const KeyPress& press);

// The list's menu opens on a row only: a right-click on a row (selected
// first), or Shift+F10 and the menu key on the current row. Elsewhere none.
bool PlayMenuOpens(MenuAsked asked);

}  // namespace spintallies
