// Loading local.dat from any bytes: it either fills the table or raises the
// program's own error, and leaves the table alone then.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/errors.h"
#include "fuzz_support.h"
#include "stats/statistics_file.h"

using namespace spintallies;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::OneFileSystem files;
    files.name = "local.dat";
    files.bytes.assign(reinterpret_cast<const char*>(data), size);
    SongTable table;
    table.StartDate = 12345;
    try {
        LoadStatistics(table, "local.dat", files);
    } catch (const SpinTalliesError&) {
        fuzz::Require(table.rows.empty() && table.StartDate == 12345, "a refused file leaves the table");
    }
    return 0;
}
