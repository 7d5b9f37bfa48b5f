/*
 * Writes a song table as CSV or JSON and rebuilds a table from that JSON. Both writers walk the
 * packed histories slot by slot and turn each slot number into the first day of its week or month;
 * the reader turns those days back into slot numbers, measured from the same start day. Slots
 * without plays are left out of the lists, so the JSON carries each history's length beside its
 * list. On reading, a SongReader checks each value of a song and stops at the first bad one with
 * an error that names the song.
 */
#include "import/counts_export.h"

#include <nlohmann/json.hpp>

#include "core/errors.h"
#include "core/name_storage.h"
#include "import/csv.h"
#include "import/json_support.h"
#include "import/history_import.h"
#include "import/reader_support.h"
#include "stats/packed_count.h"
#include "stats/periods.h"
#include "stats/statistics_file.h"

namespace spintallies {

namespace {

using nlohmann::json;
using ordered_json = nlohmann::ordered_json;

// A history holds two bytes for each week or month, so its slots are half its bytes.
int32_t Slots(std::string_view history) { return static_cast<int32_t>(history.size() / 2); }

// startOf is FirstDayOfWeek or FirstDayOfMonth and has to match the history passed with it. Slots
// count from 1, slot 1 being the period of startDate. The names are quoted once, as they are the
// same on every line of the song.
void CsvLines(std::string& out, const SongRow& row, std::string_view history, const char* period,
              SerialDay (*startOf)(SerialDay, int32_t), SerialDay startDate) {
    const std::string names = CsvField(NameToUtf8(row.Artist)) + "," + CsvField(NameToUtf8(row.Title)) +
                              "," + CsvField(NameToUtf8(row.Album)) + ",";
    for (int32_t i = 1; i <= Slots(history); ++i) {
        const int32_t count = PeriodCount(history, i);
        if (count == 0) continue;
        out += period;
        out += ',';
        out += FormatIsoDate(startOf(startDate, i));
        out += ',';
        out += names;
        out += std::to_string(count);
        out += "\r\n";
    }
}

// Pairs of first day and count for the slots that were played. A history of five slots with plays
// in the second alone gives one pair, and only the length written beside the list tells that there
// were five.
ordered_json PeriodList(std::string_view history, SerialDay (*startOf)(SerialDay, int32_t), SerialDay start) {
    ordered_json list = ordered_json::array();
    for (int32_t i = 1; i <= Slots(history); ++i) {
        const int32_t count = PeriodCount(history, i);
        if (count > 0) list.push_back(ordered_json::array({FormatIsoDate(startOf(start, i)), count}));
    }
    return list;
}

// Holds fileName by reference, so the string must outlive the reader. ParseCountsJson sets `where`
// before it reads each song, and Bad puts it into the message.
struct SongReader {
    const std::string& fileName;
    std::string where;

    [[noreturn]] void Bad(const std::string& problem) const { ThrowBadInput(fileName, where, problem); }

    std::string Name(const json& song, const char* key) const {
        auto it = song.find(key);
        // Bad does not return, so the iterator is valid on the next line; the other checks here
        // lean on this too.
        if (it == song.end() || !it->is_string()) Bad(std::string("it has no text \"") + key + "\"");
        return StoredName(it->get<std::string>());
    }

    int32_t Count(const json& value, int32_t lowest, int32_t highest, const char* what) const {
        if (!value.is_number_integer()) Bad(std::string(what) + " is no whole number");
        // The range is tested in 64 bits before narrowing: 4294967297 cut to 32 bits would be 1
        // and pass.
        const int64_t n = value.get<int64_t>();
        if (n < lowest || n > highest) Bad(std::string(what) + " is out of range");
        return static_cast<int32_t>(n);
    }

    // Starts from a history of zero bytes, as long as slotsKey says, and writes each listed count
    // over its two bytes. `weeks` chooses how a date becomes a slot number, and must agree with
    // the key.
    std::string History(const json& song, const char* key, const char* slotsKey, SerialDay start,
                        bool weeks) const {
        auto list = song.find(key);
        auto slots = song.find(slotsKey);
        if (list == song.end() || !list->is_array() || slots == song.end()) {
            Bad(std::string("it has no \"") + key + "\" list or no \"" + slotsKey + "\"");
        }
        const int32_t length = Count(*slots, 0, kMaxPeriodIndex, slotsKey);
        std::string history(static_cast<size_t>(length) * 2, '\0');
        const CivilDate s = CivilFromSerial(start);
        for (const json& entry : *list) {
            if (!entry.is_array() || entry.size() != 2 || !entry[0].is_string()) {
                Bad(std::string("an entry of \"") + key + "\" is not [\"YYYY-MM-DD\", plays]");
            }
            SerialDay day = 0;
            if (!ParseIsoDate(entry[0].get<std::string>(), day)) Bad("\"" + entry[0].get<std::string>() + "\" is no date");
            int32_t index;
            if (weeks) {
                // Any day of a week yields that week's number, so the number is turned back into a
                // date and compared: a Wednesday comes back as its Sunday and is refused.
                index = CountWeeks(start, day);
                if (FirstDayOfWeek(start, index) != day) Bad(entry[0].get<std::string>() + " does not begin a week");
            } else {
                const CivilDate d = CivilFromSerial(day);
                index = CountMonths(s.month, s.year, d.month, d.year);
                if (d.day != 1) Bad(entry[0].get<std::string>() + " does not begin a month");
            }
            // Keeps the write below inside the string. With a length of 0 every entry is refused.
            if (index < 1 || index > length) Bad(entry[0].get<std::string>() + " lies outside the history");
            // The lowest count is 1, because PeriodList leaves out empty slots.
            const int32_t count = Count(entry[1], 1, kMaxPackedCount, "a count");
            // Slot 1 sits at byte 0, slot 3 at byte 4.
            history.replace(static_cast<size_t>(index - 1) * 2, 2, PackCount(count));
        }
        return history;
    }
};

}  // namespace

std::string FormatCountsCsv(const SongTable& table) {
    std::string out = "period,start,artist,title,album,plays\r\n";
    for (const SongRow& row : table.rows) {
        CsvLines(out, row, row.WeekHistory, "week", FirstDayOfWeek, table.StartDate);
        CsvLines(out, row, row.MonthHistory, "month", FirstDayOfMonth, table.StartDate);
    }
    return out;
}

// The frame is put together by hand so that each song stands on its own line, and each song is
// dumped by the library, which does the escaping. ordered_json keeps the keys in the order they
// are assigned here; plain json would sort them.
std::string FormatCountsJson(const SongTable& table) {
    std::string out = "{\"spintallies\": {\"export\": 1, \"start\": \"" + FormatIsoDate(table.StartDate) +
                      "\"},\n \"songs\": [";
    bool first = true;
    for (const SongRow& row : table.rows) {
        ordered_json song;
        // dump throws on text that is not UTF-8, so the stored form has to be converted first.
        song["artist"] = NameToUtf8(row.Artist);
        song["title"] = NameToUtf8(row.Title);
        song["album"] = NameToUtf8(row.Album);
        song["plays"] = row.TotalPlays;
        song["weeks"] = PeriodList(row.WeekHistory, FirstDayOfWeek, table.StartDate);
        song["weekSlots"] = Slots(row.WeekHistory);
        song["months"] = PeriodList(row.MonthHistory, FirstDayOfMonth, table.StartDate);
        song["monthSlots"] = Slots(row.MonthHistory);
        out += first ? "\n  " : ",\n  ";
        out += song.dump();
        first = false;
    }
    out += "\n]}\n";
    return out;
}

SongTable ParseCountsJson(std::string_view text, const std::string& fileName) {
    text = WithoutBom(text);
    json doc;
    try {
        doc = json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {
        ThrowBadJson(e, text, fileName, "");
    }
    SongReader reader{fileName, ""};
    if (!doc.is_object() || !doc.contains("spintallies") || !doc["spintallies"].is_object()) {
        reader.Bad("it is not a SpinTallies export");
    }
    const json& head = doc["spintallies"];
    // head is const, and operator[] on a const object requires the key to exist; contains
    // therefore comes first here and in the tests below.
    if (!head.contains("export") || head["export"] != 1) reader.Bad("it is an export of another version");
    SongTable table;
    if (!head.contains("start") || !head["start"].is_string() ||
        !ParseIsoDate(head["start"].get<std::string>(), table.StartDate)) {
        reader.Bad("its start day is no date of the form YYYY-MM-DD");
    }
    if (!doc.contains("songs") || !doc["songs"].is_array()) reader.Bad("it has no list of songs");
    // Tested before any song is read, so an oversized list costs no row building.
    if (doc["songs"].size() > static_cast<size_t>(kMaxPackedCount)) reader.Bad("it holds more than 32,639 songs");
    uint32_t n = 0;
    for (const json& song : doc["songs"]) {
        // Songs are numbered from 1 in messages, and the number is set before the first check so
        // that every error of this song carries it.
        reader.where = "song " + std::to_string(++n);
        if (!song.is_object()) reader.Bad("it is not a JSON object");
        SongRow row;
        row.Artist = reader.Name(song, "artist");
        row.Title = reader.Name(song, "title");
        row.Album = reader.Name(song, "album");
        if (!song.contains("plays")) reader.Bad("it has no \"plays\"");
        row.TotalPlays = reader.Count(song["plays"], 0, kMaxPackedCount, "\"plays\"");
        row.WeekHistory = reader.History(song, "weeks", "weekSlots", table.StartDate, true);
        row.MonthHistory = reader.History(song, "months", "monthSlots", table.StartDate, false);
        table.rows.push_back(std::move(row));
    }
    return table;
}

}  // namespace spintallies
