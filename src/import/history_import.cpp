/*
 * Works out what a list of imported plays does to the statistics, on a copy of the table.
 * WorkOutImport turns the names into stored form, sorts the plays by time, drops those already
 * counted, applies the name rules, settles the start day, finds or adds the songs, and only then
 * counts. That order matters: slot numbers depend on the start day, and the duplicate test depends
 * on the sorting. Whatever does not fit throws through Refuse, and the caller's table stays as it
 * was.
 */
#include "import/history_import.h"

#include <algorithm>
#include <set>
#include <unordered_map>

#include "core/errors.h"
#include "core/name_storage.h"
#include "core/text.h"
#include "stats/packed_count.h"
#include "stats/periods.h"
#include "stats/record_play.h"
#include "stats/song_index.h"
#include "stats/statistics_file.h"

namespace spintallies {

namespace {

// Plays known only by their day stand apart from timed plays in the ledger:
// their song identity is marked, and their time is the day (high bits) and
// their place among that song's plays of the day, 31 s apart.
constexpr uint64_t kDayOnlyTag = 0xD0D0D0D0D0D0D0D0ULL;
// One second more than the 30 s window of the duplicate test, so the second play of a day is not
// taken for the first.
constexpr int64_t kDayOnlySpacingMs = 31000;

[[noreturn]] void Refuse(const std::string& why) {
    throw SpinTalliesError(ErrorKind::Full, kStatisticsFileName,
                           "the history does not fit the statistics: " + why + "; nothing was imported");
}

int32_t MonthsBetween(SerialDay start, SerialDay day) {
    const CivilDate a = CivilFromSerial(start);
    const CivilDate b = CivilFromSerial(day);
    return CountMonths(a.month, a.year, b.month, b.year);
}

// The history with one more play in slot `index`, refused when it would not fit.
void CountIn(std::string& history, int32_t index, const char* period, const SongRow& row) {
    if (index > kMaxPeriodIndex) {
        Refuse(std::string("the file holds no ") + period + " after " + period + " 16,383");
    }
    if (PeriodCount(history, index) >= kMaxPackedCount) {
        Refuse("\"" + NameToUtf8(row.Artist) + " - " + NameToUtf8(row.Title) +
               "\" would pass 32,639 plays in one " + period);
    }
    history = AddPlayToPeriod(std::move(history), index);
}

// Equal times are settled by file, part and record. std::sort does not keep the order of equal
// elements, so without these the order of plays at the same instant would be left open.
struct ByTime {
    bool operator()(const ImportedPlay& a, const ImportedPlay& b) const {
        if (a.ms != b.ms) return a.ms < b.ms;
        if (a.file != b.file) return a.file < b.file;
        if (a.part != b.part) return a.part < b.part;
        return a.record < b.record;
    }
};

}  // namespace

// Puts the plays of one song side by side in time order. The ledger must be sorted this way,
// because WorkOutImport searches it by halves.
bool LedgerOrder(const LedgerEntry& a, const LedgerEntry& b) {
    return a.song != b.song ? a.song < b.song : a.ms < b.ms;
}

// The album is left out, so a play matches itself in two exports that differ only in the album.
uint64_t PlayIdentity(std::string_view storedArtist, std::string_view storedTitle) {
    return SongKeyHash(storedArtist, storedTitle, "");
}

std::string StoredName(std::string_view utf8) { return RecordableText(NameFromUtf8(utf8)); }

// Puts empty slots in front of every history so that old counts keep their dates. Only whole
// periods matter: a start one week earlier inserts two zero bytes, while a move within the same
// week inserts none. An empty history has nothing to shift and stays empty. Refuse can throw when
// some rows are already moved, so call this on a copy.
void MoveStartBack(SongTable& table, SerialDay newStart) {
    if (newStart >= table.StartDate) return;
    const int32_t weeks = CountWeeks(newStart, table.StartDate) - 1;
    const int32_t months = MonthsBetween(newStart, table.StartDate) - 1;
    for (SongRow& row : table.rows) {
        if (!row.WeekHistory.empty() && weeks > 0) {
            row.WeekHistory.Own().insert(0, static_cast<size_t>(weeks) * 2, '\0');
        }
        if (!row.MonthHistory.empty() && months > 0) {
            row.MonthHistory.Own().insert(0, static_cast<size_t>(months) * 2, '\0');
        }
        if (row.WeekHistory.size() > static_cast<size_t>(kMaxPeriodIndex) * 2 ||
            row.MonthHistory.size() > static_cast<size_t>(kMaxPeriodIndex) * 2) {
            Refuse("with the start day moved back to " + FormatIsoDate(newStart) +
                   " the history would pass week or month 16,383");
        }
    }
    table.StartDate = newStart;
}

void SkipPlaysAfter(std::vector<ImportedPlay>& plays, SerialDay today, SkipCounts& skipped) {
    const auto later = std::remove_if(plays.begin(), plays.end(),
                                      [today](const ImportedPlay& play) { return play.day > today; });
    // Taken before the erase, which shortens the list and leaves `later` no longer valid.
    skipped[static_cast<size_t>(SkipReason::AfterToday)] += plays.end() - later;
    plays.erase(later, plays.end());
}

ImportOutcome WorkOutImport(const SongTable& table, bool fresh, const std::vector<LedgerEntry>& ledger,
                            std::vector<ImportedPlay> plays, const SkipCounts& skipped, const NameRules& rules) {
    ImportOutcome out;
    out.summary.skipped = skipped;
    out.summary.fresh = fresh;
    out.summary.startBefore = table.StartDate;

    // The hash is taken over the stored form, so this has to come before the duplicate test.
    for (ImportedPlay& play : plays) {
        play.artist = StoredName(play.artist);
        play.title = StoredName(play.title);
        play.album = StoredName(play.album);
    }
    std::sort(plays.begin(), plays.end(), ByTime{});

    // Each play once: not when the ledger or an earlier play of this import
    // holds the same song within 30 seconds of it. A play known only by its
    // day (our plays file) is the n-th play of its song on that day in its
    // file, and is the same play only as the n-th of another such file.
    std::vector<ImportedPlay> counted;
    counted.reserve(plays.size());
    // One time per song is enough, because the plays come in ascending time and the latest counted
    // one is the nearest.
    std::unordered_map<uint64_t, int64_t> lastCounted;
    lastCounted.reserve(plays.size() / 4 + 16);
    std::unordered_map<uint64_t, int64_t> dayOrdinal;  // (file, song, day) -> plays so far
    std::set<std::pair<uint64_t, int64_t>> dayCounted;
    for (ImportedPlay& play : plays) {
        uint64_t song = PlayIdentity(play.artist, play.title);
        int64_t ms = play.ms;
        if (play.dayOnly) {
            song ^= kDayOnlyTag;
            // The file is part of the slot, so each file numbers its plays of a song and day from
            // 0. Two files with three such plays each both give places 0, 1 and 2: three are
            // counted and the second three are known.
            const uint64_t slot = song ^ (static_cast<uint64_t>(static_cast<uint32_t>(play.day)) * 0x9E3779B97F4A7C15ULL) ^
                                  (static_cast<uint64_t>(play.file) << 40);
            // The day takes the high 32 bits, which leaves room for some 138,000 places before one
            // day would run into the next.
            ms = (static_cast<int64_t>(play.day) << 32) + dayOrdinal[slot]++ * kDayOnlySpacingMs;
        }
        // The search finds the song's first ledger entry no earlier than the window's start; if
        // that one lies past the window's end, so do the later ones, and a single comparison
        // settles it.
        const LedgerEntry from{song, ms - kSamePlayWindowMs};
        auto it = std::lower_bound(ledger.begin(), ledger.end(), from, LedgerOrder);
        bool known = it != ledger.end() && it->song == song && it->ms <= ms + kSamePlayWindowMs;
        if (!known && play.dayOnly) {
            // emplace fails when the same song, day and place were seen before in this import.
            known = !dayCounted.emplace(song, ms).second;
        } else if (!known) {
            auto last = lastCounted.find(song);
            // Measured from the last play counted, not the last one seen: of plays at 0, 20 and 40
            // seconds the second is dropped and the third counts.
            known = last != lastCounted.end() && ms - last->second <= kSamePlayWindowMs;
            if (!known) lastCounted[song] = ms;
        }
        if (known) {
            ++out.summary.skipped[static_cast<size_t>(SkipReason::AlreadyImported)];
            continue;
        }
        // The rules run after the duplicate test, and the ledger entry keeps the identity of the
        // names before renaming, so changed rules do not make an old play look new. An excluded
        // play gets no ledger entry.
        if (!NoRules(rules)) {
            RuledNames ruled = ApplyRules(rules, NowPlaying{play.artist, play.title, play.album});
            if (ruled.excluded) {
                ++out.summary.excluded;
                continue;
            }
            if (ruled.changed) {
                ++out.summary.renamed;
                play.artist = std::move(ruled.names.Artist);
                play.title = std::move(ruled.names.Title);
                play.album = std::move(ruled.names.Album);
            }
        }
        out.added.push_back(LedgerEntry{song, ms});
        counted.push_back(std::move(play));
    }
    plays.clear();
    plays.shrink_to_fit();

    out.table = table;
    out.summary.counted = static_cast<int64_t>(counted.size());
    // With nothing to count the copy is returned unchanged, even for a fresh import, so the old
    // rows are not thrown away for an empty history.
    if (counted.empty()) {
        out.summary.startAfter = table.StartDate;
        out.summary.songsNeeded = SongCount(table);
        return out;
    }
    // The plays are sorted by ms, not by day, so both ends are searched for.
    SerialDay first = counted.front().day;
    SerialDay last = first;
    for (const ImportedPlay& play : counted) {
        first = std::min(first, play.day);
        last = std::max(last, play.day);
    }
    out.summary.firstDay = first;
    out.summary.lastDay = last;
    SongTable& work = out.table;
    // Rows and index are emptied together, as an index left behind would speak of rows that are
    // gone.
    if (fresh) {
        work.rows.clear();
        work.index = SongIndex{};
        work.StartDate = first;
    } else {
        MoveStartBack(work, first);
    }
    out.summary.startAfter = work.StartDate;

    // The songs first: a history that needs too many is refused before any
    // count is worked out, with the number it needs.
    const size_t songsBefore = work.rows.size();
    // Row numbers rather than pointers, since push_back may move the rows.
    std::vector<int32_t> rowOf(counted.size());
    for (size_t i = 0; i < counted.size(); ++i) {
        const ImportedPlay& play = counted[i];
        int32_t row = FindSongRow(work, play.artist, play.title, play.album);
        if (row < 0) {
            SongRow added;
            added.Artist = play.artist;
            added.Title = play.title;
            added.Album = play.album;
            work.rows.push_back(std::move(added));
            row = static_cast<int32_t>(work.rows.size() - 1);
        }
        rowOf[i] = row;
    }
    out.summary.newSongs = static_cast<int32_t>(work.rows.size() - songsBefore);
    out.summary.songsNeeded = static_cast<int32_t>(work.rows.size());
    if (work.rows.size() > static_cast<size_t>(kMaxPackedCount)) {
        Refuse("it needs " + WithThousands(static_cast<int64_t>(work.rows.size())) + " songs (" +
               WithThousands(static_cast<int64_t>(songsBefore)) + " there and " +
               WithThousands(static_cast<int64_t>(work.rows.size() - songsBefore)) +
               " new) and the file holds 32,639");
    }

    // Then the counts, in time order, each on its local day.
    SerialDay day = 0;
    int32_t week = 0;
    int32_t month = 0;
    for (size_t i = 0; i < counted.size(); ++i) {
        const ImportedPlay& play = counted[i];
        // Slot numbers start at 1, so week 0 means none has been worked out yet. Plays of the same
        // day in a row share the result.
        if (play.day != day || week == 0) {
            day = play.day;
            week = CountWeeks(work.StartDate, day);
            month = MonthsBetween(work.StartDate, day);
        }
        SongRow& row = work.rows[static_cast<size_t>(rowOf[i])];
        if (row.TotalPlays >= kMaxPackedCount) {
            Refuse("\"" + NameToUtf8(row.Artist) + " - " + NameToUtf8(row.Title) +
                   "\" would pass 32,639 plays in all");
        }
        CountIn(row.WeekHistory.Own(), week, "week", row);
        CountIn(row.MonthHistory.Own(), month, "month", row);
        row.TotalPlays += 1;
    }
    // Moved out last, because the loop above still reads the plays.
    out.counted = std::move(counted);
    return out;
}

}  // namespace spintallies
