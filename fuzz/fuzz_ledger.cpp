// Reading the ledger of imported plays (imported.dat) from any bytes: it
// either gives a ledger that is written back the same and stays sorted, or
// raises the program's own error. An input whose first byte is even has its
// check appended here, so the fuzzer reaches what lies behind the check.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/checked_fields.h"
#include "core/errors.h"
#include "fuzz_support.h"
#include "import/ledger.h"

using namespace spintallies;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (size > 0 && (data[0] & 1) == 0) {
        bytes.erase(0, 1);
        PutCheck(bytes);
    }
    Ledger ledger;
    try {
        ledger = ParseLedger(bytes);
    } catch (const SpinTalliesError& e) {
        fuzz::Require(e.kind == ErrorKind::Format, "a refused ledger is a format error");
        return 0;
    }
    fuzz::Require(std::adjacent_find(ledger.entries.begin(), ledger.entries.end(),
                                     [](const LedgerEntry& a, const LedgerEntry& b) { return !LedgerOrder(a, b); }) ==
                      ledger.entries.end(),
                  "entries are sorted, each once");
    const std::string written = FormatLedger(ledger);
    const Ledger again = ParseLedger(written);
    fuzz::Require(again.entries == ledger.entries, "a ledger reads back");
    fuzz::Require(FormatLedger(again) == written, "a ledger writes back the same");
    // Merging its own plays again changes nothing.
    Ledger merged = ledger;
    MergeEntries(merged.entries, ledger.entries);
    fuzz::Require(merged.entries == ledger.entries, "merging the same plays again changes nothing");
    return 0;
}
