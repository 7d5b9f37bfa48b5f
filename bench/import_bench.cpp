// The song index against the scan it replaces, and the import's own work.
//
//   FindSong/Scan, FindSong/Index: finding a song's row in a table at the limits
//     of local.dat (32,639 songs), the last row (the scan's longest way) and a
//     song that is not there; the index is in place, as it is from the second
//     play on.
//   FindSong/IndexFirstLook: the same with the index built on the way (the
//     second look-up in a table just read; the first one scans).
//   WorkOutImport: 300,000 plays of 25,000 songs over ten years into an empty
//     table, times already resolved (reading the file is not in it).
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "core/name_storage.h"
#include "import/history_import.h"
#include "stats/song_index.h"
#include "stats/song_table.h"

namespace spintallies {
namespace {

SongTable TableAtTheLimits() {
    SongTable table;
    table.StartDate = SerialFromCivil(2016, 12, 4);
    for (int s = 0; s < 32639; ++s) {
        SongRow row;
        row.Artist = "Artist number " + std::to_string(s % 6000);
        row.Title = "Title " + std::to_string(s);
        row.Album = "Album " + std::to_string(s % 12000);
        table.rows.push_back(std::move(row));
    }
    return table;
}

// The search RecordPlay made before the index: every row in order, artist,
// album and title each SameName.
int32_t Scan(const SongTable& table, const std::string& artist, const std::string& title,
             const std::string& album) {
    for (size_t r = 0; r < table.rows.size(); ++r) {
        const SongRow& row = table.rows[r];
        if (SameName(row.Artist, artist) && SameName(row.Album, album) && SameName(row.Title, title)) {
            return static_cast<int32_t>(r);
        }
    }
    return -1;
}

const SongTable& Limits() {
    static const SongTable table = TableAtTheLimits();
    return table;
}

void FindLast(benchmark::State& state, bool index) {
    const SongTable& table = Limits();
    FindSongRow(table, "", "", "");
    for (auto _ : state) {
        benchmark::DoNotOptimize(index ? FindSongRow(table, "ARTIST NUMBER 2638", "title 32638", "album 8638")
                                       : Scan(table, "ARTIST NUMBER 2638", "title 32638", "album 8638"));
    }
}

void FindMissing(benchmark::State& state, bool index) {
    const SongTable& table = Limits();
    FindSongRow(table, "", "", "");
    for (auto _ : state) {
        benchmark::DoNotOptimize(index ? FindSongRow(table, "Artist number 1", "New song", "Album 1")
                                       : Scan(table, "Artist number 1", "New song", "Album 1"));
    }
}

void IndexFirstLook(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        SongTable table = Limits();
        table.index = SongIndex{};
        table.index.buckets.assign(1, 0);
        state.ResumeTiming();
        benchmark::DoNotOptimize(FindSongRow(table, "Artist number 1", "New song", "Album 1"));
    }
}

BENCHMARK_CAPTURE(FindLast, Scan, false)->Name("FindSong/Scan/LastRow");
BENCHMARK_CAPTURE(FindLast, Index, true)->Name("FindSong/Index/LastRow");
BENCHMARK_CAPTURE(FindMissing, Scan, false)->Name("FindSong/Scan/Missing");
BENCHMARK_CAPTURE(FindMissing, Index, true)->Name("FindSong/Index/Missing");
BENCHMARK(IndexFirstLook)->Name("FindSong/IndexFirstLook")->Unit(benchmark::kMicrosecond);

std::vector<ImportedPlay> TenYears() {
    std::mt19937 rng(300000);
    std::vector<ImportedPlay> plays;
    plays.reserve(300000);
    const int64_t end = 1765584000000;
    const int64_t span = 10LL * 365 * 86400000;
    std::uniform_int_distribution<int64_t> when(end - span, end);
    std::uniform_int_distribution<int> song(0, 24999);
    for (int i = 0; i < 300000; ++i) {
        ImportedPlay p;
        p.ms = when(rng);
        p.day = static_cast<SerialDay>(p.ms / 86400000 + 25569);
        const int s = i < 25000 ? i : song(rng);
        p.artist = "Artist " + std::to_string(s / 8);
        p.title = "Title of song " + std::to_string(s);
        p.album = "Album " + std::to_string(s / 4);
        p.record = static_cast<uint32_t>(i + 2);
        plays.push_back(std::move(p));
    }
    return plays;
}

void WorkOutTenYears(benchmark::State& state) {
    const std::vector<ImportedPlay> plays = TenYears();
    for (auto _ : state) {
        const ImportOutcome out = WorkOutImport(SongTable{}, true, {}, plays, SkipCounts{});
        benchmark::DoNotOptimize(out.table.rows.data());
    }
}

BENCHMARK(WorkOutTenYears)->Name("WorkOutImport/300000plays/25000songs")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace spintallies
