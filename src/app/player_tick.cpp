#include "app/player_tick.h"

#include "app/save_failure.h"

#include "core/file_lock.h"
#include "core/text.h"
#include "player/play_clock.h"
#include "player/play_detection.h"
#include "stats/name_rules.h"
#include "stats/rules_file.h"
#include "stats/statistics_store.h"
#include "trackid/resolve_track.h"

namespace spintallies {

namespace {

// Marks a tick as running for as long as it lasts, also when it ends by an exception.
struct TickRunningMark {
    explicit TickRunningMark(DetectorState& d) : detector(d) { detector.TickRunning = true; }
    ~TickRunningMark() { detector.TickRunning = false; }
    TickRunningMark(const TickRunningMark&) = delete;
    TickRunningMark& operator=(const TickRunningMark&) = delete;
    DetectorState& detector;
};

// Whether the counting rule lets a song named from `source` count.
bool MayRecord(TagRule rule, TagSource source) { return RuleCounts(rule, IsTagged(source)); }

// A save that failed, at every tick it fails (the windows decide how often to
// show it). Another writer's lock is no failure: it is let go within moments.
void ReportSaveFailure(const AppState& state, const SpinTalliesError& e, TickResult& result) {
    if (e.kind == ErrorKind::Busy) return;
    result.Error = SpinTalliesError(e.kind, "", SaveFailureMessage(state.data.statistics, e), e.fault, e.reason,
                                    state.data.statistics);
}

// What the journal tells of the play counted now: when it began (now less
// the time since its first second on the play clock), the song's length and
// the time played so far, and the player.
PlayFacts FactsOfPlay(const DetectorState& d, const DetectionStep& step, double now, const Clock& clock,
                      PlayerLink& player) {
    PlayFacts facts;
    facts.source = PlaySource::Player;
    const int64_t sinceBegun = static_cast<int64_t>(now) - d.PlayBegan;
    facts.listenedAt = clock.UnixSeconds() - (sinceBegun > 0 ? sinceBegun : 0);
    if (d.TrackLength > 0) facts.durationMs = int64_t{d.TrackLength} * 1000;
    facts.listenedMs = static_cast<int64_t>(step.SecondsPlayed * 1000.0);
    facts.player = player.GetPlayerIdentity();
    return facts;
}

// The play has reached its target: identify it, and count and save it when
// the only-tagged setting allows. Either way the play is handled.
void HandlePlay(AppState& state, PlayerLink& player, const Clock& clock, FileSystem& files,
                const PlayFacts& facts, ChartList& list, TickResult& result) {
    DetectorState& d = state.detector;
    try {
        const std::string cleanTitle = player.GetCleanTitle();
        const std::string path = player.GetCurrentFilePath();
        const PlayerNames reported = player.GetPlayerNames();
        const ResolvedTrack track = ResolveCurrentTrack(cleanTitle, path, player.TitleHasListNumber(),
                                                        TrackNames{reported.Artist, reported.Title, reported.Album});
        state.nowPlaying = NowPlaying{track.names.Artist, track.names.Title, track.names.Album};
        state.tagSource = track.source;
        d.PlayLogged = true;
        result.PlayHandled = true;
        if (!MayRecord(state.settings.Counting, state.tagSource)) return;
        KeepRulesCurrent(state.rules, state.data.rules, files);
        const RuledNames ruled = ApplyRules(state.rules.file.rules, state.nowPlaying);
        state.nowPlaying = ruled.names;
        if (ruled.excluded) {
            d.PlayExcluded = true;
            result.Excluded = true;
            return;
        }
        try {
            CountAndSave(state.store, state.nowPlaying, clock.Today(), files, kProgramLockWait, facts);
            d.PlayCounted = true;
            result.PlayRecorded = true;
            result.Saved = true;
        } catch (const SpinTalliesError& e) {
            if (e.kind == ErrorKind::Full) {
                result.Error = e;  // not counted
                return;
            }
            d.PlayCounted = true;  // counted in memory, written later
            ReportSaveFailure(state, e, result);
        }
        RefreshChart(state, list);
    } catch (...) {
        d.PlayLogged = true;
        throw;
    }
}

// Between plays: the unsaved plays written as soon as local.dat takes them,
// and another writer's change taken in every few seconds.
void KeepUpWithTheFile(AppState& state, const Clock& clock, FileSystem& files, ChartList& list,
                       TickResult& result) {
    bool changed = false;
    if (HasUnsavedPlays(state.store)) {
        try {
            changed = SaveUnsaved(state.store, clock.Today(), files, std::chrono::milliseconds(0));
            result.Saved = changed;
        } catch (const SpinTalliesError& e) {
            ReportSaveFailure(state, e, result);
        }
    }
    if (++state.TicksSinceFileCheck >= kTicksBetweenFileChecks) {
        state.TicksSinceFileCheck = 0;
        changed = TakeInOutsideChange(state.store, clock.Today(), files) || changed;
    }
    if (changed) RefreshChart(state, list);
}

// The song playing and how it stands, after this tick's detection and handling.
SongNow SongNowOf(const AppState& state, PlayerLink& player, const DetectionStep& step, const TickResult& result) {
    SongNow song;
    const DetectorState& d = state.detector;
    if (!step.PlayerPresent || step.Stopped) return song;
    if (d.PlayLogged) {
        song.Artist = state.nowPlaying.Artist;
        song.Title = state.nowPlaying.Title;
        song.Standing = d.PlayCounted              ? SongStanding::Counted
                        : result.NotCountedNoTags ? SongStanding::NotCountedNoTags
                        : d.PlayExcluded          ? SongStanding::Excluded
                                                  : SongStanding::NotCounted;
        return song;
    }
    const PlayerNames names = player.GetPlayerNames();
    if (!names.Title.empty()) {
        song.Artist = names.Artist;
        song.Title = names.Title;
    } else {
        song.Title = TrimSpaces(player.TitleHasListNumber() ? StripPlaylistNumber(d.LastTitle) : d.LastTitle);
    }
    song.Standing = step.Paused ? SongStanding::Paused : SongStanding::Counting;
    song.SecondsToCount = step.SecondsToTarget;
    return song;
}

}  // namespace

TickResult PlayerTick(AppState& state, PlayerLink& player, const Clock& clock, FileSystem& files,
                      ChartList& list) {
    TickResult result;
    DetectorState& d = state.detector;
    if (d.TickRunning) {
        result.Skipped = true;
        return result;
    }
    TickRunningMark running(d);
    const double now = PlayClockSeconds(clock);
    const DetectionStep step = DetectPlay(d, player, now, PlayTargetOf(state.settings));
    result.PlayerPresent = step.PlayerPresent;
    if (step.PlayerPresent) result.PlayerIdentity = player.GetPlayerIdentity();
    if (step.TargetReached) {
        HandlePlay(state, player, clock, files, FactsOfPlay(d, step, now, clock, player), list, result);
    } else {
        KeepUpWithTheFile(state, clock, files, list, result);
    }
    // A play passed over for want of tags is told of while it lasts.
    result.NotCountedNoTags = d.PlayLogged && !d.PlayCounted && step.PlayerPresent && !step.Stopped &&
                              state.settings.Counting == TagRule::OnlyTagged && !IsTagged(state.tagSource);
    result.NotSaved = HasUnsavedPlays(state.store);
    result.Song = SongNowOf(state, player, step, result);
    // Plays waiting to be written need the ticks that retry them.
    result.CanRest = (step.Stopped || d.PlayLogged) && !result.NotSaved;
    return result;
}

}  // namespace spintallies
