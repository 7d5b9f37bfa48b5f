// Chart builds on generated tables.
//
//   Charts/<kind>/<period>: the nine charts on a table at the limits of
//     local.dat: 32,639 songs by 6,000 artists on 12,000 albums, 520 weeks and
//     120 months of history, every count from 0 to 1,000, Entries 50.
//   Past/<kind>/<period>: the same table's charts of a past week, a past
//     month, a calendar year (twelve months) and all time up to a past week,
//     previous-period ranking included.
//   Review/year, Review/alltime: the figures and the page of a year in review.
//   Small/<builder>/<kind>/<period>: the builders and the plain transcription
//     of the ranking rules (the test oracle) on a table small enough for the
//     latter to finish: 4,000 songs, 750 artists, 1,500 albums.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "charts/build_chart.h"
#include "charts/chart_span.h"
#include "charts/review_page.h"
#include "charts/year_review.h"
#include "limits_table.h"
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

testing::ChartState MakeState(const TableSize& size) {
    LimitsTable made = MakeTable(size);
    testing::ChartState state;
    state.table = std::move(made.table);
    state.periods = made.periods;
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

void PastChart(benchmark::State& bench, int kind, SlotSpan span, bool movement) {
    const SongTable& table = LimitsState().table;
    for (auto _ : bench) {
        CountingChartList list;
        BuildSpanChart(table, {kKinds[kind], span, movement, 50}, list);
        benchmark::DoNotOptimize(list.rows);
    }
}

void Review(benchmark::State& bench, bool allTime) {
    const SongTable& table = LimitsState().table;
    for (auto _ : bench) {
        std::string page = RenderReviewPage(MakeYearReview(table, 2025, allTime), table.StartDate);
        benchmark::DoNotOptimize(page.data());
    }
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
    // Week 300, month 70, the months of a year, weeks 1 to 300.
    const struct {
        const char* name;
        SlotSpan span;
        bool movement;
    } past[] = {{"week", {SlotHistory::Weeks, 300, 300}, true},
                {"month", {SlotHistory::Months, 70, 70}, true},
                {"year", {SlotHistory::Months, 98, 109}, true},
                {"alltime", {SlotHistory::Weeks, 1, 300}, false}};
    for (int kind = 0; kind < 3; ++kind) {
        for (const auto& p : past) {
            const std::string name = std::string(kKindNames[kind]) + "/" + p.name;
            const SlotSpan span = p.span;
            const bool movement = p.movement;
            benchmark::RegisterBenchmark(("Past/" + name).c_str(), [=](benchmark::State& s) {
                PastChart(s, kind, span, movement);
            })->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RegisterBenchmark("Review/year", [](benchmark::State& s) { Review(s, false); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Review/alltime", [](benchmark::State& s) { Review(s, true); })
        ->Unit(benchmark::kMillisecond);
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
