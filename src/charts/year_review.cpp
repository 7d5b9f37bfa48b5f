/*
 * Builds a review of one calendar year or of all time from the song table. Month slots give the
 * totals, the top lists and the new artists, while week slots give the weekly course, the number 1
 * runs and the busiest week, so the two sets of sums need not agree at the edges of a year. The
 * steps share one review object and one artist grouping, and their order matters: the followed
 * artists get their runs before the weeks are appended to them, and the weeks must be in the
 * review before the peaks are sought.
 */
#include "charts/year_review.h"

#include <algorithm>
#include <limits>

#include "charts/build_chart.h"
#include "charts/chart_history.h"
#include "charts/song_groups.h"
#include "stats/periods.h"
#include "stats/ranking.h"

namespace spintallies {

namespace {

// The slots and days a review covers.
struct ReviewSpan {
    SlotSpan months;
    int32_t firstWeek = 1, lastWeek = 0;  // week indices; none when lastWeek < firstWeek
    SerialDay firstDay = 0, lastDay = 0;
};

// The year's twelve months and the weeks whose Wednesday falls in it; or for
// all time every month and week held.
ReviewSpan SpanOfReview(const SongTable& table, int32_t year, bool allTime) {
    const SerialDay start = table.StartDate;
    ReviewSpan span;
    if (allTime) {
        // A slot takes two bytes, so half the longest history is the last slot held by any song.
        // With an empty table both spans still get one slot.
        size_t weekSlots = 0, monthSlots = 0;
        for (const SongRow& song : table.rows) {
            weekSlots = std::max(weekSlots, song.WeekHistory.size() / 2);
            monthSlots = std::max(monthSlots, song.MonthHistory.size() / 2);
        }
        span.months = {SlotHistory::Months, 1, std::max<int32_t>(1, static_cast<int32_t>(monthSlots))};
        span.lastWeek = std::max<int32_t>(1, static_cast<int32_t>(weekSlots));
        span.firstDay = start;
        span.lastDay = FirstDayOfWeek(start, span.lastWeek) + 6;
        return span;
    }
    const CivilDate startDate = CivilFromSerial(start);
    const int32_t january = CountMonths(startDate.month, startDate.year, 1, year);
    // Twelve slots are kept even where january is below 1, since slots below 1 count nothing.
    span.months = {SlotHistory::Months, january, january + 11};
    span.firstDay = SerialFromCivil(year, 1, 1);
    span.lastDay = SerialFromCivil(year + 1, 1, 1) - 1;
    span.firstWeek = CountWeeks(start, span.firstDay);
    // Day 3 after a Sunday is the Wednesday. If 1 January is a Saturday, its week starts on 26
    // December and its Wednesday is the 29th, so the week belongs to the old year and is skipped.
    if (CivilFromSerial(FirstDayOfWeek(start, span.firstWeek) + 3).year < year) ++span.firstWeek;
    span.lastWeek = CountWeeks(start, span.lastDay);
    // The same test at the other end: if 31 December is a Monday, that week's Wednesday is 2
    // January and the week goes to the next year.
    if (CivilFromSerial(FirstDayOfWeek(start, span.lastWeek) + 3).year > year) --span.lastWeek;
    // Only the first week is raised to 1. A year that ends before the statistics keeps a lastWeek
    // below it, which means no weeks.
    span.firstWeek = std::max(span.firstWeek, 1);
    return span;
}

std::vector<ChartRow> TopRows(const SongTable& table, ChartKind kind, const SlotSpan& span, bool movement) {
    return MakeChart(table, SpanChartRequest{kind, span, movement, kReviewTopEntries}).rows;
}

// The plays, songs and artists of the review's months.
void CountFigures(const std::vector<int64_t>& songPlays, const std::vector<int64_t>& artistPlays,
                  YearReview& review) {
    for (int64_t plays : songPlays) {
        review.totalPlays += plays;
        if (plays >= 1) ++review.songsPlayed;
    }
    // One total per group, so an artist with several songs counts once. Songs in no group add to
    // the plays and songs above but not here.
    for (int64_t plays : artistPlays) {
        if (plays >= 1) ++review.artistsPlayed;
    }
}

// The most played artists, whose weeks are followed: their groups, best first,
// with a run started for each in the review.
std::vector<int32_t> FollowTopArtists(const SongGroups& artists, const std::vector<int64_t>& artistPlays,
                                      YearReview& review) {
    // Position 0 marks a group without plays and is left out below. Positions are never shared, so
    // sorting the pairs puts the groups in chart order.
    const std::vector<int32_t> positions = PositionsByCount(artistPlays);
    std::vector<std::pair<int32_t, int32_t>> ranked;  // position, group
    for (size_t g = 0; g < positions.size(); ++g) {
        if (positions[g] >= 1 && positions[g] <= kReviewArtistRuns) ranked.emplace_back(positions[g], static_cast<int32_t>(g));
    }
    std::sort(ranked.begin(), ranked.end());
    std::vector<int32_t> followed;
    for (const auto& [position, g] : ranked) {
        followed.push_back(g);
        ArtistRun run;
        run.name = artists.names[static_cast<size_t>(g)];
        run.plays = artistPlays[static_cast<size_t>(g)];
        // Run r belongs to the group in followed[r]; FollowWeeks relies on this shared order.
        review.artistRuns.push_back(std::move(run));
    }
    return followed;
}

// Every week's plays of the review: each week's total and number 1 song, and
// every artist's weekly totals, one row of weeks per artist.
struct WeekTotals {
    size_t weekCount = 0;
    std::vector<int64_t> plays, topPlays;
    std::vector<int32_t> topSong;     // -1: no play that week
    std::vector<int32_t> artistWeek;  // [artist * weekCount + week]
};

// One pass over the table: a song's weeks lie side by side.
WeekTotals SumWeeks(const SongTable& table, const SongGroups& artists, const ReviewSpan& span) {
    WeekTotals totals;
    // Both ends are included: weeks 10 to 12 give 3. An empty span gives 0, and all the vectors
    // stay empty.
    const size_t weekCount =
        span.lastWeek >= span.firstWeek ? static_cast<size_t>(span.lastWeek - span.firstWeek + 1) : 0;
    totals.weekCount = weekCount;
    totals.plays.assign(weekCount, 0);
    totals.topPlays.assign(weekCount, 0);
    totals.topSong.assign(weekCount, -1);
    totals.artistWeek.assign(weekCount * artists.names.size(), 0);
    for (size_t s = 0; s < table.rows.size(); ++s) {
        const std::string_view history = table.rows[s].WeekHistory;
        const int32_t held = static_cast<int32_t>(history.size() / 2);
        // This song's history ends before the review begins, so it has nothing to add.
        if (held < span.firstWeek) continue;
        const int32_t g = artists.groupOfSong[s];
        for (int32_t w = span.firstWeek; w <= std::min(span.lastWeek, held); ++w) {
            const int64_t c = SlotPlays(history, w);
            // Skipping empty slots leaves topSong at -1 for a week in which no song was played.
            if (c < 1) continue;
            const size_t k = static_cast<size_t>(w - span.firstWeek);
            totals.plays[k] += c;
            // Strictly more, so among songs with equal plays the one earliest in the table stays
            // number 1.
            if (c > totals.topPlays[k]) {
                totals.topPlays[k] = c;
                totals.topSong[k] = static_cast<int32_t>(s);
            }
            // A song in no group has already counted for the week's total and may be its number 1,
            // but no artist gets its plays.
            if (g >= 0) totals.artistWeek[static_cast<size_t>(g) * weekCount + k] += static_cast<int32_t>(c);
        }
    }
    return totals;
}

// Each week's number 1 artist (the first made of those with the most plays),
// -1 for a week without a play.
std::vector<int32_t> TopArtistOfWeeks(const WeekTotals& totals, size_t groupCount) {
    std::vector<int32_t> topArtist(totals.weekCount, -1), best(totals.weekCount, 0);
    for (size_t a = 0; a < groupCount; ++a) {
        const int32_t* row = totals.artistWeek.data() + a * totals.weekCount;
        for (size_t k = 0; k < totals.weekCount; ++k) {
            // With best starting at 0, a week without plays keeps -1, and a tie stays with the
            // group of the lower index.
            if (row[k] > best[k]) {
                best[k] = row[k];
                topArtist[k] = static_cast<int32_t>(a);
            }
        }
    }
    return topArtist;
}

// The weeks of the review, and each followed artist's place in them: one more
// than the artists with more plays that week, or as many and made earlier; 0
// without a play.
void FollowWeeks(const WeekTotals& totals, size_t groupCount, const std::vector<int32_t>& followed,
                 const ReviewSpan& span, SerialDay start, YearReview& review) {
    const size_t weekCount = totals.weekCount;
    // Everyone starts in place 1 and moves down one for each group found ahead.
    std::vector<std::vector<int32_t>> places(followed.size(), std::vector<int32_t>(weekCount, 1));
    for (size_t a = 0; a < groupCount; ++a) {
        const int32_t* row = totals.artistWeek.data() + a * weekCount;
        for (size_t r = 0; r < followed.size(); ++r) {
            const size_t mine = static_cast<size_t>(followed[r]);
            const int32_t* theirs = totals.artistWeek.data() + mine * weekCount;
            int32_t* place = places[r].data();
            // The condition adds 0 or 1. If group 4 has 10 plays, group 1 has 12, and groups 2 and
            // 6 have 10 each, group 4 is passed by 1 and 2 and ends in place 3. A group never
            // counts against itself, as a < mine is then false.
            for (size_t k = 0; k < weekCount; ++k) place[k] += row[k] > theirs[k] || (row[k] == theirs[k] && a < mine);
        }
    }
    for (size_t k = 0; k < weekCount; ++k) {
        const int32_t w = span.firstWeek + static_cast<int32_t>(k);
        ReviewWeek week;
        week.week = w;
        week.firstDay = FirstDayOfWeek(start, w);
        week.plays = totals.plays[k];
        week.topSong = totals.topSong[k];
        if (week.plays >= 1) ++review.listeningWeeks;
        review.weeks.push_back(week);
        for (size_t r = 0; r < followed.size(); ++r) {
            const size_t mine = static_cast<size_t>(followed[r]);
            // The counting above also gives a place to an artist without plays that week, so that
            // place is replaced by 0 here.
            const int32_t place = totals.artistWeek[mine * weekCount + k] >= 1 ? places[r][k] : 0;
            ArtistRun& run = review.artistRuns[r];
            run.positions.push_back(place);
            // A peak of 0 means no place yet, so the first real place is taken as it is;
            // afterwards only a smaller number replaces it.
            if (place >= 1 && (run.peak == 0 || place < run.peak)) run.peak = place;
            if (place == 1) ++run.weeksAtNumber1;
            if (place >= 1 && place <= 10) ++run.weeksInTop10;
        }
    }
}

// The longest run of the same number 1 over the weeks (the earliest of equal runs).
template <class NameOf>
NumberOneRun LongestRun(const std::vector<ReviewWeek>& weeks, const std::vector<int32_t>& topOfWeek, NameOf nameOf) {
    // topOfWeek must hold an entry for each of the weeks, in the same order; a negative entry
    // means nobody was number 1.
    NumberOneRun best;
    size_t k = 0;
    while (k < weeks.size()) {
        // A week without a number 1 ends a run. Tops of 3, 3, -1, 3, 3, 3 make runs of 2 and 3
        // weeks, not one of 5 or 6.
        if (topOfWeek[k] < 0) {
            ++k;
            continue;
        }
        size_t end = k;
        while (end + 1 < weeks.size() && topOfWeek[end + 1] == topOfWeek[k]) ++end;
        const int32_t length = static_cast<int32_t>(end - k + 1);
        if (length > best.weeks) {
            // nameOf returns a whole new run, so the length and the days have to be set after it.
            best = nameOf(topOfWeek[k]);
            best.weeks = length;
            best.firstDay = weeks[k].firstDay;
            best.lastDay = weeks[end].firstDay + 6;
        }
        k = end + 1;
    }
    return best;
}

// The busiest week with its number 1, and the longest runs at number 1 of a
// song and of an artist.
void FindPeaks(const SongTable& table, const SongGroups& artists, const WeekTotals& totals,
               const std::vector<int32_t>& topArtist, YearReview& review) {
    // busiestWeek is an index into review.weeks, not a week index of the histories, and is
    // negative until a week with plays is found. Of equally busy weeks the earliest stays.
    for (size_t k = 0; k < review.weeks.size(); ++k) {
        if (review.weeks[k].plays >= 1 &&
            (review.busiestWeek < 0 ||
             review.weeks[k].plays > review.weeks[static_cast<size_t>(review.busiestWeek)].plays)) {
            review.busiestWeek = static_cast<int32_t>(k);
        }
    }
    if (review.busiestWeek >= 0) {
        // topSong is a valid row here: a week with plays had at least one song with a count of 1
        // or more, which SumWeeks recorded.
        const SongRow& song =
            table.rows[static_cast<size_t>(review.weeks[static_cast<size_t>(review.busiestWeek)].topSong)];
        review.busiestWeekTop = {song.Artist, song.Title};
    }
    review.longestTrackRun = LongestRun(review.weeks, totals.topSong, [&](int32_t s) {
        NumberOneRun run;
        run.artist = table.rows[static_cast<size_t>(s)].Artist;
        run.title = table.rows[static_cast<size_t>(s)].Title;
        run.name = run.title;
        return run;
    });
    review.longestArtistRun = LongestRun(review.weeks, topArtist, [&](int32_t g) {
        NumberOneRun run;
        run.name = artists.names[static_cast<size_t>(g)];
        run.artist = run.name;
        return run;
    });
}

// Artists first played in the year (no play in any month before it), the most
// played first, with the month each was first played.
void FindNewArtists(const SongTable& table, const SongGroups& artists, const std::vector<int64_t>& artistPlays,
                    const SlotSpan& months, YearReview& review) {
    // Ends with the month before the review's first. If that first month is 1 or lower, nothing
    // lies before it, and every artist is given 0 earlier plays without a look at the table.
    const SlotSpan before{SlotHistory::Months, 1, months.first - 1};
    const std::vector<int64_t> earlier =
        before.last >= 1 ? GroupCounts(table, artists, before) : std::vector<int64_t>(artists.names.size(), 0);
    // The largest value stands for not found, so that the smallest month wins. It does not reach
    // the date below, because an artist listed there has a song with a play in one of the months.
    std::vector<int32_t> firstMonth(artists.names.size(), std::numeric_limits<int32_t>::max());
    for (size_t s = 0; s < table.rows.size(); ++s) {
        const int32_t g = artists.groupOfSong[s];
        if (g < 0 || artistPlays[static_cast<size_t>(g)] < 1 || earlier[static_cast<size_t>(g)] >= 1) continue;
        for (int32_t m = std::max(months.first, 1); m <= months.last; ++m) {
            if (PlaysInSpan(table.rows[s], {SlotHistory::Months, m, m}) >= 1) {
                // The search stops at this song's first month, and the minimum joins the artist's
                // songs: first plays in months 15 and 13 give 13.
                firstMonth[static_cast<size_t>(g)] = std::min(firstMonth[static_cast<size_t>(g)], m);
                break;
            }
        }
    }
    std::vector<std::pair<int64_t, int32_t>> fresh;  // plays, group
    for (size_t g = 0; g < artists.names.size(); ++g) {
        if (artistPlays[g] >= 1 && earlier[g] < 1) fresh.emplace_back(artistPlays[g], static_cast<int32_t>(g));
    }
    // Stable, so artists with equal plays keep the order in which their groups were made.
    std::stable_sort(fresh.begin(), fresh.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // Counts every new artist, before the list is cut to kReviewNewArtists.
    review.newArtistCount = static_cast<int32_t>(fresh.size());
    for (size_t k = 0; k < fresh.size() && k < static_cast<size_t>(kReviewNewArtists); ++k) {
        const size_t g = static_cast<size_t>(fresh[k].second);
        review.newArtists.push_back({artists.names[g], fresh[k].first, FirstDayOfMonth(table.StartDate, firstMonth[g])});
    }
}

}  // namespace

YearReview MakeYearReview(const SongTable& table, int32_t year, bool allTime) {
    YearReview review;
    review.allTime = allTime;
    review.year = year;
    const ReviewSpan span = SpanOfReview(table, year, allTime);
    review.firstDay = span.firstDay;
    review.lastDay = span.lastDay;

    // All time has no period before it to compare with.
    const bool movement = !allTime;
    review.topTracks = TopRows(table, ChartKind::Tracks, span.months, movement);
    review.topArtists = TopRows(table, ChartKind::Artists, span.months, movement);
    review.topAlbums = TopRows(table, ChartKind::Albums, span.months, movement);

    const SongGroups artists = GroupSongsOf(table, ChartKind::Artists);
    // The same counts serve the figures, the choice of followed artists and the search for new
    // ones, all indexed by group.
    const std::vector<int64_t> artistPlays = GroupCounts(table, artists, span.months);
    CountFigures(SongCounts(table, span.months), artistPlays, review);
    const std::vector<int32_t> followed = FollowTopArtists(artists, artistPlays, review);

    const WeekTotals totals = SumWeeks(table, artists, span);
    FollowWeeks(totals, artists.names.size(), followed, span, table.StartDate, review);
    FindPeaks(table, artists, totals, TopArtistOfWeeks(totals, artists.names.size()), review);
    // For all time no month comes before the span, so every artist with a play would be new.
    if (!allTime) FindNewArtists(table, artists, artistPlays, span.months, review);
    return review;
}

YearReview MakeYearReview(const SongTable& table, int32_t year, bool allTime, const ReviewJournal& journal) {
    YearReview review = MakeYearReview(table, year, allTime);
    // Uses the first and last day that the review above has just set. When no days come back,
    // listening is left as that review made it.
    if (const std::optional<JournalDays> days = JournalDaysOf(journal.from, review.firstDay, review.lastDay)) {
        review.listening = SummarizeListening(journal.plays, days->first, days->last, journal.zone);
    }
    return review;
}

std::vector<int32_t> YearsWithPlays(const SongTable& table) {
    std::vector<bool> played;  // by month index - 1
    for (const SongRow& song : table.rows) {
        const std::string_view history = song.MonthHistory;
        const int32_t held = static_cast<int32_t>(history.size() / 2);
        // Grows to the longest history of any song, so months that only some songs reach are
        // covered too.
        if (played.size() < static_cast<size_t>(held)) played.resize(static_cast<size_t>(held), false);
        for (int32_t m = 1; m <= held; ++m) {
            // A month already marked is not decoded again for later songs.
            if (!played[static_cast<size_t>(m - 1)] && SlotPlays(history, m) >= 1) played[static_cast<size_t>(m - 1)] = true;
        }
    }
    std::vector<int32_t> years;
    // Counts down from the newest month and stops at 1, so the unsigned index never goes below
    // zero. With no months held, the result is empty.
    for (size_t m = played.size(); m >= 1; --m) {
        if (!played[m - 1]) continue;
        const int32_t year = CivilFromSerial(FirstDayOfMonth(table.StartDate, static_cast<int32_t>(m))).year;
        // Months of one year follow each other here, so comparing with the last year added is
        // enough. Plays in January 2023, December 2022 and November 2022 give 2023, 2022.
        if (years.empty() || years.back() != year) years.push_back(year);
    }
    return years;
}

}  // namespace spintallies
