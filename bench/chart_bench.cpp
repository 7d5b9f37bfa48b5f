// Chart builds on generated tables.
//
//   Charts/<kind>/<period>: the nine charts on a table at the limits of
//     local.dat: 32,639 songs by 6,000 artists on 12,000 albums, 520 weeks and
//     120 months of history, every count from 0 to 1,000, Entries 50.
//   Small/<builder>/<kind>/<period>: the builders and the plain transcription
//     of the ranking rules (the test oracle) on a table small enough for the
//     latter to finish: 4,000 songs, 750 artists, 1,500 albums.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "charts/build_chart.h"
#include "stats/packed_count.h"
#include "stats/periods.h"
#include "support/chart_oracle.h"
#include "support/chart_state.h"
#include "support/recording_chart_list.h"

namespace spintallies {
namespace {

// A list that only counts, as cheap as a list can be.
struct CountingChartList : ChartList {
    long long rows = 0, cells = 0, clears = 0, repaints = 0;
    void Clear() override { ++clears; }
    void AddRow(const std::string& text, MovementImage image) override {
        benchmark::DoNotOptimize(text.data());
        benchmark::DoNotOptimize(image);
        ++rows;
    }
    void SetCell(int, int, const std::string& text) override {
        benchmark::DoNotOptimize(text.data());
        ++cells;
    }
    void Refresh() override { ++repaints; }
};

struct TableSize {
    int songs, artists, albums, weeks, months, maxCount;
};

constexpr TableSize kLimits{32639, 6000, 12000, 520, 120, 1000};
constexpr TableSize kSmall{4000, 750, 1500, 520, 120, 1000};

std::string RandomHistory(std::mt19937& rng, int slots, int maxCount) {
    std::uniform_int_distribution<int> count(0, maxCount);
    std::string history;
    history.reserve(2 * static_cast<size_t>(slots));
    for (int k = 0; k < slots; ++k) history += PackCount(count(rng));
    return history;
}

// Songs spread over the artists (every artist has some), each on one of its
// artist's albums; names in a few letter cases so that grouping must fold them.
testing::ChartState MakeState(const TableSize& size) {
    std::mt19937 rng(2026);
    testing::ChartState state;
    state.table.StartDate = SerialFromCivil(2016, 12, 4);
    const int albumsPerArtist = size.albums / size.artists;
    std::uniform_int_distribution<int> artistOf(0, size.artists - 1);
    std::uniform_int_distribution<int> albumOf(0, albumsPerArtist - 1);
    std::uniform_int_distribution<int> caseOf(0, 3);
    std::uniform_int_distribution<int> total(0, size.maxCount);
    for (int s = 0; s < size.songs; ++s) {
        const int artist = s < size.artists ? s : artistOf(rng);
        const int album = artist * albumsPerArtist + albumOf(rng);
        SongRow song;
        song.Artist = "Artist number " + std::to_string(artist);
        if (caseOf(rng) == 0) song.Artist = "ARTIST NUMBER " + std::to_string(artist);
        song.Title = "Title " + std::to_string(s);
        song.Album = "Album " + std::to_string(album);
        song.WeekHistory = RandomHistory(rng, size.weeks, size.maxCount);
        song.MonthHistory = RandomHistory(rng, size.months, size.maxCount);
        song.TotalPlays = total(rng);
        state.table.rows.push_back(std::move(song));
    }
    state.periods.WeekIndex = size.weeks;
    state.periods.MonthIndex = size.months;
    RankPreviousWeek(state.table, state.periods);
    RankPreviousMonth(state.table, state.periods);
    state.periods.PosWeekIndex = size.weeks;
    state.periods.PosMonthIndex = size.months;
    return state;
}

const testing::ChartState& LimitsState() {
    static const testing::ChartState state = MakeState(kLimits);
    return state;
}

const testing::ChartState& SmallState() {
    static const testing::ChartState state = MakeState(kSmall);
    return state;
}

const ChartKind kKinds[] = {ChartKind::Tracks, ChartKind::Artists, ChartKind::Albums};
const char* const kKindNames[] = {"tracks", "artists", "albums"};
const char* const kPeriodNames[] = {"", "week", "month", "alltime"};

void Charts(benchmark::State& bench, const testing::ChartState& base, int kind, int period, bool oracle) {
    testing::ChartState state = base;
    state.request = {kKinds[kind], static_cast<ChartPeriod>(period), 50};

    // The two must agree before their times mean anything.
    testing::RecordingChartList fast, plain;
    BuildChart(state.table, state.periods, state.request, fast);
    if (oracle) {
        spintallies::oracle::RefreshChart(state, plain);
        if (!(fast.events == plain.events)) {
            bench.SkipWithError("the builders and the ranking rules disagree");
            return;
        }
    }
    for (auto _ : bench) {
        CountingChartList list;
        if (oracle) {
            spintallies::oracle::RefreshChart(state, list);
        } else {
            BuildChart(state.table, state.periods, state.request, list);
        }
        benchmark::DoNotOptimize(list.rows);
    }
    bench.counters["rows"] = static_cast<double>(fast.rows.size());
    bench.counters["repaints"] = fast.repaints;
}

void Register() {
    for (int kind = 0; kind < 3; ++kind) {
        for (int period = 1; period <= 3; ++period) {
            const std::string name = std::string(kKindNames[kind]) + "/" + kPeriodNames[period];
            benchmark::RegisterBenchmark(("Charts/" + name).c_str(), [=](benchmark::State& s) {
                Charts(s, LimitsState(), kind, period, false);
            })->Unit(benchmark::kMillisecond);
        }
    }
    for (int kind = 0; kind < 3; ++kind) {
        for (int period = 1; period <= 3; ++period) {
            const std::string name = std::string(kKindNames[kind]) + "/" + kPeriodNames[period];
            benchmark::RegisterBenchmark(("Small/builders/" + name).c_str(), [=](benchmark::State& s) {
                Charts(s, SmallState(), kind, period, false);
            })->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("Small/rules/" + name).c_str(), [=](benchmark::State& s) {
                Charts(s, SmallState(), kind, period, true);
            })->Unit(benchmark::kMillisecond);
        }
    }
}

}  // namespace
}  // namespace spintallies

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    spintallies::Register();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
