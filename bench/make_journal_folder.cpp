// Makes a statistics folder as the tray program leaves it after PLAYS plays
// spread evenly over the days FIRST to LAST: local.dat and a play journal of
// one save per play, whose stamps chain from save to save and end with
// local.dat as written, so every save landed. 25,000 songs by 6,000 artists
// on 12,000 albums, a few played far more than the rest; one artist in ten
// has a Cyrillic name. For the whole-process timing of `charts --from --to`.
//
//   make_journal_folder FOLDER PLAYS FIRST LAST
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "core/data_files.h"
#include "core/file_io.h"
#include "core/name_storage.h"
#include "stats/journal_write.h"
#include "stats/record_play.h"
#include "stats/statistics_file.h"

using namespace spintallies;

namespace {

NowPlaying SongNumber(int n) {
    const int artist = n % 6000;
    const int album = n % 12000;
    const std::string artistName = artist % 10 == 0 ? "Исполнитель " + std::to_string(artist)
                                                    : "Artist number " + std::to_string(artist);
    return NowPlaying{NameFromUtf8(artistName), "A song title of some length " + std::to_string(n),
                      "The album " + std::to_string(album)};
}

StatisticsStamp StampOf(int64_t n) { return {true, static_cast<uint64_t>(5000 + n), static_cast<uint64_t>(n), n}; }

}  // namespace

int main(int argc, char** argv) {
    SerialDay first = 0, last = 0;
    if (argc != 5 || !ParseIsoDate(argv[3], first) || !ParseIsoDate(argv[4], last) || last < first) {
        std::fprintf(stderr, "usage: make_journal_folder FOLDER PLAYS FIRST LAST (days as YYYY-MM-DD)\n");
        return 2;
    }
    const DataFiles data = DataFilesIn(argv[1]);
    const int64_t plays = std::atoll(argv[2]);
    std::mt19937_64 random(2026);
    std::uniform_real_distribution<double> unit(0.0, 1.0);

    SongTable table;
    table.StartDate = first;
    Periods periods;
    std::string journal;
    journal.reserve(static_cast<size_t>(plays) * 600);
    const int64_t days = last - first + 1;
    for (int64_t n = 1; n <= plays; ++n) {
        const SerialDay day = first + static_cast<SerialDay>((n - 1) * days / plays);
        const double u = unit(random);
        const NowPlaying song = SongNumber(static_cast<int>(u * u * 25000));
        AddPlayToTable(table, periods, song, day);
        PlayFacts facts;
        facts.listenedAt = (static_cast<int64_t>(day) - kUnixEpochSerial) * 86400 + 12 * 3600 + n % 40000;
        facts.durationMs = 240000;
        facts.listenedMs = 200000;
        facts.player = "mpv";
        char id[17];
        std::snprintf(id, sizeof id, "%016llx", static_cast<unsigned long long>(n) * 0x9e3779b97f4a7c15ULL);
        const StatisticsStamp after =
            n < plays ? StampOf(n) : StampStatistics(FormatStatistics(table), TotalPlaysOf(table));
        journal += FormatJournalLine(JournalSave{n, day, n == 1 ? StampNoStatistics() : StampOf(n - 1), after,
                                                 "spintallies 1.1.0"},
                                     "1.1.0");
        journal += '\n';
        JournalPlay play = JournalPlayOf(song, day, id, facts);
        play.save = n;
        journal += FormatJournalLine(play, "1.1.0");
        journal += '\n';
    }
    DiskFileSystem files;
    files.ReplaceWhole(data.statistics, FormatStatistics(table));
    files.ReplaceWhole(data.journal, journal);
    std::printf("%lld plays of %d songs, %zu bytes of journal\n", static_cast<long long>(plays), SongCount(table),
                journal.size());
    return 0;
}
