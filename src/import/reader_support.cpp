/*
 * Checks and converts the pieces of text that export readers meet, and gathers their plays and
 * errors. The time parsers test the shape of the text, then the calendar values where it has them,
 * and finally the range of the result; a false return means that ms must not be used. UnixMsOf
 * does the arithmetic for the civil formats and checks nothing itself, so its callers validate
 * first. Lines and fields are handed out as views, so the text behind them must outlive them. Bad
 * input and a stop from the watch both leave by exception.
 */
#include "import/reader_support.h"

#include <cmath>

#include "core/clock.h"
#include "core/errors.h"
#include "import/export_readers.h"

namespace spintallies {

namespace {

// Reads exactly `count` digits and refuses signs and spaces. A run past the end of the text
// returns false before anything is read, so callers may ask without measuring first. On failure
// value may hold a partial number.
bool Digits(std::string_view text, size_t from, size_t count, int& value) {
    if (from + count > text.size()) return false;
    value = 0;
    for (size_t i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

bool ValidCivil(int year, int month, int day, int hour, int minute, int second) {
    // The month has to be known to lie in 1 to 12 before DaysInMonth is asked below.
    if (year < 1900 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
    // Second 60 is let through for leap seconds; UnixMsOf carries it into the next minute, so
    // 23:59:60 becomes 00:00:00 of the next day.
    return day <= DaysInMonth(year, month) && hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 &&
           second <= 60;
}

bool InRange(int64_t ms) { return ms >= kFirstPlayMs && ms <= kLastPlayMs; }

}  // namespace

const char* SkipReasonText(SkipReason reason) {
    switch (reason) {
        case SkipReason::AlreadyImported: return "already imported";
        case SkipReason::TooShort: return "under 30 s";
        case SkipReason::Podcast: return "podcast";
        case SkipReason::SkippedLine: return "skipped (S line)";
        case SkipReason::NoArtistOrTitle: return "no artist or title";
        case SkipReason::AfterToday: return "dated after today";
    }
    // Reached only by a value outside the enum; without a default case, compilers can warn when a
    // new reason has no text.
    return "";
}

const char* ExportFormatName(ExportFormat format) {
    switch (format) {
        case ExportFormat::SpinTalliesTsv: return "SpinTallies plays (TSV)";
        case ExportFormat::SpinTalliesJson: return "SpinTallies export (JSON)";
        case ExportFormat::LastfmCsv: return "Last.fm CSV";
        case ExportFormat::LastfmCsvNoHeader: return "Last.fm CSV (no header)";
        case ExportFormat::ListenBrainzZip: return "ListenBrainz export (zip)";
        case ExportFormat::ListenBrainzJson: return "ListenBrainz listens (JSON)";
        case ExportFormat::ListenBrainzLines: return "ListenBrainz listens (JSON lines)";
        case ExportFormat::SpotifyExtended: return "Spotify extended streaming history";
        case ExportFormat::SpotifyAccountData: return "Spotify streaming history";
        case ExportFormat::RockboxLog: return "Rockbox .scrobbler.log";
        case ExportFormat::Maloja: return "Maloja export";
    }
    return "";
}

std::string_view WithoutBom(std::string_view text) {
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    return text;
}

std::string LineAt(uint32_t line) { return "line " + std::to_string(line); }
std::string RecordAt(uint32_t record) { return "record " + std::to_string(record); }

std::string Quoted(std::string_view text, size_t most) {
    std::string out = "\"";
    // substr cuts at the end of the text, so a text shorter than `most` goes in whole.
    out += text.substr(0, most);
    out += '"';
    return out;
}

void ThrowBadInput(const std::string& fileName, const std::string& where, const std::string& problem) {
    // An empty `where` also drops the colon. With "record 3" the message reads "record 3: time is
    // no time in Unix seconds; nothing was imported".
    throw SpinTalliesError(ErrorKind::Format, fileName,
                           (where.empty() ? "" : where + ": ") + problem + "; nothing was imported");
}

void AddPlay(ReadResult& out, ImportedPlay&& play) {
    out.plays.push_back(std::move(play));
    // The play is stored before the watch is asked, so the number it gets includes this play.
    // Skipped rows never come here and do not move the count toward the next call.
    if (out.watch && out.plays.size() % kPlaysBetweenWatches == 0 && !out.watch(out.plays.size())) {
        throw ReadStopped{};
    }
}

bool LineCursor::Next(std::string_view& line) {
    // A final LF does not yield an extra empty line: "a\nb\n" gives "a" and "b", then pos equals
    // the size. An empty line in the middle is still returned and numbered.
    if (pos >= text.size()) return false;
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // This steps past the LF, or one beyond the end when the last line has none; the test at the
    // top accepts both.
    pos = end + 1;
    ++number;
    return true;
}

void SplitTabs(std::string_view line, std::vector<std::string_view>& fields) {
    fields.clear();
    size_t start = 0;
    while (true) {
        const size_t tab = line.find('\t', start);
        // Neighbouring tabs keep their empty field, so "a\t\tb" gives "a", "" and "b" and later
        // columns hold their positions.
        fields.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos) return;
        start = tab + 1;
    }
}

int64_t UnixMsOf(int year, int month, int day, int hour, int minute, int second) {
    return UnixMsOfDay(SerialFromCivil(year, month, day)) +
           (static_cast<int64_t>(hour) * 3600 + minute * 60 + second) * 1000;
}

bool ParseUnixSeconds(std::string_view text, int64_t& ms) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && text[i] == '-') {
        negative = true;
        ++i;
    }
    const size_t digitsFrom = i;
    int64_t seconds = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Checked before multiplying, so seconds stays below about 10^13 and the later
        // multiplication by 1000 fits in 64 bits however many digits the text has.
        if (seconds > 1000000000000LL) return false;
        seconds = seconds * 10 + (text[i] - '0');
    }
    if (i == digitsFrom) return false;
    int64_t fraction = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        const size_t fractionFrom = i;
        int scale = 100;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            // The scale goes 100, 10, 1 and then 0, so digits after the third are read but add
            // nothing: ".1239" gives 123.
            fraction += (text[i] - '0') * scale;
            scale /= 10;
        }
        if (i == fractionFrom) return false;
    }
    if (i != text.size()) return false;
    ms = seconds * 1000 + fraction;
    // The sign is applied after the fraction is added, so "-1.5" gives -1500 and not -500.
    if (negative) ms = -ms;
    return InRange(ms);
}

bool UnixSecondsToMs(double seconds, int64_t& ms) {
    // NaN would slip through the range test below, because every comparison with it is false, and
    // converting it to an integer is undefined.
    if (!std::isfinite(seconds)) return false;
    const double scaled = std::floor(seconds * 1000.0);
    // The range is tested while the value is still a double, since a cast of one too large for
    // int64_t is undefined.
    if (scaled < static_cast<double>(kFirstPlayMs) || scaled > static_cast<double>(kLastPlayMs)) {
        return false;
    }
    ms = static_cast<int64_t>(scaled);
    return true;
}

bool ParseIsoInstant(std::string_view text, int64_t& ms) {
    int y, mo, d, h, mi, s;
    // Twenty characters are the 19 of date and time plus at least a "Z". This test comes first
    // because the single characters after it are indexed without a check.
    if (text.size() < 20 || !Digits(text, 0, 4, y) || text[4] != '-' || !Digits(text, 5, 2, mo) ||
        text[7] != '-' || !Digits(text, 8, 2, d) || (text[10] != 'T' && text[10] != ' ') ||
        !Digits(text, 11, 2, h) || text[13] != ':' || !Digits(text, 14, 2, mi) || text[16] != ':' ||
        !Digits(text, 17, 2, s) || !ValidCivil(y, mo, d, h, mi, s)) {
        return false;
    }
    size_t i = 19;
    int64_t fraction = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        const size_t from = i;
        int scale = 100;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            fraction += (text[i] - '0') * scale;
            scale /= 10;
        }
        if (i == from) return false;
    }
    int64_t offsetMs = 0;
    if (i < text.size() && text[i] == 'Z') {
        ++i;
    } else if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        int oh, om;
        if (!Digits(text, i + 1, 2, oh) || i + 3 >= text.size() || text[i + 3] != ':' ||
            !Digits(text, i + 4, 2, om) || oh > 23 || om > 59) {
            return false;
        }
        // The offset is how far local time runs ahead of UTC, so it is subtracted below:
        // 12:00:00+02:00 has offsetMs 7200000 and becomes 10:00:00 UTC.
        offsetMs = (static_cast<int64_t>(oh) * 60 + om) * 60000 * (text[i] == '+' ? 1 : -1);
        i += 6;
    } else {
        return false;
    }
    // Anything left after the zone makes the whole text invalid.
    if (i != text.size()) return false;
    ms = UnixMsOf(y, mo, d, h, mi, s) + fraction - offsetMs;
    return InRange(ms);
}

bool ParseDateMinute(std::string_view text, int64_t& ms) {
    int y, mo, d, h, mi;
    if (text.size() != 16 || !Digits(text, 0, 4, y) || text[4] != '-' || !Digits(text, 5, 2, mo) ||
        text[7] != '-' || !Digits(text, 8, 2, d) || text[10] != ' ' || !Digits(text, 11, 2, h) ||
        text[13] != ':' || !Digits(text, 14, 2, mi) || !ValidCivil(y, mo, d, h, mi, 0)) {
        return false;
    }
    ms = UnixMsOf(y, mo, d, h, mi, 0);
    return InRange(ms);
}

bool ParseLastfmDate(std::string_view text, int64_t& ms) {
    // The day may have one or two digits.
    size_t i = 0;
    int d = 0;
    while (i < text.size() && i < 2 && text[i] >= '0' && text[i] <= '9') d = d * 10 + (text[i++] - '0');
    // Reading stops after two digits, so a third one fails here for not being a space. For "5 Mar
    // 2021 10:07" i is 1 and the rest has the fixed length of 14 that the offsets below rely on.
    if (i == 0 || i >= text.size() || text[i] != ' ') return false;
    std::string_view rest = text.substr(i + 1);
    int y, h, mi;
    if (rest.size() != 14 || rest[3] != ' ' || !Digits(rest, 4, 4, y) || rest[8] != ' ' ||
        !Digits(rest, 9, 2, h) || rest[11] != ':' || !Digits(rest, 12, 2, mi)) {
        return false;
    }
    int mo = 0;
    for (int m = 0; m < 12; ++m) {
        // The comparison is exact, so "mar" does not match "Mar"; mo stays 0 when no month fits,
        // and that is refused below.
        if (rest.substr(0, 3) == ShortMonthName(m + 1)) mo = m + 1;
    }
    if (mo == 0 || !ValidCivil(y, mo, d, h, mi, 0)) return false;
    ms = UnixMsOf(y, mo, d, h, mi, 0);
    return InRange(ms);
}

}  // namespace spintallies
