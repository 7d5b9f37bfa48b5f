/*
 * Counts a play in three steps: work out the finished row beside the table, put it in, save the
 * file. A refusal in the first step leaves the rows alone, and a failed save is undone by putting
 * the earlier row back. The period indices must be current before the first step, since they
 * choose the history slots.
 */
#include "stats/record_play.h"

#include <utility>

#include "core/errors.h"
#include "core/name_storage.h"
#include "stats/journal_write.h"
#include "stats/packed_count.h"
#include "stats/periods.h"
#include "stats/song_index.h"
#include "stats/statistics_file.h"

namespace spintallies {

namespace {

[[noreturn]] void ThrowFull(const std::string& why) {
    throw SpinTalliesError(ErrorKind::Full, kStatisticsFileName,
                           "the statistics are full: " + why + "; this play was not counted");
}

// The history with one more play in slot `index`, refused as Full when the
// slot or the index is past what the file can hold.
std::string CountedHistory(std::string_view history, int32_t index, const char* period) {
    // Past this limit AddPlayToPeriod would throw Overflow; testing here makes it Full, with the
    // file named and the play reported as not counted.
    if (index > kMaxPeriodIndex) {
        ThrowFull(std::string("the file holds no ") + period + " after " + period + " 16,383");
    }
    if (PeriodCount(history, index) >= kMaxPackedCount) {
        ThrowFull(std::string("a song has reached 32,639 plays in one ") + period);
    }
    return AddPlayToPeriod(std::string(history), index);
}

// One play worked out without touching the table: the row it goes to and that
// row as it will be.
struct CountedPlay {
    // For a new song this is the index its row will get at the end of the table.
    size_t row = 0;
    bool isNew = false;
    SongRow counted;
};

CountedPlay CountPlay(const SongTable& table, const Periods& periods, const NowPlaying& song) {
    // The lookup uses the texts as a row stores them, so what is searched for and what is saved
    // are the same bytes.
    const std::string artist = RecordableText(song.Artist);
    const std::string title = RecordableText(song.Title);
    const std::string album = RecordableText(song.Album);
    CountedPlay play;
    const int32_t found = FindSongRow(table, artist, title, album);
    if (found >= 0) {
        const size_t r = static_cast<size_t>(found);
        const SongRow& row = table.rows[r];
        if (row.TotalPlays >= kMaxPackedCount) ThrowFull("a song has reached 32,639 plays");
        play.row = r;
        // The whole row is copied, so the names keep the spelling of the first play even when this
        // one differs in case.
        play.counted = row;
        play.counted.WeekHistory = CountedHistory(row.WeekHistory, periods.WeekIndex, "week");
        play.counted.MonthHistory = CountedHistory(row.MonthHistory, periods.MonthIndex, "month");
        play.counted.TotalPlays += 1;
        return play;
    }
    // This limit concerns new songs alone; a full table still counts plays of the songs it has.
    if (SongCount(table) >= kMaxPackedCount) ThrowFull("it holds 32,639 songs");
    play.row = table.rows.size();
    play.isNew = true;
    play.counted.Artist = artist;
    play.counted.Title = title;
    play.counted.Album = album;
    // In week 3 an empty history becomes six bytes: two empty slots, then 1 and 254.
    play.counted.WeekHistory = CountedHistory("", periods.WeekIndex, "week");
    play.counted.MonthHistory = CountedHistory("", periods.MonthIndex, "month");
    play.counted.TotalPlays = 1;
    return play;
}

// Puts the counted row in the table; `play.counted` then holds the row as it
// was (for a row that existed), so TakeBack can restore it.
void PutIn(SongTable& table, CountedPlay& play) {
    if (play.isNew) {
        table.rows.push_back(play.counted);
    } else {
        std::swap(table.rows[play.row], play.counted);
    }
}

void TakeBack(SongTable& table, CountedPlay& play) {
    if (play.isNew) {
        // This takes off the right row only while nothing has been appended since PutIn.
        table.rows.pop_back();
    } else {
        // A second swap undoes the one in PutIn.
        std::swap(table.rows[play.row], play.counted);
    }
}

}  // namespace

std::string RecordableText(std::string text) {
    for (char& c : text) {
        // Where char is signed, byte 255 is -1 and would not equal the separator without the cast.
        if (static_cast<unsigned char>(c) == kSeparatorByte) c = static_cast<char>(kSeparatorStandIn);
    }
    return text;
}

void AddPlayToTable(SongTable& table, Periods& periods, const NowPlaying& song, SerialDay today) {
    UpdatePeriods(table, periods, today);
    CountedPlay play = CountPlay(table, periods, song);
    PutIn(table, play);
}

void RecordPlay(SongTable& table, Periods& periods, const NowPlaying& song, SerialDay today,
                const std::string& path, FileSystem& files, const PlayFacts& facts, std::string_view program) {
    UpdatePeriods(table, periods, today);
    CountedPlay play = CountPlay(table, periods, song);
    // The play goes in before the save because the file's bytes and the total are both made from
    // the table.
    PutIn(table, play);
    try {
        StatisticsWrite write;
        write.bytes = FormatStatistics(table);
        write.plays = TotalPlaysOf(table);
        write.day = today;
        write.lines.push_back(JournalPlayOf(song, today, NewPlayId(), facts));
        write.by = JournalWriter(program);
        WriteStatistics(write, path, files);
    } catch (...) {
        // Any exception ends here, not just those of writing, and is passed on unchanged. The
        // period update stays, as it depends on the day and not on the play.
        TakeBack(table, play);
        throw;
    }
}

}  // namespace spintallies
