// A year in review (or all time): the figures, charts and runs of one
// calendar year of the statistics, ready to be drawn as a page.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "charts/chart_rows.h"
#include "charts/listening_times.h"
#include "core/clock.h"
#include "core/time_zone.h"
#include "stats/journal_line.h"
#include "stats/song_table.h"

namespace spintallies {

struct ReviewWeek {
    int32_t week = 0;        // week index
    SerialDay firstDay = 0;  // its Sunday
    int64_t plays = 0;
    int32_t topSong = -1;    // the song at number 1 that week, -1 without a play
};

// An artist's place in each week of the review (0: no play that week).
struct ArtistRun {
    std::string name;
    int64_t plays = 0;
    std::vector<int32_t> positions;  // one per ReviewWeek
    int32_t peak = 0;
    int32_t weeksAtNumber1 = 0;
    int32_t weeksInTop10 = 0;
};

struct NewArtist {
    std::string name;
    int64_t plays = 0;        // in the year
    SerialDay firstMonth = 0; // the first day of the month first played
};

// The longest run of weeks in a row with the same entry at number 1.
struct NumberOneRun {
    std::string name;  // the artist, or "artist - title" parts below
    std::string artist, title;
    int32_t weeks = 0;  // 0: no week had a play
    SerialDay firstDay = 0, lastDay = 0;
};

struct YearReview {
    bool allTime = false;
    int32_t year = 0;
    SerialDay firstDay = 0, lastDay = 0;
    int64_t totalPlays = 0;
    int32_t listeningWeeks = 0;  // weeks of the review with at least one play
    int32_t songsPlayed = 0;
    int32_t artistsPlayed = 0;
    std::vector<ChartRow> topTracks, topArtists, topAlbums;  // the charts of the review's months
    std::vector<ReviewWeek> weeks;  // a week belongs to the year of its Wednesday
    std::vector<ArtistRun> artistRuns;
    std::vector<NewArtist> newArtists;  // the most played first
    int32_t newArtistCount = 0;
    NumberOneRun longestTrackRun, longestArtistRun;
    int32_t busiestWeek = -1;  // index into weeks
    std::vector<std::string> busiestWeekTop;  // artist, title of its number 1
    // When in the week and the day the person listened, and their longest
    // day: from the play journal, for the review's days it holds; none
    // without a journal or when it began after the review's last day.
    std::optional<ListeningTimes> listening;
};

inline constexpr int32_t kReviewTopEntries = 10;
inline constexpr int32_t kReviewArtistRuns = 6;
inline constexpr int32_t kReviewNewArtists = 12;

// The review of calendar year `year` (its twelve months; movement marks against
// the year before), or with `allTime` of everything counted.
YearReview MakeYearReview(const SongTable& table, int32_t year, bool allTime);

// The play journal's part of a review: its plays that count, the first day
// from which it holds every play counted, and the zone whose local time the
// hours are told in. `from` is the day of its first save, or 0 when it holds
// every play local.dat counts (it was kept from the first play, or the history
// was imported into it).
struct ReviewJournal {
    const std::vector<JournalPlay>& plays;
    SerialDay from = 0;
    const TimeZoneRules& zone;
};

// The same with the journal's listening times for the review's days from
// `journal.from` (the page says from when, when that is after the first day).
YearReview MakeYearReview(const SongTable& table, int32_t year, bool allTime, const ReviewJournal& journal);

// The calendar years with at least one play in their months, newest first.
std::vector<int32_t> YearsWithPlays(const SongTable& table);

}  // namespace spintallies
