#include "charts/days_chart.h"

#include <utility>

#include "charts/build_chart.h"
#include "core/name_storage.h"
#include "core/text.h"
#include "stats/record_play.h"
#include "stats/song_index.h"

namespace spintallies {

std::vector<int64_t> PlaysByRow(SongTable& table, const std::vector<JournalPlay>& plays) {
    std::vector<int64_t> counts(table.rows.size(), 0);
    // The plays of one song mostly come one after another in the names they
    // were counted by: the last song's row is kept at hand.
    const JournalPlay* previous = nullptr;
    int32_t row = -1;
    for (const JournalPlay& play : plays) {
        if (previous == nullptr || play.artist != previous->artist || play.title != previous->title ||
            play.album != previous->album) {
            const std::string artist = RecordableText(NameFromUtf8(play.artist));
            const std::string title = RecordableText(NameFromUtf8(play.title));
            const std::string album = RecordableText(NameFromUtf8(play.album));
            row = FindSongRow(table, artist, title, album);
            if (row < 0) {
                row = SongCount(table);
                SongRow added;
                added.Artist = artist;
                added.Title = title;
                added.Album = album;
                table.rows.push_back(std::move(added));
                counts.push_back(0);
            }
            previous = &play;
        }
        counts[static_cast<size_t>(row)] += 1;
    }
    return counts;
}

Chart MakeDaysChart(SongTable& table, const std::vector<JournalPlay>& plays, ChartKind kind, int32_t entries) {
    const std::vector<int64_t> counts = PlaysByRow(table, plays);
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
