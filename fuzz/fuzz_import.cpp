// One reader of an import format on any bytes: it either gives plays that hold
// what every play must hold or raises the program's own error. The reader is
// chosen when the target is built (FUZZ_READER, see CMakeLists.txt).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/errors.h"
#include "fuzz_support.h"
#include "import/export_readers.h"
#include "import/reader_support.h"

using namespace spintallies;

namespace {

void Check(const ReadResult& result) {
    for (const ImportedPlay& play : result.plays) {
        fuzz::Require(IsUtf8(play.artist) && IsUtf8(play.title) && IsUtf8(play.album), "names are UTF-8");
        fuzz::Require(play.record >= 1, "a play names its line or record");
        // The part is an index into result.parts, so a reader that gives plays must have entered
        // at least one part.
        fuzz::Require(play.part < result.parts.size(), "a play's archive member is known");
        // Plays with only a local day are exempt, as their ms is not held to the range; for the
        // others both limits are allowed values.
        if (play.base != PlayTimeBase::LocalDay) {
            fuzz::Require(play.ms >= kFirstPlayMs && play.ms <= kLastPlayMs, "a play's time is in range");
        }
        // Only the TSV format may give a play without artist or title; an empty album passes in
        // every format.
        if (result.format != ExportFormat::SpinTalliesTsv) {
            fuzz::Require(!play.artist.empty() && !play.title.empty(), "a counted play has names");
        }
    }
    for (int64_t n : result.skipped) fuzz::Require(n >= 0, "skip counts are counts");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ReadResult result;
    try {
#if FUZZ_READER == 0
        // An undefined FUZZ_READER counts as 0 in #if, so a build without it takes this branch.
        result = ReadExport(bytes, "export", 0);
#elif FUZZ_READER == 1
        ReadSpinTalliesTsv(bytes, "plays.tsv", 0, result);
#elif FUZZ_READER == 2
        ReadLastfmCsv(bytes, "scrobbles.csv", 0, result);
#elif FUZZ_READER == 3
        ReadListenBrainzJson(bytes, "listens.json", 0, result);
        // Both readers add to one result, which is checked as a whole; if the first throws, the
        // second never sees the input.
        ReadListenBrainzLines(bytes, "1.jsonl", 0, 0, "", result);
#elif FUZZ_READER == 4
        ReadListenBrainzZip(bytes, "listens.zip", 0, result);
#elif FUZZ_READER == 5
        ReadSpotify(bytes, "Streaming_History_Audio_2020.json", 0, result);
#elif FUZZ_READER == 6
        ReadRockboxLog(bytes, ".scrobbler.log", 0, result);
#elif FUZZ_READER == 7
        ReadMaloja(bytes, "maloja.json", 0, result);
#endif
    } catch (const SpinTalliesError& e) {
        // Any other kind of error fails here, and an exception of another type is not caught at
        // all, so both show up as findings. What was read before the throw is not checked.
        fuzz::Require(e.kind == ErrorKind::Format, "a refused export is a format error");
        return 0;
    }
    Check(result);
    return 0;
}
