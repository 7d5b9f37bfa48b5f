// Small pieces the export readers share: the byte-order mark, UTF-8 checks,
// line by line reading, times, and the error that stops an import.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/text.h"  // IsUtf8, which every reader checks its text with
#include "import/play.h"

namespace spintallies {

// The text without a leading UTF-8 byte-order mark.
std::string_view WithoutBom(std::string_view text);

// Where in a file a problem is: "line 12", "record 3", "listens/2021/3.jsonl line 5".
std::string LineAt(uint32_t line);
std::string RecordAt(uint32_t record);

// A piece of a file in quotes for a message: at most `most` bytes of it.
std::string Quoted(std::string_view text, size_t most = 40);

// Stops the import: SpinTalliesError (Format) naming the file, where in it, and
// the reason.
[[noreturn]] void ThrowBadInput(const std::string& fileName, const std::string& where,
                                const std::string& problem);

// Adds a play to `out`, telling out.watch of every kPlaysBetweenWatches-th;
// throws ReadStopped when the watch says stop.
void AddPlay(ReadResult& out, ImportedPlay&& play);

// Reads a text line by line; a line ends at LF, and a CR before it is dropped.
struct LineCursor {
    std::string_view text;
    size_t pos = 0;
    uint32_t number = 0;  // of the line last returned

    bool Next(std::string_view& line);
};

// The fields of a line separated by tabs, in order, into `fields` (cleared
// first): one more than the tabs, so an empty line gives one empty field.
void SplitTabs(std::string_view line, std::vector<std::string_view>& fields);

// Unix seconds, optionally with a fraction ("1614556800", "1614556800.123"),
// to milliseconds (the fraction cut to whole milliseconds). False when the text
// is not such a number or lies outside the years 1900 to 9999.
bool ParseUnixSeconds(std::string_view text, int64_t& ms);

// A number of seconds (a JSON number) to milliseconds, with the same range.
bool UnixSecondsToMs(double seconds, int64_t& ms);

// Milliseconds since 1970 of a UTC civil time.
int64_t UnixMsOf(int year, int month, int day, int hour, int minute, int second);

// "YYYY-MM-DDTHH:MM:SSZ" (a fraction of a second and an offset "+HH:MM" are
// taken too) to milliseconds since 1970 UTC. False for anything else.
bool ParseIsoInstant(std::string_view text, int64_t& ms);

// "YYYY-MM-DD HH:MM" (UTC) to milliseconds since 1970.
bool ParseDateMinute(std::string_view text, int64_t& ms);

// "DD Mon YYYY HH:MM" (Last.fm, UTC; "Mon" an English month abbreviation) to
// milliseconds since 1970.
bool ParseLastfmDate(std::string_view text, int64_t& ms);

// Earliest and latest play time taken (1 January 1900 to the end of 9999).
inline constexpr int64_t kFirstPlayMs = -2208988800000LL;
inline constexpr int64_t kLastPlayMs = 253402300799000LL;

}  // namespace spintallies
