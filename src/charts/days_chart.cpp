/*
 * Resolves journal plays to song rows, counts them into a chart, and words a range of days. RowOf
 * may append a row to the table it refers to, and MakeDaysChart sizes its counts from the table,
 * so the table passed there has to be the one the rows were looked up in, after the last lookup.
 */
#include "charts/days_chart.h"

#include <utility>

#include "charts/build_chart.h"
#include "core/name_storage.h"
#include "core/text.h"
#include "stats/record_play.h"
#include "stats/song_index.h"

namespace spintallies {

int32_t SongRowFinder::RowOf(const JournalPlayView& play) {
    names.clear();
    // The NUL keeps the three names apart: without it "ab" with "c" and "a" with "bc" would share
    // one key.
    names.append(play.artist).append(1, '\0').append(play.title).append(1, '\0').append(play.album);
    bool added = false;
    const int32_t k = met.FindOrAdd(names, added);
    if (!added) return metRows[static_cast<size_t>(k)];
    const std::string artist = RecordableText(NameFromUtf8(play.artist));
    const std::string title = RecordableText(NameFromUtf8(play.title));
    const std::string album = RecordableText(NameFromUtf8(play.album));
    int32_t row = FindSongRow(table, artist, title, album);
    if (row < 0) {
        row = SongCount(table);
        SongRow song;
        song.Artist = artist;
        song.Title = title;
        song.Album = album;
        table.rows.push_back(std::move(song));
    }
    // Runs only for a name new to the index, so that metRows[k] stays in step with the number k.
    // Two spellings of one song take two entries that hold the same row.
    metRows.push_back(row);
    return row;
}

Chart MakeDaysChart(const SongTable& table, const std::vector<size_t>& rowOfEachPlay, ChartKind kind,
                    int32_t entries) {
    std::vector<int64_t> counts(table.rows.size(), 0);
    for (size_t row : rowOfEachPlay) counts[row] += 1;
    return MakeChart(table, kind, counts, entries);
}

std::string DaysCaption(SerialDay from, SerialDay to) {
    const CivilDate first = CivilFromSerial(from);
    const CivilDate last = CivilFromSerial(to);
    const std::string lastText = ToDecimal(last.day) + " " + ShortMonthName(last.month) + " " + ToDecimal(last.year);
    if (from == to) return lastText;
    const std::string dash = "\xE2\x80\x93";  // "–"
    if (first.year != last.year) {
        return ToDecimal(first.day) + " " + ShortMonthName(first.month) + " " + ToDecimal(first.year) + " " + dash +
               " " + lastText;
    }
    if (first.month != last.month) {
        return ToDecimal(first.day) + " " + ShortMonthName(first.month) + " " + dash + " " + lastText;
    }
    return ToDecimal(first.day) + dash + lastText;
}

}  // namespace spintallies
