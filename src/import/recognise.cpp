// Recognising an export by its content, and reading it with its reader.
#include <vector>

#include "core/errors.h"
#include "import/csv.h"
#include "import/export_readers.h"
#include "import/json_support.h"
#include "import/reader_support.h"

namespace spintallies {

// Declared outside the unnamed namespace below, because a declaration in there would name a
// different function, local to this file.
bool IsLastfmHeader(std::string_view firstLine);

namespace {

using nlohmann::json;

// Thrown by a parse callback once it has seen enough.
struct SeenEnough {};

std::string_view FirstLine(std::string_view text) {
    const size_t end = text.find('\n');
    // Without an LF, end is npos and substr takes the whole text.
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

bool StartsWithDateAndTab(std::string_view line) {
    // A ten-character date puts the tab at index 10; the size test guards that index.
    if (line.size() < 11 || line[10] != '\t') return false;
    SerialDay day;
    return ParseIsoDate(line.substr(0, 10), day);
}

// The format of a JSON array from its first element.
std::optional<ExportFormat> ArrayFormat(std::string_view text) {
    std::optional<ExportFormat> format;
    try {
        ForEachJsonElement(text, "", "", [&](const json& first, uint32_t) {
            if (first.is_object()) {
                // The keys are tried in this order, so an element with both "listened_at" and "ts"
                // counts as a ListenBrainz listen.
                if (first.contains("listened_at")) format = ExportFormat::ListenBrainzJson;
                else if (first.contains("ts")) format = ExportFormat::SpotifyExtended;
                else if (first.contains("endTime")) format = ExportFormat::SpotifyAccountData;
            }
            // Thrown whether or not a key matched, so a large history is judged by its first
            // element alone and the rest is not visited.
            throw SeenEnough{};
        });
        // An empty array: a history without plays.
        return ExportFormat::ListenBrainzJson;
    } catch (const SeenEnough&) {
        // Still empty when the first element is no object or has none of the keys, which
        // RecogniseExport turns into its error.
        return format;
    } catch (const SpinTalliesError&) {
        // Malformed JSON is reported as unrecognised here, so the user gets the message that lists
        // the readable formats.
        return std::nullopt;
    }
}

// The format of a JSON object from the keys of the document (for listens, one
// per line, the keys of the first).
std::optional<ExportFormat> ObjectFormat(std::string_view text) {
    std::optional<ExportFormat> format;
    int depth = 0;
    // Returning false makes the parser drop what it has just read, so values and finished
    // containers do not pile up while the keys go by.
    auto callback = [&](int, json::parse_event_t event, json& parsed) -> bool {
        switch (event) {
            case json::parse_event_t::object_start:
            case json::parse_event_t::array_start:
                ++depth;
                return true;
            case json::parse_event_t::object_end:
            case json::parse_event_t::array_end:
                --depth;
                return false;
            case json::parse_event_t::key:
                // Depth is 1 only directly inside the outermost object. In {"maloja":
                // {"scrobbles": 1}} the first key is met at depth 1 and decides; a key inside the
                // nested object would be met at depth 2 and passed over.
                if (depth == 1 && parsed.is_string()) {
                    const std::string& key = parsed.get_ref<const std::string&>();
                    if (key == "maloja" || key == "scrobbles") {
                        format = ExportFormat::Maloja;
                        throw SeenEnough{};
                    }
                    if (key == "listened_at" || key == "track_metadata") {
                        // The throw comes during the first line's object, before the parser can
                        // meet the second line, which would be an error in a single JSON document.
                        format = ExportFormat::ListenBrainzLines;
                        throw SeenEnough{};
                    }
                    if (key == "spintallies") {
                        format = ExportFormat::SpinTalliesJson;
                        throw SeenEnough{};
                    }
                }
                return true;
            case json::parse_event_t::value:
                return false;
        }
        return true;
    };
    try {
        // The final false turns off the parser's own exceptions, so broken JSON just ends the
        // parse with format still empty. SeenEnough comes from the callback and is thrown
        // regardless.
        const json discarded = json::parse(text.begin(), text.end(), callback, false);
        (void)discarded;
    } catch (const SeenEnough&) {
    }
    return format;
}

}  // namespace

ExportFormat RecogniseExport(std::string_view bytes, const std::string& fileName) {
    // Zip signatures are tested on the raw bytes before anything is treated as text; the second
    // one begins an archive without members. Any zip is taken for a ListenBrainz export here, and
    // its contents are left to that reader.
    if (bytes.size() >= 4 && (bytes.substr(0, 4) == "PK\x03\x04" || bytes.substr(0, 4) == "PK\x05\x06")) {
        return ExportFormat::ListenBrainzZip;
    }
    const std::string_view text = WithoutBom(bytes);
    const size_t first = text.find_first_not_of(" \t\r\n");
    // White space before the first bracket is skipped for telling JSON apart; the header tests
    // below use the text as it stands.
    const std::string_view rest = first == std::string_view::npos ? std::string_view() : text.substr(first);
    std::optional<ExportFormat> format;
    if (!rest.empty() && rest[0] == '[') {
        format = ArrayFormat(rest);
    } else if (!rest.empty() && rest[0] == '{') {
        format = ObjectFormat(rest);
    } else {
        const std::string_view line = FirstLine(text);
        if (line.rfind("#AUDIOSCROBBLER/", 0) == 0 || line.rfind("#TZ/", 0) == 0) {
            format = ExportFormat::RockboxLog;
        } else if (IsLastfmHeader(line)) {
            // The signatures and the header go before the date test, and the CSV guess comes last
            // because it has only the shape of one row to go by.
            format = ExportFormat::LastfmCsv;
        } else if (rest.empty() || StartsWithDateAndTab(FirstLine(rest))) {
            // An empty file is an empty list of plays.
            format = ExportFormat::SpinTalliesTsv;
        } else {
            CsvReader reader{rest};
            std::vector<std::string> fields;
            std::string problem;
            int64_t ms;
            // Only the first record is tried: it must have four fields, the last a Last.fm date.
            // The parsed ms is not used.
            if (reader.Next(fields, problem) && problem.empty() && fields.size() == 4 &&
                ParseLastfmDate(fields[3], ms)) {
                format = ExportFormat::LastfmCsvNoHeader;
            }
        }
    }
    if (!format) {
        ThrowBadInput(fileName, "",
                      "not a history SpinTallies can read (its plays file, a Last.fm CSV, a "
                      "ListenBrainz export, a Spotify streaming history, a Rockbox .scrobbler.log "
                      "or a Maloja export)");
    }
    return *format;
}

ReadResult ReadExport(std::string_view bytes, const std::string& fileName, uint32_t file,
                      std::function<bool(size_t plays)> watch) {
    ReadResult out;
    out.watch = std::move(watch);
    // The format is set before the reader runs, and an unrecognised file throws here, before any
    // play is read.
    out.format = RecogniseExport(bytes, fileName);
    switch (out.format) {
        case ExportFormat::SpinTalliesTsv: ReadSpinTalliesTsv(bytes, fileName, file, out); break;
        case ExportFormat::LastfmCsv:
        case ExportFormat::LastfmCsvNoHeader: ReadLastfmCsv(bytes, fileName, file, out); break;
        case ExportFormat::ListenBrainzZip: ReadListenBrainzZip(bytes, fileName, file, out); break;
        case ExportFormat::ListenBrainzJson: ReadListenBrainzJson(bytes, fileName, file, out); break;
        case ExportFormat::ListenBrainzLines:
            ReadListenBrainzLines(bytes, fileName, file, 0, "", out);
            // Set again after the call, so the result names this format whatever the reader left
            // in out.
            out.format = ExportFormat::ListenBrainzLines;
            break;
        case ExportFormat::SpotifyExtended:
        case ExportFormat::SpotifyAccountData: ReadSpotify(bytes, fileName, file, out); break;
        case ExportFormat::RockboxLog: ReadRockboxLog(bytes, fileName, file, out); break;
        case ExportFormat::Maloja: ReadMaloja(bytes, fileName, file, out); break;
        case ExportFormat::SpinTalliesJson:
            // This format is recognised but refused, since it holds counts rather than single
            // plays. ThrowBadInput does not return, so no break is needed.
            ThrowBadInput(fileName, "", "an export of counts is read by the import run, not as plays");
    }
    // Lets go of the callback, so the result does not keep alive what the caller's function
    // captured.
    out.watch = nullptr;
    return out;
}

}  // namespace spintallies
