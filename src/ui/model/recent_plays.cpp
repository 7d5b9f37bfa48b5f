/*
 * Turns the journal's plays into rows of finished text and carries out the removal of one. Reading
 * runs from ReadRecentPlays through ListPlays to RecentPlaysOf, and each row keeps its play's id,
 * which RemoveRecentPlay later needs to find the play again. Exceptions from the store or the
 * journal end here as text in `note` or `failure`, so a window only has to show it.
 */
#include "ui/model/recent_plays.h"

#include <algorithm>

#include "app/play_text.h"
#include "core/errors.h"
#include "core/file_lock.h"
#include "stats/statistics_store.h"

namespace spintallies {

namespace {

constexpr char kNoJournalNote[] =
    "No plays to list yet: the journal of plays (plays.jsonl) begins when the first play is counted.";
constexpr char kNoPlaysNote[] = "The journal holds no plays yet.";

std::string CellOf(PlayColumn column, const JournalPlay& play) {
    switch (column) {
        case PlayColumn::Time: return PlayTimeText(play);
        case PlayColumn::Artist: return play.artist;
        case PlayColumn::Title: return play.title;
        case PlayColumn::Album: return play.album;
        case PlayColumn::Listened: return ListenedText(play);
        case PlayColumn::Source: return PlaySourceText(play);
    }
    return "";
}

// "Artist – Title", or the one that is there.
std::string PlayName(const RecentPlayRow& row) {
    const std::string& artist = row.cells[static_cast<size_t>(PlayColumn::Artist)];
    const std::string& title = row.cells[static_cast<size_t>(PlayColumn::Title)];
    if (artist.empty()) return title;
    if (title.empty()) return artist;
    return artist + " \u2013 " + title;
}

}  // namespace

RecentPlays RecentPlaysOf(const PlaysList& list) {
    RecentPlays out;
    for (const JournalPlay& play : list.plays) {
        RecentPlayRow row;
        row.id = play.id;
        for (const PlayColumnShape& shape : kPlayColumns) {
            // The cell's index is the column's enum value, not the loop's position; PlayName and
            // RemovePlayQuestion find their cells by the same cast.
            row.cells[static_cast<size_t>(shape.column)] = CellOf(shape.column, play);
        }
        out.rows.push_back(std::move(row));
    }
    // The order of these tests decides which single note is shown: a journal that began after
    // earlier counts gets the dated note even when it lists no plays.
    if (!list.journal) {
        out.note = kNoJournalNote;
    } else if (list.countedBefore && list.began) {
        out.note = "The journal of plays began on " + FormatIsoDate(*list.began) +
                   ": plays counted before then cannot be listed or removed.";
    } else if (list.plays.empty()) {
        out.note = kNoPlaysNote;
    }
    return out;
}

RecentPlays ReadRecentPlays(const std::string& folder, FileSystem& files) {
    PlaysRequest request;
    request.folder = folder;
    request.last = kRecentPlaysShown;
    request.lockWait = kProgramLockWait;
    try {
        return RecentPlaysOf(ListPlays(request, files));
    } catch (const std::exception& e) {
        // Starts from a fresh result, so a failed read gives the note and no rows.
        RecentPlays out;
        out.note = std::string("The plays could not be read: ") + e.what();
        return out;
    }
}

size_t RowToKeepCurrent(const std::vector<RecentPlayRow>& rows, const std::string& id, size_t index) {
    // Must come before the last line, where size() - 1 would wrap round to a huge number for an
    // empty list. The 0 returned here is no valid row.
    if (rows.empty()) return 0;
    if (id.empty()) return 0;
    for (size_t r = 0; r < rows.size(); ++r) {
        if (rows[r].id == id) return r;
    }
    // The play is gone, so its place is kept. With five rows, removing row 2 leaves 2 current, the
    // play that followed it; removing row 4 leaves four rows and gives min(4, 3) = 3.
    return std::min(index, rows.size() - 1);
}

bool ReadPlaysAgainAfterTick(const TickResult& tick) { return !tick.Skipped && tick.Saved; }

std::string RemovePlayQuestion(const RecentPlayRow& row) {
    return "Remove the play of " + PlayName(row) + " at " + row.cells[static_cast<size_t>(PlayColumn::Time)] +
           "?\n\nIt is taken off the counts of its week, its month and all time.";
}

RemovedPlay RemoveRecentPlay(AppState& state, const std::string& id, SerialDay today, FileSystem& files) {
    RemovedPlay out;
    try {
        const PlayRemoval removal = RemovePlayAndSave(state.store, id, today, files, kProgramLockWait);
        switch (removal.result) {
            // The only outcome that asks for the chart to be rebuilt; the other results and an
            // exception leave countsChanged false and set a message instead.
            case RemovalResult::Removed: out.countsChanged = true; break;
            case RemovalResult::AlreadyRemoved: out.failure = "This play was removed already."; break;
            case RemovalResult::NoSuchPlay:
                out.failure = "This play is not in the journal of plays (plays.jsonl).";
                break;
        }
    } catch (const std::exception& e) {
        out.failure = std::string("The play could not be removed: ") + e.what();
    }
    return out;
}

std::optional<PlayCommand> PlayCommandOfKey(const KeyPress& press) {
    if (press.key == Key::Delete && !press.shift && !press.ctrl && !press.alt) return PlayCommand::Remove;
    return std::nullopt;
}

bool PlayMenuOpens(MenuAsked asked) {
    return asked == MenuAsked::RightClickOnRow || asked == MenuAsked::KeyOnCurrentRow;
}

}  // namespace spintallies
