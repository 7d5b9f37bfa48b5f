#include "app/days_chart_run.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "charts/days_chart.h"
#include "core/data_files.h"
#include "core/errors.h"
#include "core/name_storage.h"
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

// A play read below an edit line is held as its song's row and the number of
// edit lines above it, until the reading tells which edits landed: as this
// bit and the place of the pair in `EditedPlays`. Rows and places stay far
// below it, and no payload is SIZE_MAX.
constexpr size_t kBelowEdits = (SIZE_MAX >> 2) + 1;

struct EditedPlays {
    std::vector<std::pair<size_t, size_t>> pairs;  // a row and the edit lines above
    std::map<std::pair<size_t, size_t>, size_t> places;

    size_t PayloadOf(size_t row, size_t editsAbove) {
        if (editsAbove == 0) return row;
        const auto [at, added] = places.try_emplace({row, editsAbove}, pairs.size());
        if (added) pairs.emplace_back(row, editsAbove);
        return kBelowEdits | at->second;
    }
};

// The rows of the plays that count as the edits that landed leave them: a
// renamed play goes to the row of its new names, an excluded one to none.
// Each row and place is edited once; the edits match names without regard to
// case, as the rows are found, so a row's names stand for every spelling of
// its plays.
std::vector<size_t> EditedRows(const std::vector<size_t>& counted, const EditedPlays& edited,
                               const LandedEdits& edits, SongRowFinder& rows) {
    std::map<std::pair<size_t, size_t>, std::optional<size_t>> done;
    const auto edit = [&](size_t row, size_t editsAbove) -> std::optional<size_t> {
        const auto below = EditsBelow(edits, editsAbove);
        if (below.empty()) return row;
        const SongRow& song = rows.table.rows[row];
        std::string artist = NameToUtf8(song.Artist), title = NameToUtf8(song.Title), album = NameToUtf8(song.Album);
        switch (ApplyEdits(below, artist, title, album)) {
        case EditResult::Unchanged: return row;
        case EditResult::Excluded: return std::nullopt;
        case EditResult::Renamed: break;
        }
        JournalPlayView renamed;
        renamed.artist = artist;
        renamed.title = title;
        renamed.album = album;
        return static_cast<size_t>(rows.RowOf(renamed));
    };
    std::vector<size_t> out;
    out.reserve(counted.size());
    for (const size_t payload : counted) {
        const std::pair<size_t, size_t> key =
            (payload & kBelowEdits) != 0 ? edited.pairs[payload & ~kBelowEdits] : std::pair<size_t, size_t>{payload, 0};
        auto [at, added] = done.try_emplace(key);
        if (added) at->second = edit(key.first, key.second);
        if (at->second) out.push_back(*at->second);
    }
    return out;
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
    // Each play of those days is held only as its song's row (and below an
    // edit line, the edit lines above it).
    SongRowFinder rows{table, KeyIndex(4096), {}, {}};
    EditedPlays edited;
    JournalOfDays days = ReadJournalDays(data.journal, request.from, request.to, now, files,
                                         [&](const JournalPlayView& play) {
                                             return edited.PayloadOf(static_cast<size_t>(rows.RowOf(play)),
                                                                     play.edits);
                                         });
    if (!days.edits.rules.empty() || !edited.pairs.empty()) {
        days.counted = EditedRows(days.counted, edited, days.edits, rows);
    }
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
