// One tick of the program, run four times a second: detect the play, and when
// it reaches its target identify it, record it and refresh the chart on show.
#pragma once

#include <optional>
#include <string>

#include "app/app_state.h"
#include "charts/chart_list.h"
#include "core/clock.h"
#include "core/errors.h"
#include "core/file_io.h"
#include "player/player_link.h"

namespace spintallies {

// How the song playing stands, as the tray tells of it.
enum class SongStanding {
    NoSong,            // no player, or it is stopped
    Counting,          // playing toward its target
    Paused,            // paused before its target
    Counted,           // counted (written to local.dat or waiting to be)
    NotCountedNoTags,  // passed over: it has no tags and only tagged songs count
    NotCounted,        // passed over for another reason (the statistics are full)
    Excluded,          // passed over: a rule of rules.txt says never to count it
};

struct SongNow {
    SongStanding Standing = SongStanding::NoSong;
    // Its names in stored form: once the play is handled the names it was
    // counted under (as the rules of rules.txt made them); before, the player's own names, or its whole text in
    // Title when it gives none.
    std::string Artist;
    std::string Title;
    int32_t SecondsToCount = 0;  // Counting and Paused: whole seconds of play still wanted
};

struct TickResult {
    // Another tick was still running (a nested event loop called in): this one
    // did nothing at all, and the player indicator keeps its look.
    bool Skipped = false;
    // The player runs: show the player indicator, hide it otherwise.
    bool PlayerPresent = false;
    // The name the player gives itself (PlayerLink::GetPlayerIdentity), "" when none runs.
    std::string PlayerIdentity;
    // The play in progress reached its target in this tick and was handled
    // (identified, then recorded or passed over by the only-tagged setting).
    bool PlayHandled = false;
    // The play was counted and written to local.dat; the chart on show is rebuilt then.
    bool PlayRecorded = false;
    // The song playing was passed over because it has no tags and only tagged
    // songs are counted: the tray tip says so until the next play begins.
    bool NotCountedNoTags = false;
    // The play reached its target in this tick and a rule of rules.txt
    // excludes it: it is not counted.
    bool Excluded = false;
    // This tick wrote local.dat (a play, or plays counted earlier).
    bool Saved = false;
    // Plays are counted that local.dat does not hold yet (it could not be
    // written, or another writer held its lock): the tray tip says so. Every
    // later tick tries again to write them.
    bool NotSaved = false;
    // Until the player changes, later ticks would change nothing that
    // counts: no player, a stopped one, or a play already handled, and no
    // plays waiting to be written. With a link that tells of every change
    // (PlayerLink::OnChange) the timer may rest until it does; with any other
    // it keeps ticking. A resting program still ticks every few seconds so
    // that another writer's change to local.dat is taken in.
    bool CanRest = false;
    // A failure to tell the user about; ticking goes on. Statistics full
    // (ErrorKind::Full): the play is given up. local.dat unwritable,
    // unreadable or damaged by someone else: the play stays counted in memory
    // and is written with the next save that succeeds. Reported at every tick
    // that fails; how often a window shows it is the window's rule
    // (ui/model/tick_failure.h). Another writer's lock (ErrorKind::Busy) is no
    // failure: the next tick tries again.
    std::optional<SpinTalliesError> Error;
    // The song playing and how it stands (not filled in when Skipped).
    SongNow Song;
};

// Ticks between two looks at local.dat for another writer's change (2 s).
inline constexpr int32_t kTicksBetweenFileChecks = 8;

// The next tick between plays looks at local.dat for another writer's change
// (a timer that ticks seldom while it rests asks for it at every tick).
inline void LookAtFileNextTick(AppState& state) { state.TicksSinceFileCheck = kTicksBetweenFileChecks - 1; }

// One tick of the 250 ms timer. Reads state.settings, updates state.detector
// (DetectPlay); when a play counts, sets state.nowPlaying and state.tagSource
// (ResolveCurrentTrack), renames it or passes it over by the rules of
// rules.txt (read again when the file has changed; ApplyRules), counts it and writes local.dat under the file's lock
// from the file as it is on disk (CountAndSave), and rebuilds the chart on
// show into `list` (RefreshChart). Other ticks write plays still unsaved and,
// every kTicksBetweenFileChecks ticks, take in another writer's change to
// local.dat (the chart is rebuilt then). A failure while recording comes back
// in TickResult::Error instead of being thrown. Must not be called from inside
// itself: a call made while a tick runs returns at once with Skipped.
TickResult PlayerTick(AppState& state, PlayerLink& player, const Clock& clock, FileSystem& files,
                      ChartList& list);

}  // namespace spintallies
