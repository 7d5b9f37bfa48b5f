// Loading and saving local.dat at the limits of its format (the table of
// limits_table.h, 43 MB), next to merely reading or writing the same bytes:
// where the time of a load or a save goes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/file_io.h"
#include "limits_table.h"
#include "stats/periods.h"
#include "stats/statistics_file.h"

namespace spintallies {
namespace {

// A folder of its own holding the table at the limits as local.dat.
struct LimitsFile {
    std::string folder;
    std::string path;
    std::string bytes;
    SongTable table;
    SerialDay lastWeekDay = 0;  // a day in the table's last week and month
};

const LimitsFile& TheFile() {
    static const LimitsFile file = [] {
        LimitsFile made;
        made.folder = (std::filesystem::temp_directory_path() / "spintallies-statistics-bench").string();
        std::filesystem::create_directories(made.folder);
        made.path = made.folder + "/" + kStatisticsFileName;
        LimitsTable state = MakeTable(kLimits);
        made.bytes = FormatStatistics(state.table);
        made.table = std::move(state.table);
        made.lastWeekDay = made.table.StartDate + 7 * (kLimits.weeks - 1);
        DiskFileSystem files;
        files.ReplaceWhole(made.path, made.bytes);
        return made;
    }();
    return file;
}

void SetBytes(benchmark::State& state, size_t bytes) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// The file's bytes into memory, as every load begins.
void ReadBytes(benchmark::State& state) {
    const LimitsFile& file = TheFile();
    DiskFileSystem files;
    for (auto _ : state) benchmark::DoNotOptimize(files.ReadAll(file.path));
    SetBytes(state, file.bytes.size());
}

void Parse(benchmark::State& state) {
    const LimitsFile& file = TheFile();
    for (auto _ : state) benchmark::DoNotOptimize(ParseStatistics(file.bytes));
    SetBytes(state, file.bytes.size());
}

void Load(benchmark::State& state) {
    const LimitsFile& file = TheFile();
    DiskFileSystem files;
    for (auto _ : state) {
        SongTable table;
        LoadStatistics(table, file.path, files);
        benchmark::DoNotOptimize(table);
    }
    SetBytes(state, file.bytes.size());
}

// The load as the programs start: read, parse, and both previous periods ranked.
void LoadOrStart(benchmark::State& state) {
    const LimitsFile& file = TheFile();
    DiskFileSystem files;
    for (auto _ : state) {
        SongTable table;
        Periods periods;
        LoadOrStartStatistics(table, periods, file.path, file.lastWeekDay, files);
        benchmark::DoNotOptimize(table);
    }
    SetBytes(state, file.bytes.size());
}

// Only the ranking of the previous week and month (part of LoadOrStart).
void RankPrevious(benchmark::State& state) {
    const LimitsFile& file = TheFile();
    SongTable table = file.table;
    for (auto _ : state) {
        Periods periods;
        UpdatePeriods(table, periods, file.lastWeekDay);
        benchmark::DoNotOptimize(periods);
    }
}

void Format(benchmark::State& state) {
    const LimitsFile& file = TheFile();
    for (auto _ : state) benchmark::DoNotOptimize(FormatStatistics(file.table));
    SetBytes(state, file.bytes.size());
}

// The same bytes written to a file of the same folder, without the flush to
// disk that a save makes.
void WriteBytes(benchmark::State& state) {
    const LimitsFile& file = TheFile();
    const std::string copy = file.folder + "/copy.dat";
    for (auto _ : state) {
        std::FILE* f = std::fopen(copy.c_str(), "wb");
        std::fwrite(file.bytes.data(), 1, file.bytes.size(), f);
        std::fclose(f);
    }
    std::remove(copy.c_str());
    SetBytes(state, file.bytes.size());
}

// Format, write to a new file, flush it to disk and put it in the old one's place.
void Save(benchmark::State& state) {
    const LimitsFile& file = TheFile();
    DiskFileSystem files;
    for (auto _ : state) SaveStatistics(file.table, file.path, files);
    SetBytes(state, file.bytes.size());
}

BENCHMARK(ReadBytes)->Name("Statistics/ReadBytes")->Unit(benchmark::kMillisecond);
BENCHMARK(Parse)->Name("Statistics/Parse")->Unit(benchmark::kMillisecond);
BENCHMARK(Load)->Name("Statistics/Load")->Unit(benchmark::kMillisecond);
BENCHMARK(RankPrevious)->Name("Statistics/RankPreviousPeriods")->Unit(benchmark::kMillisecond);
BENCHMARK(LoadOrStart)->Name("Statistics/LoadOrStart")->Unit(benchmark::kMillisecond);
BENCHMARK(WriteBytes)->Name("Statistics/WriteBytes")->Unit(benchmark::kMillisecond);
BENCHMARK(Format)->Name("Statistics/Format")->Unit(benchmark::kMillisecond);
BENCHMARK(Save)->Name("Statistics/Save")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace spintallies

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The file made for the run goes with it.
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::temp_directory_path() / "spintallies-statistics-bench", ignored);
    return 0;
}
