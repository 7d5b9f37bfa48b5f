// Reading the play journal: the whole of it (as a chart of any days needs),
// through the scanner of the written form and through the JSON parser alone,
// and the last 100 plays of a journal of 1,000,000 (as `plays --last 100`).
// The journal is as the tray program writes it: one save per play.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/file_io.h"
#include "stats/journal_file.h"

namespace spintallies {
namespace {

// Equal n gives an equal stamp, so the stamp after save n is also the one before save n + 1:
// StampOf(3) is {true, 5003, 3, 3}.
StatisticsStamp StampOf(int64_t n) { return {true, static_cast<uint64_t>(5000 + n), static_cast<uint64_t>(n), n}; }

// `plays` plays, one save each, with names of ordinary length.
std::string MakeJournal(int64_t plays, StatisticsStamp& last) {
    std::string text;
    // Room for both lines of every play at once, 48 MB for 100,000 plays, so that appending need
    // not keep moving a growing string.
    text.reserve(static_cast<size_t>(plays) * 480);
    const SerialDay day = SerialFromCivil(2026, 1, 1);
    for (int64_t n = 1; n <= plays; ++n) {
        // The save's line goes before its play's and both carry n. The integer division moves the
        // day on every 3,000 plays: n = 2999 is on the first day, n = 3000 on the second.
        JournalSave save{n, day + static_cast<SerialDay>(n / 3000), StampOf(n - 1), StampOf(n), "spintallies 1.1.0"};
        text += FormatJournalLine(save, "1.1.0");
        text += '\n';
        JournalPlay play;
        play.save = n;
        char id[17];
        // Multiplying by an odd number modulo 2^64 keeps different n different, so no id repeats;
        // 16 hex digits and the closing null fill the 17 bytes.
        std::snprintf(id, sizeof id, "%016llx", static_cast<unsigned long long>(n) * 0x9e3779b97f4a7c15ULL);
        play.id = id;
        play.listenedAt = 1767225600 + n * 240;
        play.day = save.day;
        // The names repeat at different intervals: play 30,001 has title 1 again, but artist 2001
        // and album 3001.
        play.artist = "Artist number " + std::to_string(n % 4000);
        play.title = "A song title of some length " + std::to_string(n % 30000);
        play.album = "The album " + std::to_string(n % 9000);
        play.durationMs = 240000;
        play.listenedMs = 200000;
        play.player = "mpv";
        text += FormatJournalLine(play, "1.1.0");
        text += '\n';
    }
    // The chain ends here, and the readers take this stamp as the present state of the statistics.
    last = StampOf(plays);
    return text;
}

void ReadWhole(benchmark::State& state) {
    StatisticsStamp now;
    const std::string journal = MakeJournal(state.range(0), now);
    for (auto _ : state) {
        const JournalContents contents = ReadJournal(journal, now);
        benchmark::DoNotOptimize(contents.plays.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * journal.size()));
    // Items are plays, not lines, here and in ParseLinesByParser, so the two rates compare
    // directly.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ReadWhole)->Arg(100000)->Unit(benchmark::kMillisecond);

void ParseLinesByParser(benchmark::State& state) {
    StatisticsStamp now;
    const std::string journal = MakeJournal(state.range(0), now);
    std::string problem;
    for (auto _ : state) {
        size_t start = 0;
        while (start < journal.size()) {
            // Relies on the newline after every line, the last included: without it, find would
            // give npos, end + 1 would wrap to 0 and the loop would start over.
            const size_t end = journal.find('\n', start);
            benchmark::DoNotOptimize(ParseJournalLineByParser(std::string_view(journal).substr(start, end - start),
                                                              problem));
            start = end + 1;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * journal.size()));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ParseLinesByParser)->Arg(100000)->Unit(benchmark::kMillisecond);

void LastHundredOfAMillion(benchmark::State& state) {
    const std::string path =
        (std::filesystem::temp_directory_path() / "spintallies-journal-bench.jsonl").string();
    StatisticsStamp now;
    {
        // Binary mode keeps each newline a single byte. The text is freed at the end of this
        // block, before the timing starts.
        const std::string journal = MakeJournal(1000000, now);
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(journal.data(), 1, journal.size(), f);
        std::fclose(f);
    }
    DiskFileSystem files;
    for (auto _ : state) {
        const std::vector<JournalPlay> plays = LastPlays(path, 100, now, files);
        if (plays.size() != 100) state.SkipWithError("not 100 plays");
    }
    std::filesystem::remove(path);
}
BENCHMARK(LastHundredOfAMillion)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace spintallies

BENCHMARK_MAIN();
