#include "support/chart_oracle.h"

#include <algorithm>
#include <vector>

#include "core/name_storage.h"
#include "core/text.h"
#include "stats/packed_count.h"

namespace spintallies::oracle {

namespace {

int Period(const testing::ChartState& state) { return static_cast<int>(state.request.period); }

// The builders take the current week and month as at least 1.
int WeekIndexOf(const testing::ChartState& state) { return std::max(state.periods.WeekIndex, 1); }
int MonthIndexOf(const testing::ChartState& state) { return std::max(state.periods.MonthIndex, 1); }

void ShowTracks(const testing::ChartState& state, ChartList& list, int period) {
    const std::vector<SongRow>& songs = state.table.rows;
    auto count = [&](size_t s) -> long long {
        if (period == 1) return PeriodCount(songs[s].WeekHistory, WeekIndexOf(state));
        if (period == 2) return PeriodCount(songs[s].MonthHistory, MonthIndexOf(state));
        return songs[s].TotalPlays;
    };
    long long level = 0;
    for (size_t s = 0; s < songs.size(); ++s) {
        if (count(s) > level) level = count(s);
    }
    long long position = 1;
    while (level >= 1) {
        for (size_t s = 0; s < songs.size(); ++s) {
            if (count(s) != level) continue;
            int image = 0;
            if (period != 3) {
                int index = period == 1 ? WeekIndexOf(state) : MonthIndexOf(state);
                long long p = period == 1 ? songs[s].LastWeekPosition : songs[s].LastMonthPosition;
                if (index == 1) {
                    image = 4;
                } else if (p == 0) {
                    image = 4;
                } else if (p > position) {
                    image = 1;
                } else if (p == position) {
                    image = 3;
                } else {
                    image = 2;
                }
            }
            list.AddRow(ToDecimal(position), static_cast<MovementImage>(image));
            int row = static_cast<int>(position);
            list.SetCell(row, 1, songs[s].Artist);
            list.SetCell(row, 2, songs[s].Title);
            list.SetCell(row, 3, songs[s].Album);
            list.SetCell(row, 4, ToDecimal(count(s)));
            position = position + 1;
            if (position == static_cast<long long>(state.request.entries) + 1) return;
        }
        list.Refresh();
        level = level - 1;
    }
}

struct Entry {
    std::string name;
    long long total = 0;
};

long long SongCountFor(const testing::ChartState& state, const SongRow& song) {
    if (Period(state) == 1) return PeriodCount(song.WeekHistory, WeekIndexOf(state));
    if (Period(state) == 2) return PeriodCount(song.MonthHistory, MonthIndexOf(state));
    if (Period(state) == 3) return song.TotalPlays;
    return 0;
}

std::string AlbumKeyOf(const SongRow& song) { return song.Album + " - " + song.Artist; }

void FillGroupChart(const testing::ChartState& state, const std::vector<Entry>& groups, ChartList& list) {
    long long level = 0;
    for (const Entry& g : groups) {
        if (g.total > level) level = g.total;
    }
    list.Clear();
    long long position = 1;
    while (level >= 1) {
        for (const Entry& g : groups) {
            if (g.total != level) continue;
            int image = 4;
            int index = 0;
            if (Period(state) == 1) index = state.periods.WeekIndex;
            if (Period(state) == 2) index = state.periods.MonthIndex;
            if (Period(state) == 1 || Period(state) == 2) {
                if (index <= 1) {
                    image = 4;
                } else {
                    long long p = LastPeriodGroupPosition(state, g.name);
                    if (p == 0) {
                        image = 4;
                    } else if (p > position) {
                        image = 1;
                    } else if (p == position) {
                        image = 3;
                    } else {
                        image = 2;
                    }
                }
            }
            list.AddRow(ToDecimal(position), static_cast<MovementImage>(image));
            int row = static_cast<int>(position);
            list.SetCell(row, 1, g.name);
            list.SetCell(row, 2, ToDecimal(g.total));
            position = position + 1;
            if (position == static_cast<long long>(state.request.entries) + 1) return;
        }
        list.Refresh();
        level = level - 1;
    }
}

void ShowGroupChart(const testing::ChartState& state, ChartList& list, bool byAlbum) {
    std::vector<Entry> groups;
    for (const SongRow& song : state.table.rows) {
        std::string key = byAlbum ? AlbumKeyOf(song) : song.Artist;
        bool found = false;
        for (Entry& g : groups) {
            if (SameName(g.name, key)) {
                g.total += SongCountFor(state, song);
                found = true;
                break;
            }
        }
        if (found) continue;
        if ((byAlbum ? song.Album : song.Artist).empty()) continue;
        groups.push_back({key, SongCountFor(state, song)});
    }
    FillGroupChart(state, groups, list);
}

}  // namespace

void ShowWeekTracks(const testing::ChartState& state, ChartList& list) { ShowTracks(state, list, 1); }
void ShowMonthTracks(const testing::ChartState& state, ChartList& list) { ShowTracks(state, list, 2); }
void ShowAllTimeTracks(const testing::ChartState& state, ChartList& list) { ShowTracks(state, list, 3); }
void ShowArtistChart(const testing::ChartState& state, ChartList& list) { ShowGroupChart(state, list, false); }
void ShowAlbumChart(const testing::ChartState& state, ChartList& list) { ShowGroupChart(state, list, true); }

long long LastPeriodGroupPosition(const testing::ChartState& state, const std::string& name) {
    bool week = Period(state) == 1;
    if (!week && Period(state) != 2) return 0;
    bool byAlbum = state.request.kind == ChartKind::Albums;
    if (!byAlbum && state.request.kind != ChartKind::Artists) return 0;
    int previous = (week ? state.periods.WeekIndex : state.periods.MonthIndex) - 1;
    if (previous < 1) return 0;

    std::vector<Entry> entries;
    for (const SongRow& song : state.table.rows) {
        long long pc = PeriodCount(week ? song.WeekHistory : song.MonthHistory, previous);
        std::string key = byAlbum ? AlbumKeyOf(song) : song.Artist;
        bool found = false;
        for (Entry& e : entries) {
            if (SameName(e.name, key)) {
                e.total += pc;
                found = true;
                break;
            }
        }
        if (found) continue;
        if (!byAlbum && song.Artist.empty()) continue;
        entries.push_back({key, pc});
    }
    long long level = 0;
    for (const Entry& e : entries) {
        if (e.total > level) level = e.total;
    }
    long long position = 1;
    while (level >= 1) {
        for (const Entry& e : entries) {
            if (e.total != level) continue;
            if (SameName(e.name, name)) return position;
            position = position + 1;
        }
        level = level - 1;
    }
    return 0;
}

void RefreshChart(const testing::ChartState& state, ChartList& list) {
    if (state.request.kind == ChartKind::Tracks) {
        if (Period(state) == 1) {
            list.Clear();
            ShowWeekTracks(state, list);
        } else if (Period(state) == 2) {
            list.Clear();
            ShowMonthTracks(state, list);
        } else if (Period(state) == 3) {
            list.Clear();
            ShowAllTimeTracks(state, list);
        }
    }
    if (state.request.kind == ChartKind::Artists) ShowArtistChart(state, list);
    if (state.request.kind == ChartKind::Albums) ShowAlbumChart(state, list);
}

}  // namespace spintallies::oracle
