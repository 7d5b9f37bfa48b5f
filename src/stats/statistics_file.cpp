/*
 * Turns a song table into the single byte string of the statistics file and back, as a flat run of
 * fields that each end in the byte 255. Writing builds the whole string in memory before it is
 * handed on to be stored. Reading walks the fields in the same order with one cursor, so the two
 * sides must change together. Names are copied into the rows, while the histories stay views of
 * the file's buffer, which the rows share. Counts, histories and the start day are checked on the
 * way in, and a failed load leaves the caller's table as it was.
 */
#include "stats/statistics_file.h"

#include <algorithm>
#include <cstdint>

#include "core/errors.h"
#include "core/text.h"
#include "stats/journal_write.h"
#include "stats/packed_count.h"
#include "stats/pending_import.h"
#include "stats/periods.h"

namespace spintallies {

namespace {

constexpr char kSeparator = static_cast<char>(255);
constexpr std::string_view kTrailer = "rookie\r\n";

// `row` only shapes the message: 0 means the count belongs to the whole file. The limit holds for
// the number of songs too, so a table of 32,640 rows is refused.
std::string FormatCount(int32_t n, const char* what, int32_t row = 0) {
    if (n < 0 || n > kMaxPackedCount) {
        throw SpinTalliesError(ErrorKind::Overflow, kStatisticsFileName,
                               std::string(what) + (row > 0 ? " of song " + std::to_string(row) : "") +
                                   " (" + std::to_string(n) +
                                   ") cannot be stored; the file holds 0 to 32,639");
    }
    return PackCount(n);
}

// A separator inside a field would end it early and shift every field after it on reading, so the
// save is refused instead.
void AppendField(std::string& out, std::string_view field, int32_t row, const char* name) {
    if (field.find(kSeparator) != std::string::npos) {
        throw SpinTalliesError(ErrorKind::Format, kStatisticsFileName,
                               "song " + std::to_string(row) + " has the byte 255 in its " + name +
                                   ", which the file cannot hold");
    }
    out += field;
    out += kSeparator;
}

// Reads one field up to the next separator and moves past it.
struct FieldReader {
    std::string_view bytes;
    size_t pos = 0;

    // Two separators side by side give an empty field, which is a success. False means that no
    // separator is left, and `pos` then stays put. The field is a view, good only as long as the
    // bytes are.
    bool Next(std::string_view& field) {
        if (pos > bytes.size()) return false;
        size_t end = bytes.find(kSeparator, pos);
        if (end == std::string_view::npos) return false;
        field = bytes.substr(pos, end - pos);
        pos = end + 1;
        return true;
    }
};

// A stored count, or -1 when it is past what the file can hold.
int32_t StoredCount(std::string_view field) {
    const int32_t n = DecodeCount(field);
    return n > kMaxPackedCount ? -1 : n;
}

[[noreturn]] void ThrowCountPastLimit(const std::string& fileName, const std::string& what) {
    throw SpinTalliesError(ErrorKind::Overflow, fileName,
                           "the file is damaged: " + what + " holds a count past 32,639");
}

int32_t ReadCount(std::string_view field, const std::string& fileName, const char* what,
                  int32_t row = 0) {
    const int32_t n = StoredCount(field);
    if (n < 0) {
        ThrowCountPastLimit(fileName, row > 0 ? std::string(what) + " of song " + std::to_string(row)
                                              : std::string(what));
    }
    return n;
}

void CheckHistory(std::string_view history, const std::string& fileName, int32_t row,
                  const char* name) {
    // A slot is past 32,639 when its high byte is 128 to 253 (254 stands for
    // 0), or 127 with a low byte past 254 - 127 (32,639 is FE 7F). A field
    // never holds the byte 255, so only the high bytes need a look: one plain
    // test per slot, and no early exit, which keeps the loop fast.
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(history.data());
    unsigned char past = 0;
    for (size_t i = 1; i < history.size(); i += 2) {
        // The subtraction wraps within a byte, so one comparison tests both ends: 128 gives 0 and
        // 253 gives 125, both caught, while 127 gives 255 and 254 gives 126, both let through.
        past |= static_cast<unsigned char>(bytes[i] - 128) < 126;
    }
    if (past != 0) {
        ThrowCountPastLimit(fileName, "the " + std::string(name) + " of song " + std::to_string(row));
    }
}

SerialDay ParseStartDay(std::string_view field, const std::string& fileName) {
    std::string text = TrimSpaces(field);
    size_t i = 0;
    bool negative = false;
    if (!text.empty() && text[0] == '-') {
        negative = true;
        i = 1;
    }
    // Catches an empty field as well as a lone minus sign.
    if (i >= text.size()) {
        throw SpinTalliesError(ErrorKind::Conversion, fileName, "the start day is no number");
    }
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c < '0' || c > '9') {
            // Cut to 40 bytes because a damaged file may have its first separator very far in.
            throw SpinTalliesError(ErrorKind::Conversion, fileName,
                                   "the start day \"" + Cp1252ToUtf8(text.substr(0, 40)) +
                                       "\" is no number");
        }
        value = value * 10 + (c - '0');
        // Stops before the sum can overflow: `value` is at most 100,000,000 when the next digit
        // comes. Characters after the stop are not looked at, and the range check decides.
        if (value > 100000000) break;
    }
    if (negative) value = -value;
    if (value < kFirstStartDay || value > kLastStartDay) {
        throw SpinTalliesError(ErrorKind::Conversion, fileName,
                               "the start day " + text.substr(0, 40) + " is no date");
    }
    return static_cast<SerialDay>(value);
}

}  // namespace

std::string FormatStatistics(const SongTable& table) {
    std::string out;
    // 32 bytes cover the head and the trailer; the 8 for each row are its six separators and the
    // two bytes of its total plays.
    size_t size = 32;
    for (const SongRow& row : table.rows) {
        size += row.Artist.size() + row.Title.size() + row.Album.size() + row.WeekHistory.size() +
                row.MonthHistory.size() + 8;
    }
    out.reserve(size);
    // Comes after the reserve, since the advice is for this very buffer and growing into another
    // would lose it.
    AdviseHugePages(out.data(), out.capacity());
    // A day of 0 or more gets a space where a negative one has its minus sign, as in " 45000" and
    // "-5". ParseStartDay trims it.
    out += table.StartDate < 0 ? "" : " ";
    out += std::to_string(table.StartDate);
    out += kSeparator;
    // This second separator is the byte ParseStatistics skips after the start day.
    out += kSeparator;
    out += FormatCount(SongCount(table), "the number of songs");
    out += kSeparator;
    int32_t r = 0;
    for (const SongRow& row : table.rows) {
        ++r;
        AppendField(out, row.Artist, r, "artist");
        AppendField(out, row.Title, r, "title");
        AppendField(out, row.Album, r, "album");
        AppendField(out, row.WeekHistory, r, "week history");
        AppendField(out, row.MonthHistory, r, "month history");
        out += FormatCount(row.TotalPlays, "the total plays", r);
        out += kSeparator;
    }
    out += kTrailer;
    return out;
}

// The rows' histories borrow from `file.buffer`, and each is handed that buffer along with its
// view.
SongTable ParseStatistics(const FileBytes& file, const std::string& fileName) {
    const std::string_view bytes = file.View();
    SongTable table;
    FieldReader reader{bytes};
    std::string_view field;
    const std::string truncated = "the file is damaged: it ends ";
    if (!reader.Next(field)) {
        throw SpinTalliesError(ErrorKind::Format, fileName,
                               truncated + "before the end of its start day");
    }
    table.StartDate = ParseStartDay(field, fileName);
    // The byte after the first separator is skipped, whatever it is.
    reader.pos += 1;
    if (!reader.Next(field)) {
        throw SpinTalliesError(ErrorKind::Format, fileName,
                               truncated + "before the end of its song count");
    }
    const int32_t count = ReadCount(field, fileName, "the song count");
    // Each record takes at least six separators and two bytes of total plays.
    const size_t rest = bytes.size() - std::min(bytes.size(), reader.pos);
    // A damaged count must not reserve memory for songs the file has no room for: with 80 bytes
    // left, at most 11 rows are reserved, whatever the count says. The inner minimum keeps the
    // subtraction from wrapping when the skipped byte put `pos` past the end.
    table.rows.reserve(std::min(static_cast<size_t>(count), rest / 8 + 1));
    static const char* const kNames[5] = {"artist", "title", "album", "week history",
                                          "month history"};
    for (int32_t r = 1; r <= count; ++r) {
        SongRow row;
        std::string* names[3] = {&row.Artist, &row.Title, &row.Album};
        std::string_view histories[2];
        for (int f = 0; f < 6; ++f) {
            if (!reader.Next(field)) {
                std::string where = f < 5 ? std::string("the ") + kNames[f] : "the total plays";
                throw SpinTalliesError(
                    ErrorKind::Format, fileName,
                    truncated + "inside " + where + " of song " + std::to_string(r) + " of " +
                        std::to_string(count) + " (the file is cut short)");
            }
            if (f < 3) {
                names[f]->assign(field);
            } else if (f < 5) {
                histories[f - 3] = field;
            } else {
                row.TotalPlays = ReadCount(field, fileName, "the total plays", r);
            }
        }
        // Checked once all six fields are there, so a record cut short is reported as such first.
        CheckHistory(histories[0], fileName, r, "week history");
        CheckHistory(histories[1], fileName, r, "month history");
        // The histories stay in the file's buffer (most of its bytes).
        row.WeekHistory = PackedSlots::Borrowed(histories[0], file.buffer);
        row.MonthHistory = PackedSlots::Borrowed(histories[1], file.buffer);
        table.rows.push_back(std::move(row));
    }
    return table;
}

SongTable ParseStatistics(std::string_view bytes, const std::string& fileName) {
    return ParseStatistics(FileBytesOf(bytes), fileName);
}

// The assignment happens only after parsing succeeds. It replaces the song index too, so no row
// numbers of the old table survive.
void LoadStatistics(SongTable& table, const std::string& path, FileSystem& files) {
    table = ParseStatistics(files.ReadBytes(path), FileNameOf(path));
}

void SaveStatistics(const SongTable& table, const std::string& path, FileSystem& files) {
    StatisticsWrite write;
    // Formatting comes first: a count or name that cannot be stored throws before WriteStatistics
    // is called.
    write.bytes = FormatStatistics(table);
    write.plays = TotalPlaysOf(table);
    write.day = SystemClock().Today();
    write.by = JournalWriter("SpinTallies");
    WriteStatistics(write, path, files);
}

void LoadOrStartStatistics(SongTable& table, Periods& periods, const std::string& path,
                           SerialDay today, FileSystem& files) {
    // Both results are built in locals and handed over at the end, so a throw from loading or
    // UpdatePeriods changes neither `table` nor `periods`.
    SongTable loaded;
    Periods now;
    if (files.Exists(path)) {
        LoadStatistics(loaded, path, files);
        UpdatePeriods(loaded, now, today);
    } else {
        // A fresh start exists only in memory; nothing is written here. Its first day lies in week
        // 1 and month 1.
        loaded.StartDate = today;
        now = Periods{1, 1, 1, 1};
    }
    table = std::move(loaded);
    periods = now;
}

}  // namespace spintallies
