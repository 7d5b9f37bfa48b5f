// One song, artist or album over time: its plays in every week and month, and
// where it stood in each week's and month's chart of its kind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "charts/chart_span.h"
#include "core/clock.h"
#include "stats/periods.h"  // the days of a week or month index
#include "stats/song_table.h"

namespace spintallies {

// What to follow, names in their stored form, compared as song names are
// (SameName: without regard to letter case). Tracks: the title, with the artist and album when given; albums:
// the album, with the artist when given; artists: the artist.
struct HistoryQuery {
    ChartKind subject = ChartKind::Tracks;
    std::string artist;
    std::string title;
    std::string album;
    bool artistGiven = false;
    bool albumGiven = false;
};

// The songs or groups that answer a query: one row each (for tracks the
// Artist, Title and Album of the song; for groups the group's name).
struct HistoryMatch {
    int32_t index = -1;  // the song (tracks) or group (artists, albums)
    std::string artist, title, album, name;
};
std::vector<HistoryMatch> FindHistoryMatches(const SongTable& table, const HistoryQuery& query);

struct PeriodEntry {
    int32_t index = 0;        // week or month index
    SerialDay firstDay = 0;   // the period's days
    SerialDay lastDay = 0;
    int64_t plays = 0;
    int32_t position = 0;     // place in that period's chart of the kind (no Entries cut)
};

struct ChartHistory {
    int64_t totalPlays = 0;            // all time
    std::vector<PeriodEntry> weeks;    // the weeks with a play, in order
    std::vector<PeriodEntry> months;   // the months with a play, in order
    int32_t peakPosition = 0;          // best weekly place, 0 without a play
    int32_t weeksAtPeak = 0;
    int32_t weeksInTop10 = 0;
    int32_t weeksAtNumber1 = 0;
};

// The history of a match of `subject`.
ChartHistory MakeChartHistory(const SongTable& table, ChartKind subject, const HistoryMatch& match);

}  // namespace spintallies
