// Reading an export of SpinTallies counts (JSON) from any bytes: it either
// gives a table that local.dat can hold, written out and read back the same,
// or raises the program's own error.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/errors.h"
#include "fuzz_support.h"
#include "import/counts_export.h"
#include "stats/statistics_file.h"

using namespace spintallies;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    SongTable table;
    try {
        table = ParseCountsJson(bytes, "counts.json");
    } catch (const SpinTalliesError& e) {
        fuzz::Require(e.kind == ErrorKind::Format, "a refused export is a format error");
        return 0;
    }
    const std::string stored = FormatStatistics(table);
    const SongTable again = ParseCountsJson(FormatCountsJson(table), "counts.json");
    fuzz::Require(FormatStatistics(again) == stored, "an export read back gives the same local.dat");
    fuzz::Require(FormatStatistics(ParseStatistics(stored, "local.dat")) == stored, "local.dat reads back");
    return 0;
}
