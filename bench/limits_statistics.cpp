// Writes the benchmarks' table at the limits of local.dat (32,639 songs, 520
// weeks, 120 months) as FOLDER/local.dat, for whole-process timings of the
// command line:  limits_statistics FOLDER
#include <cstdio>

#include "core/file_io.h"
#include "limits_table.h"
#include "stats/statistics_file.h"

int main(int argc, char** argv) {
    using namespace spintallies;
    if (argc != 2) {
        std::fprintf(stderr, "usage: limits_statistics FOLDER\n");
        return 2;
    }
    DiskFileSystem files;
    const std::string path = std::string(argv[1]) + "/" + kStatisticsFileName;
    const LimitsTable state = MakeTable(kLimits);
    SaveStatistics(state.table, path, files);
    std::printf("Wrote %s: %d songs, counting since %s.\n", path.c_str(), SongCount(state.table),
                FormatIsoDate(state.table.StartDate).c_str());
    return 0;
}
