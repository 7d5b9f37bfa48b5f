// Our own plays file: YYYY-MM-DD<TAB>artist<TAB>title[<TAB>album] per line,
// blank lines skipped; the lines may come in any order. Only the day of each
// play is known.
#include <vector>

#include "core/clock.h"
#include "import/export_readers.h"
#include "import/reader_support.h"

namespace spintallies {

namespace {

// Reads tab-separated lines into plays that carry a day but no time of day. Blank lines are passed
// over, and the first malformed line throws with its number, which ends the import. The format in
// the result is not set here, because a fresh ReadResult already names this one.
bool IsBlank(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

}  // namespace

void ReadSpinTalliesTsv(std::string_view text, const std::string& fileName, uint32_t file,
                        ReadResult& out) {
    LineCursor lines{WithoutBom(text)};
    std::string_view line;
    std::vector<std::string_view> fields;
    while (lines.Next(line)) {
        // This comes before the field count, so a line of nothing but tabs is skipped instead of
        // failing on its empty date.
        if (IsBlank(line)) continue;
        const std::string where = LineAt(lines.number);
        if (!IsUtf8(line)) ThrowBadInput(fileName, where, "the line is not UTF-8 text");
        SplitTabs(line, fields);
        if (fields.size() < 3 || fields.size() > 4) {
            ThrowBadInput(fileName, where,
                          "expected YYYY-MM-DD, artist, title and album separated by tabs, found " +
                              std::to_string(fields.size()) + " field" + (fields.size() == 1 ? "" : "s"));
        }
        ImportedPlay play;
        if (!ParseIsoDate(fields[0], play.day)) {
            ThrowBadInput(fileName, where,
                          Quoted(fields[0], fields[0].size()) + " " + IsoDateProblem(fields[0]));
        }
        // ms stays 0 and means nothing under this base; ResolvePlayTimes later derives it from
        // day.
        play.base = PlayTimeBase::LocalDay;
        play.artist = fields[1];
        play.title = fields[2];
        // With three fields the album stays empty.
        if (fields.size() == 4) play.album = fields[3];
        play.file = file;
        play.record = lines.number;
        AddPlay(out, std::move(play));
    }
}

}  // namespace spintallies
