#include "app/days_chart_run.h"

#include "charts/days_chart.h"
#include "core/data_files.h"
#include "core/errors.h"
#include "stats/statistics_file.h"

namespace spintallies {

namespace {

SpinTalliesError BeforeJournal(const std::optional<SerialDay>& began, SerialDay from) {
    const std::string why = " local.dat counts the plays before it by week and month only, not by day";
    if (!began) {
        return SpinTalliesError(ErrorKind::Io, kJournalFileName,
                                "holds no plays yet, so no chart of days can be made: the journal of plays "
                                "begins when the next play is counted;" + why);
    }
    return SpinTalliesError(ErrorKind::Io, kJournalFileName,
                            "the journal of plays begins on " + FormatIsoDate(*began) + ", after " +
                                FormatIsoDate(from) + ";" + why);
}

}  // namespace

DaysChart MakeDaysChartOf(const DaysChartRequest& request, FileSystem& files) {
    const DataFiles data = DataFilesIn(request.folder);
    if (!files.Exists(data.journal)) throw BeforeJournal(std::nullopt, request.from);
    FileLock lock;
    try {
        lock = files.LockToRead(data.statistics, request.lockWait);
    } catch (const SpinTalliesError& e) {
        throw SpinTalliesError(e.kind, e.file, e.problem + "; no chart was made");
    }
    // local.dat and the journal as one writer left them both.
    SongTable table;
    StatisticsStamp now = StampNoStatistics();
    if (files.Exists(data.statistics)) {
        const FileBytes bytes = files.ReadBytes(data.statistics);
        table = ParseStatistics(bytes, FileNameOf(data.statistics));
        now = StampStatistics(bytes.View(), TotalPlaysOf(table));
    }
    // Each play of those days is held only as its song's row.
    SongRowFinder rows{table, KeyIndex(4096), {}, {}};
    JournalOfDays days = ReadJournalDays(data.journal, request.from, request.to, now, files,
                                         [&](const JournalPlayView& play) { return static_cast<size_t>(rows.RowOf(play)); });
    if (!days.began || request.from < *days.began) throw BeforeJournal(days.began, request.from);
    DaysChart out;
    out.began = *days.began;
    out.problems = std::move(days.problems);
    out.chart = MakeDaysChart(table, days.counted, request.kind, request.entries);
    return out;
}

}  // namespace spintallies
