// Readers of the exports of other services and of our own plays file: bytes to
// a list of plays. Each reader throws SpinTalliesError (Format) naming the file,
// the line or record and the reason at the first broken line; rows that are
// read but do not count (too short, podcasts, skipped tracks, nameless rows)
// are counted in ReadResult::skipped.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "import/play.h"

namespace spintallies {

// Works out the format from the content alone (never from the name). Throws
// SpinTalliesError (Format) naming the file when it is none of the formats.
ExportFormat RecogniseExport(std::string_view bytes, const std::string& fileName);

// Recognises the format and reads the plays. `file` goes into every play.
// `watch` (may be empty) becomes the result's (see ReadResult::watch): when it
// says stop, ReadStopped is thrown and nothing is returned.
ReadResult ReadExport(std::string_view bytes, const std::string& fileName, uint32_t file,
                      std::function<bool(size_t plays)> watch = {});

// What a reader throws when its watch says stop.
struct ReadStopped {};

// The readers, one per format; `text` may start with a byte-order mark.
void ReadSpinTalliesTsv(std::string_view text, const std::string& fileName, uint32_t file,
                        ReadResult& out);
void ReadLastfmCsv(std::string_view text, const std::string& fileName, uint32_t file,
                   ReadResult& out);
void ReadListenBrainzJson(std::string_view text, const std::string& fileName, uint32_t file,
                          ReadResult& out);
void ReadListenBrainzLines(std::string_view text, const std::string& fileName, uint32_t file,
                           uint16_t part, const std::string& where, ReadResult& out);
void ReadListenBrainzZip(std::string_view bytes, const std::string& fileName, uint32_t file,
                         ReadResult& out);
void ReadSpotify(std::string_view text, const std::string& fileName, uint32_t file, ReadResult& out);
void ReadRockboxLog(std::string_view text, const std::string& fileName, uint32_t file,
                    ReadResult& out);
void ReadMaloja(std::string_view text, const std::string& fileName, uint32_t file, ReadResult& out);

// True when this build can read zip archives.
bool CanReadZip();

}  // namespace spintallies
