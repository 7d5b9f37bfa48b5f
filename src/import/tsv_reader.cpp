// Our own plays file: YYYY-MM-DD<TAB>artist<TAB>title[<TAB>album] per line,
// blank lines skipped; the lines may come in any order. Only the day is known; the k-th play of a day is put k
// times 31 seconds after the start of the day, so that two plays of one song
// on one day stay two plays and the same file read again gives the same plays.
#include <unordered_map>
#include <vector>

#include "core/clock.h"
#include "import/export_readers.h"
#include "import/reader_support.h"

namespace spintallies {

namespace {

constexpr int64_t kPlaySpacingMs = 31000;

bool IsBlank(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

}  // namespace

void ReadSpinTalliesTsv(std::string_view text, const std::string& fileName, uint32_t file,
                        ReadResult& out) {
    LineCursor lines{WithoutBom(text)};
    std::string_view line;
    std::vector<std::string_view> fields;
    // Plays of one day may be spread over the file; count them per day.
    std::unordered_map<SerialDay, int64_t> perDay;
    while (lines.Next(line)) {
        if (IsBlank(line)) continue;
        const std::string where = LineAt(lines.number);
        if (!IsUtf8(line)) ThrowBadInput(fileName, where, "the line is not UTF-8 text");
        fields.clear();
        size_t start = 0;
        while (true) {
            const size_t tab = line.find('\t', start);
            fields.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos
                                                                               : tab - start));
            if (tab == std::string_view::npos) break;
            start = tab + 1;
        }
        if (fields.size() < 3 || fields.size() > 4) {
            ThrowBadInput(fileName, where,
                          "expected YYYY-MM-DD, artist, title and album separated by tabs, found " +
                              std::to_string(fields.size()) + " field" + (fields.size() == 1 ? "" : "s"));
        }
        ImportedPlay play;
        if (!ParseIsoDate(fields[0], play.day)) {
            ThrowBadInput(fileName, where,
                          "\"" + std::string(fields[0]) + "\" is no date of the form YYYY-MM-DD");
        }
        play.base = PlayTimeBase::LocalDay;
        play.ms = perDay[play.day]++ * kPlaySpacingMs;
        play.artist = fields[1];
        play.title = fields[2];
        if (fields.size() == 4) play.album = fields[3];
        play.file = file;
        play.record = lines.number;
        out.plays.push_back(std::move(play));
    }
}

}  // namespace spintallies
