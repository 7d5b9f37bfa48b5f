#include "app/days_chart_run.h"

#include <optional>
#include <string_view>
#include <variant>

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

// True when the journal at `path` began with the statistics: its first save
// found local.dat missing or without a play, so every play counted since is
// in the journal with its day, imported history included, and a range may
// begin before the journal's first save. False for a first line that cannot
// be read as a save: then only the days from the first save on are known.
bool JournalHoldsEveryPlay(const std::string& path, FileSystem& files) {
    const uint64_t size = files.FileSize(path);
    const std::string head = files.ReadRange(path, 0, static_cast<size_t>(size < 4096 ? size : 4096));
    const size_t feed = head.find('\n');
    if (feed == std::string::npos) return false;
    std::string problem;
    const std::optional<JournalLine> line = ParseJournalLine(std::string_view(head).substr(0, feed), problem);
    const JournalSave* first = line ? std::get_if<JournalSave>(&*line) : nullptr;
    return first != nullptr && (!first->before.exists || first->before.plays == 0);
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
    if (!days.began) throw BeforeJournal(days.began, request.from);
    if (request.from < *days.began && !JournalHoldsEveryPlay(data.journal, files)) {
        throw BeforeJournal(days.began, request.from);
    }
    DaysChart out;
    out.began = *days.began;
    out.problems = std::move(days.problems);
    out.chart = MakeDaysChart(table, days.counted, request.kind, request.entries);
    return out;
}

}  // namespace spintallies
