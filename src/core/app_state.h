// The program's shared state, one plain struct passed to whatever uses it.
#pragma once

#include <cstdint>
#include <string>

#include "player/detector_state.h"
#include "prefs/settings.h"
#include "stats/song_table.h"
#include "trackid/now_playing.h"

namespace spintallies {

inline constexpr const char* kKindTracks = "Pos";
inline constexpr const char* kKindArtist = "Artist";
inline constexpr const char* kKindAlbum = "Album";

enum ChartPeriod : int32_t { kPeriodWeek = 1, kPeriodMonth = 2, kPeriodAllTime = 3 };

struct AppState {
    // The folder holding the program and its data files, without a trailing separator.
    std::string ProgramFolder;
    // The chart on show.
    std::string CurrentChartKind;    // "Pos", "Artist" or "Album"
    int32_t CurrentChartPeriod = 0;  // 1 week, 2 month, 3 all time

    Settings settings;
    SongTable table;
    Periods periods;
    NowPlaying nowPlaying;
    int32_t TagSource = 0;
    DetectorState detector;
};

// The full path of a data file in the program folder ("local.dat", "prefs.dat", ...).
std::string DataFilePath(const AppState& state, const std::string& fileName);

}  // namespace spintallies
