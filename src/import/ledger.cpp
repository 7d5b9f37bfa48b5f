/*
 * Turns ledger entries into bytes and back, and brings the ledger up to date after an import that
 * stopped half-way. The ledger file and the pending mark share one entry layout, but only the
 * ledger adds a magic line and a check and insists on strict order. SettlePendingImport decides
 * whether the import landed and, if so, passes the mark's plays through MergeEntries, which
 * restores the order that ParseLedger demands.
 */
#include "import/ledger.h"

#include <algorithm>
#include <cstring>

#include "core/checked_fields.h"
#include "core/errors.h"

namespace spintallies {

namespace {

constexpr std::string_view kMagic = "SpinTallies imported plays 2\n";

void PutEntries(std::string& out, const std::vector<LedgerEntry>& entries) {
    PutField(out, entries.size());
    for (const LedgerEntry& e : entries) {
        PutField(out, e.song);
        PutField(out, static_cast<uint64_t>(e.ms));
    }
}

std::vector<LedgerEntry> GetEntries(FieldReader& r) {
    const uint64_t n = r.Get();
    // Dividing avoids the overflow of n * 16: a damaged count of 2^60 would wrap to 0 and pass.
    // The test also comes before the vector is sized from that count.
    if (n > r.Left() / 16) r.Damaged("it is cut short");
    std::vector<LedgerEntry> entries(static_cast<size_t>(n));
    for (LedgerEntry& e : entries) {
        e.song = r.Get();
        e.ms = static_cast<int64_t>(r.Get());
    }
    return entries;
}

// Each entry once, in order: strictly ascending.
bool InStrictOrder(const std::vector<LedgerEntry>& entries) {
    // LedgerOrder is false for equal entries too, so this one test finds both a wrong order and a
    // duplicate.
    return std::adjacent_find(entries.begin(), entries.end(), [](const LedgerEntry& a, const LedgerEntry& b) {
               return !LedgerOrder(a, b);
           }) == entries.end();
}

}  // namespace

std::string FormatLedger(const Ledger& ledger) {
    std::string out(kMagic);
    out.reserve(kMagic.size() + 16 * ledger.entries.size() + 16);
    PutEntries(out, ledger.entries);
    PutCheck(out);
    return out;
}

Ledger ParseLedger(std::string_view bytes, const std::string& fileName) {
    FieldReader r = OpenCheckedFields(bytes, kMagic, fileName, "a ledger of imported plays");
    Ledger ledger;
    ledger.entries = GetEntries(r);
    if (!InStrictOrder(ledger.entries)) r.Damaged("its plays are out of order or listed twice");
    r.ExpectEnd("it has bytes after its end");
    return ledger;
}

std::string FormatPendingPlays(const std::vector<LedgerEntry>& entries) {
    std::string out;
    out.reserve(8 + 16 * entries.size());
    PutEntries(out, entries);
    return out;
}

std::vector<LedgerEntry> ParsePendingPlays(std::string_view bytes, const std::string& fileName) {
    FieldReader r{bytes, 0, fileName};
    // No order is checked here; MergeEntries sorts these plays itself.
    std::vector<LedgerEntry> entries = GetEntries(r);
    r.ExpectEnd("it has bytes after its plays");
    return entries;
}

void MergeEntries(std::vector<LedgerEntry>& into, std::vector<LedgerEntry> more) {
    std::sort(more.begin(), more.end(), LedgerOrder);
    const size_t middle = into.size();
    into.insert(into.end(), more.begin(), more.end());
    // Needs `into` sorted already. Merging {(1,10), (2,5)} with {(2,5), (1,20)} gives (1,10),
    // (1,20), (2,5): equal entries end up side by side, where unique drops the second.
    std::inplace_merge(into.begin(), into.begin() + static_cast<std::ptrdiff_t>(middle), into.end(), LedgerOrder);
    into.erase(std::unique(into.begin(), into.end()), into.end());
}

PendingOutcome SettlePendingImport(Ledger& ledger, const PendingImport& mark, const StatisticsStamp& now,
                                   const std::string& fileName) {
    PendingVerdict verdict = mark.verdict;
    if (verdict == PendingVerdict::Open) verdict = JudgePendingImport(mark, now);
    bool landed = verdict == PendingVerdict::Landed;
    // If the import would have left 1200 plays, 1205 now count as landed and 1150 do not.
    if (verdict == PendingVerdict::Unknown) landed = now.exists && now.plays >= mark.after.plays;
    if (!landed) return PendingOutcome::NotLanded;
    MergeEntries(ledger.entries, ParsePendingPlays(mark.plays, fileName));
    return PendingOutcome::Landed;
}

}  // namespace spintallies
