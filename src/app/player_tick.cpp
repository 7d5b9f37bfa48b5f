#include "app/player_tick.h"

#include "player/play_clock.h"
#include "player/play_detection.h"
#include "stats/record_play.h"
#include "stats/statistics_file.h"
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

// The only-tagged setting: 1 counts only songs named by their tags, 0 every
// song, any other value none.
bool MayRecord(int32_t onlyTagged, TagSource source) {
    return onlyTagged == 0 || (onlyTagged == 1 && source != TagSource::WindowTitle);
}

// The play has reached its target: identify it, record it when the
// only-tagged setting allows, and mark it handled. A store that refuses the
// play (full) is told once and the play is given up; a file that cannot be
// written is told once and tried again at the next ticks of the same play.
void HandlePlay(AppState& state, PlayerLink& player, const Clock& clock, FileSystem& files,
                ChartList& list, TickResult& result) {
    DetectorState& d = state.detector;
    try {
        if (!d.RecordPending) {
            const std::string cleanTitle = player.GetCleanTitle();
            const std::string path = player.GetCurrentFilePath();
            const ResolvedTrack track = ResolveCurrentTrack(cleanTitle, path, player.TitleHasListNumber());
            state.nowPlaying = NowPlaying{track.names.Artist, track.names.Title, track.names.Album};
            state.tagSource = track.source;
            if (!MayRecord(state.settings.IDchklog, state.tagSource)) {
                d.PlayLogged = true;
                result.PlayHandled = true;
                return;
            }
        }
        try {
            RecordPlay(state.table, state.periods, state.nowPlaying, clock.Today(),
                       DataFilePath(state, kStatisticsFileName), files);
        } catch (const SpinTalliesError& e) {
            if (e.kind != ErrorKind::Io) throw;
            if (!d.RecordPending) result.Error = e;
            d.RecordPending = true;
            return;
        }
        d.RecordPending = false;
        d.PlayLogged = true;
        result.PlayHandled = true;
        result.PlayRecorded = true;
        RefreshChart(state, list);
    } catch (const SpinTalliesError& e) {
        d.RecordPending = false;
        d.PlayLogged = true;
        result.PlayHandled = true;
        result.Error = e;
    } catch (...) {
        d.RecordPending = false;
        d.PlayLogged = true;
        throw;
    }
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
    const DetectionStep step =
        DetectPlay(d, player, PlayClockSeconds(clock), PlayTargetOf(state.settings));
    result.PlayerPresent = step.PlayerPresent;
    if (step.TargetReached) HandlePlay(state, player, clock, files, list, result);
    return result;
}

}  // namespace spintallies
