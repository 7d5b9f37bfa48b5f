// Reading the mark of an import under way (imported.pending) from any bytes:
// it either gives a mark that is written back the same, whose plays read as
// plays or are refused, or raises the program's own error. An input whose
// first byte is even has its check appended here, so the fuzzer reaches what
// lies behind the check.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/checked_fields.h"
#include "core/errors.h"
#include "fuzz_support.h"
#include "import/ledger.h"
#include "stats/pending_import.h"

using namespace spintallies;

namespace {

// A play counts as landed only by a verdict or by local.dat itself.
void SettleAgainst(const PendingImport& mark, const StatisticsStamp& now) {
    Ledger ledger;
    try {
        const PendingOutcome outcome = SettlePendingImport(ledger, mark, now);
        fuzz::Require(outcome != PendingOutcome::None, "a mark settles one way or the other");
        if (outcome == PendingOutcome::NotLanded) fuzz::Require(ledger.entries.empty(), "dropped plays stay out");
        // Settled twice: nothing doubles.
        const std::vector<LedgerEntry> once = ledger.entries;
        SettlePendingImport(ledger, mark, now);
        fuzz::Require(ledger.entries == once, "settling twice changes nothing");
    } catch (const SpinTalliesError& e) {
        fuzz::Require(e.kind == ErrorKind::Format && e.file == kPendingImportFileName,
                      "refused plays are a format error of the mark");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (size > 0 && (data[0] & 1) == 0) {
        bytes.erase(0, 1);
        PutCheck(bytes);
    }
    PendingImport mark;
    try {
        mark = ParsePendingImport(bytes);
    } catch (const SpinTalliesError& e) {
        fuzz::Require(e.kind == ErrorKind::Format, "a refused mark is a format error");
        return 0;
    }
    const std::string written = FormatPendingImport(mark);
    fuzz::Require(written == bytes, "a mark writes back the same bytes");
    SettleAgainst(mark, mark.after);
    SettleAgainst(mark, mark.before);
    SettleAgainst(mark, StampNoStatistics());
    return 0;
}
