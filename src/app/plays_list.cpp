/*
 * Reads the play journal and judges it against the statistics file, either to list plays or to
 * export them. Both paths check that the journal exists, take the read lock on the statistics
 * file, check again, stamp that file and hand the stamp on with the journal to be read. The lock
 * stays held until the result is built, so both files are seen as they stand at one moment.
 */
#include "app/plays_list.h"

#include <set>
#include <utility>

#include "core/data_files.h"
#include "core/errors.h"
#include "core/name_storage.h"
#include "core/version.h"
#include "import/history_import.h"
#include "stats/statistics_file.h"

namespace spintallies {

namespace {

// local.dat as the journal's saves stamp it: its bytes and its plays in all.
StatisticsStamp StampStatisticsNow(const std::string& path, FileSystem& files) {
    // A missing file gets a stamp of its own instead of being read and parsed.
    if (!files.Exists(path)) return StampNoStatistics();
    const std::string bytes = files.ReadAll(path);
    const SongTable table = ParseStatistics(bytes, FileNameOf(path));
    int64_t plays = 0;
    for (const SongRow& row : table.rows) plays += row.TotalPlays;
    return StampStatistics(bytes, plays);
}

// The day of the journal's first save, from the first lines alone (as
// ReadJournal tells it, unless damaged lines fill them).
std::optional<SerialDay> BeganOn(const std::string& path, FileSystem& files) {
    // Only the first 64 KiB are read. A line cut off there has no line feed, so the loop ends
    // before it and never parses half a line; with no save record found the day stays unknown.
    const std::string head = files.ReadRange(path, 0, size_t{64} << 10);
    std::string problem;
    for (size_t start = 0, end; (end = head.find('\n', start)) != std::string::npos; start = end + 1) {
        const auto line = ParseJournalLine(std::string_view(head).substr(start, end - start), problem);
        if (line && std::holds_alternative<JournalSave>(*line)) return std::get<JournalSave>(*line).day;
    }
    return std::nullopt;
}

// An empty filter lets every name through; otherwise both sides are brought to stored form before
// they are compared.
bool NameMatches(const std::string& wanted, const std::string& name) {
    return wanted.empty() || SameName(NameFromUtf8(wanted), NameFromUtf8(name));
}

}  // namespace

bool PlayMatches(const PlaysRequest& request, const JournalPlay& play) {
    return (!request.from || play.day >= *request.from) && (!request.to || play.day <= *request.to) &&
           NameMatches(request.artist, play.artist) && NameMatches(request.title, play.title) &&
           NameMatches(request.album, play.album);
}

PlaysList ListPlays(const PlaysRequest& request, FileSystem& files) {
    const DataFiles data = DataFilesIn(request.folder);
    const std::string journalPath = PathInFolder(data.folder, kJournalFileName);
    PlaysList list;
    // A folder without a journal gets no lock file either.
    if (!files.Exists(journalPath)) return list;
    // Declared outside the try block so that it outlives it and covers the reads below.
    FileLock lock;
    try {
        lock = files.LockToRead(data.statistics, request.lockWait);
    } catch (const SpinTalliesError& e) {
        throw SpinTalliesError(e.kind, e.file, e.problem + "; no plays were read");
    }
    // The journal may have gone while this waited for the lock.
    if (!files.Exists(journalPath)) return list;
    list.journal = true;
    const StatisticsStamp now = StampStatisticsNow(data.statistics, files);
    // Any filter rules out the short way, since matching plays may lie anywhere in the journal.
    const bool lastOnly = request.last > 0 && !request.from && !request.to && request.artist.empty() &&
                          request.title.empty() && request.album.empty();
    if (lastOnly) {
        list.began = BeganOn(journalPath, files);
        list.plays = LastPlays(journalPath, request.last, now, files);
        // Fewer than asked: these are all the plays the journal counts.
        const auto listed = static_cast<int64_t>(list.plays.size());
        // Asked for 10 and given 4 while the statistics count 50, the journal lacks some plays.
        // Given all 10, there may be more further back, so the flag stays false.
        list.countedBefore = list.plays.size() < request.last && listed < now.plays;
        return list;
    }
    JournalContents contents = ReadJournal(files.ReadAll(journalPath), now);
    list.began = contents.began;
    list.problems = std::move(contents.problems);
    list.countedBefore = static_cast<int64_t>(contents.plays.size()) < now.plays;
    // Walked from the back to put the newest first. The limit counts matches, not plays looked at,
    // and each play is tested before it is moved out.
    for (auto it = contents.plays.rbegin(); it != contents.plays.rend(); ++it) {
        if (request.last > 0 && list.plays.size() >= request.last) break;
        if (PlayMatches(request, *it)) list.plays.push_back(std::move(*it));
    }
    return list;
}

JournalListens ExportJournalListens(const std::string& folder, FileSystem& files, const TimeZoneRules& zone,
                                   std::chrono::milliseconds lockWait) {
    const DataFiles data = DataFilesIn(folder);
    const std::string journalPath = PathInFolder(data.folder, kJournalFileName);
    const auto missing = [] {
        return SpinTalliesError(ErrorKind::Io, kJournalFileName, "does not exist: there are no plays to export");
    };
    // A folder without a journal gets no lock file either.
    if (!files.Exists(journalPath)) throw missing();
    FileLock lock;
    try {
        lock = files.LockToRead(data.statistics, lockWait);
    } catch (const SpinTalliesError& e) {
        throw SpinTalliesError(e.kind, e.file, e.problem + "; nothing was exported");
    }
    if (!files.Exists(journalPath)) throw missing();
    const StatisticsStamp now = StampStatisticsNow(data.statistics, files);
    JournalContents contents = ReadJournal(files.ReadAll(journalPath), now);
    constexpr int64_t kNoonMs = int64_t{12} * 60 * 60 * 1000;
    JournalListens out;
    out.problems = std::move(contents.problems);
    // Plays of a song on one day, known by the day alone, are a minute apart:
    // an import takes plays of a song closer than kSamePlayWindowMs as one.
    constexpr int64_t kApartSeconds = 60;
    static_assert(kApartSeconds * 1000 > kSamePlayWindowMs);
    // Pairs of a song and a second already given out. Three plays of one song on one day get
    // 12:00, 12:01 and 12:02, while another song starts at 12:00 again.
    std::set<std::pair<uint64_t, int64_t>> noons;
    for (JournalPlay& play : contents.plays) {
        if (!play.listenedAt) {
            const uint64_t song = PlayIdentity(StoredName(play.artist), StoredName(play.title));
            int64_t at = zone.UtcOfWallClock(UnixMsOfDay(play.day) + kNoonMs) / 1000;
            while (!noons.emplace(song, at).second) at += kApartSeconds;
            play.listenedAt = at;
        }
        out.text += FormatListenLine(play, kVersion);
        out.text += '\n';
    }
    return out;
}

}  // namespace spintallies
