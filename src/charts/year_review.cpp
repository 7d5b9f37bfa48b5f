#include "charts/year_review.h"

#include <algorithm>
#include <limits>

#include "charts/chart_history.h"
#include "charts/chart_list.h"
#include "charts/span_charts.h"
#include "stats/periods.h"

namespace spintallies {

namespace {

// The rows a chart build writes, kept as the list would show them.
struct KeptRows : ChartList {
    std::vector<ReviewRow> rows;
    void Clear() override { rows.clear(); }
    void AddRow(const std::string& text, MovementImage image) override {
        ReviewRow row;
        row.position = static_cast<int32_t>(std::stol(text));
        row.image = image;
        rows.push_back(std::move(row));
    }
    void SetCell(int row, int cell, const std::string& text) override {
        if (row < 1 || static_cast<size_t>(row) > rows.size() || cell < 1) return;
        std::vector<std::string>& cells = rows[static_cast<size_t>(row) - 1].cells;
        if (cells.size() < static_cast<size_t>(cell)) cells.resize(static_cast<size_t>(cell));
        cells[static_cast<size_t>(cell) - 1] = text;
    }
    void Refresh() override {}
};

std::vector<ReviewRow> TopRows(const SongTable& table, ChartKind subject, const SlotSpan& span, bool movement) {
    KeptRows kept;
    BuildSpanChart(table, {subject, span, movement, kReviewTopEntries}, kept);
    for (ReviewRow& row : kept.rows) {
        if (!row.cells.empty()) row.plays = std::stoll(row.cells.back());
    }
    return kept.rows;
}

// The longest run of the same number 1 over the weeks (the earliest of equal runs).
template <class NameOf>
NumberOneRun LongestRun(const std::vector<ReviewWeek>& weeks, const std::vector<int32_t>& topOfWeek, NameOf nameOf) {
    NumberOneRun best;
    size_t k = 0;
    while (k < weeks.size()) {
        if (topOfWeek[k] < 0) {
            ++k;
            continue;
        }
        size_t end = k;
        while (end + 1 < weeks.size() && topOfWeek[end + 1] == topOfWeek[k]) ++end;
        const int32_t length = static_cast<int32_t>(end - k + 1);
        if (length > best.weeks) {
            best = nameOf(topOfWeek[k]);
            best.weeks = length;
            best.firstDay = weeks[k].firstDay;
            best.lastDay = weeks[end].firstDay + 6;
        }
        k = end + 1;
    }
    return best;
}

}  // namespace

YearReview MakeYearReview(const SongTable& table, int32_t year, bool allTime) {
    YearReview review;
    review.allTime = allTime;
    review.year = year;
    const SerialDay start = table.StartDate;
    const CivilDate startDate = CivilFromSerial(start);

    size_t weekSlots = 0, monthSlots = 0;
    for (const SongRow& song : table.rows) {
        weekSlots = std::max(weekSlots, song.WeekHistory.size() / 2);
        monthSlots = std::max(monthSlots, song.MonthHistory.size() / 2);
    }

    SlotSpan months;
    int32_t firstWeek = 1, lastWeek = 0;
    if (allTime) {
        months = {SlotHistory::Months, 1, std::max<int32_t>(1, static_cast<int32_t>(monthSlots))};
        lastWeek = std::max<int32_t>(1, static_cast<int32_t>(weekSlots));
        review.firstDay = start;
        review.lastDay = FirstDayOfWeek(start, lastWeek) + 6;
    } else {
        const int32_t january = CountMonths(startDate.month, startDate.year, 1, year);
        months = {SlotHistory::Months, january, january + 11};
        review.firstDay = SerialFromCivil(year, 1, 1);
        review.lastDay = SerialFromCivil(year + 1, 1, 1) - 1;
        // The weeks whose Wednesday falls in the year.
        firstWeek = CountWeeks(start, review.firstDay);
        if (CivilFromSerial(FirstDayOfWeek(start, firstWeek) + 3).year < year) ++firstWeek;
        lastWeek = CountWeeks(start, review.lastDay);
        if (CivilFromSerial(FirstDayOfWeek(start, lastWeek) + 3).year > year) --lastWeek;
        firstWeek = std::max(firstWeek, 1);
    }
    const bool movement = !allTime;

    review.topTracks = TopRows(table, ChartKind::Tracks, months, movement);
    review.topArtists = TopRows(table, ChartKind::Artists, months, movement);
    review.topAlbums = TopRows(table, ChartKind::Albums, months, movement);

    const SongGroups artists = GroupSongsOf(table, ChartKind::Artists);
    const std::vector<int64_t> songPlays = SongCounts(table, months);
    const std::vector<int64_t> artistPlays = GroupCounts(table, artists, months);
    for (int64_t plays : songPlays) {
        review.totalPlays += plays;
        if (plays >= 1) ++review.songsPlayed;
    }
    for (int64_t plays : artistPlays) {
        if (plays >= 1) ++review.artistsPlayed;
    }

    // The year's most played artists, whose weeks are followed.
    std::vector<int32_t> followed;
    {
        const std::vector<int32_t> positions = PositionsByCount(artistPlays);
        std::vector<std::pair<int32_t, int32_t>> ranked;  // position, group
        for (size_t g = 0; g < positions.size(); ++g) {
            if (positions[g] >= 1 && positions[g] <= kReviewArtistRuns) {
                ranked.emplace_back(positions[g], static_cast<int32_t>(g));
            }
        }
        std::sort(ranked.begin(), ranked.end());
        for (const auto& [position, g] : ranked) {
            followed.push_back(g);
            ArtistRun run;
            run.name = artists.names[static_cast<size_t>(g)];
            run.plays = artistPlays[static_cast<size_t>(g)];
            review.artistRuns.push_back(std::move(run));
        }
    }

    // Every week's plays of every song in one pass over the table (a song's
    // weeks lie side by side): the week's total, its number 1 song, and the
    // artists' weekly totals, one row of weeks per artist.
    const size_t weekCount = lastWeek >= firstWeek ? static_cast<size_t>(lastWeek - firstWeek + 1) : 0;
    const size_t groupCount = artists.names.size();
    std::vector<int64_t> weekPlays(weekCount, 0), topPlays(weekCount, 0);
    std::vector<int32_t> topSong(weekCount, -1);
    std::vector<int32_t> artistWeek(weekCount * groupCount, 0);
    for (size_t s = 0; s < table.rows.size(); ++s) {
        const std::string& history = table.rows[s].WeekHistory;
        const int32_t held = static_cast<int32_t>(history.size() / 2);
        if (held < firstWeek) continue;
        const int32_t g = artists.groupOfSong[s];
        for (int32_t w = firstWeek; w <= std::min(lastWeek, held); ++w) {
            const int64_t c = SlotPlays(history, w);
            if (c < 1) continue;
            const size_t k = static_cast<size_t>(w - firstWeek);
            weekPlays[k] += c;
            if (c > topPlays[k]) {
                topPlays[k] = c;
                topSong[k] = static_cast<int32_t>(s);
            }
            if (g >= 0) artistWeek[static_cast<size_t>(g) * weekCount + k] += static_cast<int32_t>(c);
        }
    }
    // Each week's number 1 artist (the first made of those with the most
    // plays) and the followed artists' places: one more than the artists with
    // more plays that week, or as many and made earlier.
    std::vector<int32_t> topArtist(weekCount, -1), best(weekCount, 0);
    std::vector<std::vector<int32_t>> places(followed.size(), std::vector<int32_t>(weekCount, 1));
    for (size_t a = 0; a < groupCount; ++a) {
        const int32_t* row = artistWeek.data() + a * weekCount;
        for (size_t k = 0; k < weekCount; ++k) {
            if (row[k] > best[k]) {
                best[k] = row[k];
                topArtist[k] = static_cast<int32_t>(a);
            }
        }
        for (size_t r = 0; r < followed.size(); ++r) {
            const size_t mine = static_cast<size_t>(followed[r]);
            const int32_t* theirs = artistWeek.data() + mine * weekCount;
            int32_t* place = places[r].data();
            for (size_t k = 0; k < weekCount; ++k) {
                place[k] += row[k] > theirs[k] || (row[k] == theirs[k] && a < mine);
            }
        }
    }
    for (size_t k = 0; k < weekCount; ++k) {
        const int32_t w = firstWeek + static_cast<int32_t>(k);
        ReviewWeek week;
        week.week = w;
        week.firstDay = FirstDayOfWeek(start, w);
        week.plays = weekPlays[k];
        week.topSong = topSong[k];
        if (week.plays >= 1) ++review.listeningWeeks;
        review.weeks.push_back(week);
        for (size_t r = 0; r < followed.size(); ++r) {
            const size_t mine = static_cast<size_t>(followed[r]);
            const int32_t place = artistWeek[mine * weekCount + k] >= 1 ? places[r][k] : 0;
            ArtistRun& run = review.artistRuns[r];
            run.positions.push_back(place);
            if (place >= 1 && (run.peak == 0 || place < run.peak)) run.peak = place;
            if (place == 1) ++run.weeksAtNumber1;
            if (place >= 1 && place <= 10) ++run.weeksInTop10;
        }
    }

    for (size_t k = 0; k < review.weeks.size(); ++k) {
        if (review.weeks[k].plays >= 1 &&
            (review.busiestWeek < 0 || review.weeks[k].plays > review.weeks[static_cast<size_t>(review.busiestWeek)].plays)) {
            review.busiestWeek = static_cast<int32_t>(k);
        }
    }
    if (review.busiestWeek >= 0) {
        const SongRow& song = table.rows[static_cast<size_t>(review.weeks[static_cast<size_t>(review.busiestWeek)].topSong)];
        review.busiestWeekTop = {song.Artist, song.Title};
    }
    review.longestTrackRun = LongestRun(review.weeks, topSong, [&](int32_t s) {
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

    // Artists first played in the year: no play in any month before it.
    if (!allTime) {
        const SlotSpan before{SlotHistory::Months, 1, months.first - 1};
        const std::vector<int64_t> earlier =
            before.last >= 1 ? GroupCounts(table, artists, before) : std::vector<int64_t>(artists.names.size(), 0);
        std::vector<int32_t> firstMonth(artists.names.size(), std::numeric_limits<int32_t>::max());
        for (size_t s = 0; s < table.rows.size(); ++s) {
            const int32_t g = artists.groupOfSong[s];
            if (g < 0 || artistPlays[static_cast<size_t>(g)] < 1 || earlier[static_cast<size_t>(g)] >= 1) continue;
            for (int32_t m = std::max(months.first, 1); m <= months.last; ++m) {
                if (PlaysInSpan(table.rows[s], {SlotHistory::Months, m, m}) >= 1) {
                    firstMonth[static_cast<size_t>(g)] = std::min(firstMonth[static_cast<size_t>(g)], m);
                    break;
                }
            }
        }
        std::vector<std::pair<int64_t, int32_t>> fresh;  // plays, group
        for (size_t g = 0; g < artists.names.size(); ++g) {
            if (artistPlays[g] >= 1 && earlier[g] < 1) fresh.emplace_back(artistPlays[g], static_cast<int32_t>(g));
        }
        std::stable_sort(fresh.begin(), fresh.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        review.newArtistCount = static_cast<int32_t>(fresh.size());
        for (size_t k = 0; k < fresh.size() && k < static_cast<size_t>(kReviewNewArtists); ++k) {
            const size_t g = static_cast<size_t>(fresh[k].second);
            review.newArtists.push_back({artists.names[g], fresh[k].first, FirstDayOfMonth(start, firstMonth[g])});
        }
    }
    return review;
}

}  // namespace spintallies
