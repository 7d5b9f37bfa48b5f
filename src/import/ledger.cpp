#include "import/ledger.h"

#include <algorithm>
#include <cstring>

#include "core/errors.h"
#include "core/file_stamp.h"

namespace spintallies {

namespace {

constexpr std::string_view kMagic = "SpinTallies imported plays 2\n";

void Put64(std::string& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

struct Reader {
    std::string_view bytes;
    size_t pos = 0;
    const std::string& fileName;

    [[noreturn]] void Damaged(const std::string& why) const {
        throw SpinTalliesError(ErrorKind::Format, fileName, "the file is damaged: " + why);
    }
    uint64_t Get64() {
        if (bytes.size() - pos < 8) Damaged("it is cut short");
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(static_cast<unsigned char>(bytes[pos + i])) << (8 * i);
        pos += 8;
        return v;
    }
};

void PutEntries(std::string& out, const std::vector<LedgerEntry>& entries) {
    Put64(out, entries.size());
    for (const LedgerEntry& e : entries) {
        Put64(out, e.song);
        Put64(out, static_cast<uint64_t>(e.ms));
    }
}

std::vector<LedgerEntry> GetEntries(Reader& r) {
    const uint64_t n = r.Get64();
    if (n > (r.bytes.size() - r.pos) / 16) r.Damaged("it is cut short");
    std::vector<LedgerEntry> entries(static_cast<size_t>(n));
    for (LedgerEntry& e : entries) {
        e.song = r.Get64();
        e.ms = static_cast<int64_t>(r.Get64());
    }
    return entries;
}

// Each entry once, in order: strictly ascending.
bool InStrictOrder(const std::vector<LedgerEntry>& entries) {
    return std::adjacent_find(entries.begin(), entries.end(), [](const LedgerEntry& a, const LedgerEntry& b) {
               return !LedgerOrder(a, b);
           }) == entries.end();
}

}  // namespace

std::string FormatLedger(const Ledger& ledger) {
    std::string out(kMagic);
    out.reserve(kMagic.size() + 16 * ledger.entries.size() + 16);
    PutEntries(out, ledger.entries);
    Put64(out, ContentCheck(out));
    return out;
}

Ledger ParseLedger(std::string_view bytes, const std::string& fileName) {
    Reader r{bytes, 0, fileName};
    if (bytes.substr(0, kMagic.size()) != kMagic) r.Damaged("it is not a ledger of imported plays");
    if (bytes.size() < kMagic.size() + 8) r.Damaged("it is cut short");
    Reader tail{bytes.substr(bytes.size() - 8), 0, fileName};
    if (tail.Get64() != ContentCheck(bytes.substr(0, bytes.size() - 8))) r.Damaged("its check does not match");
    r.bytes = bytes.substr(0, bytes.size() - 8);
    r.pos = kMagic.size();
    Ledger ledger;
    ledger.entries = GetEntries(r);
    if (!InStrictOrder(ledger.entries)) r.Damaged("its plays are out of order or listed twice");
    if (r.pos != r.bytes.size()) r.Damaged("it has bytes after its end");
    return ledger;
}

std::string FormatPendingPlays(const std::vector<LedgerEntry>& entries) {
    std::string out;
    out.reserve(8 + 16 * entries.size());
    PutEntries(out, entries);
    return out;
}

std::vector<LedgerEntry> ParsePendingPlays(std::string_view bytes, const std::string& fileName) {
    Reader r{bytes, 0, fileName};
    std::vector<LedgerEntry> entries = GetEntries(r);
    if (r.pos != r.bytes.size()) r.Damaged("it has bytes after its plays");
    return entries;
}

void MergeEntries(std::vector<LedgerEntry>& into, std::vector<LedgerEntry> more) {
    std::sort(more.begin(), more.end(), LedgerOrder);
    const size_t middle = into.size();
    into.insert(into.end(), more.begin(), more.end());
    std::inplace_merge(into.begin(), into.begin() + static_cast<std::ptrdiff_t>(middle), into.end(), LedgerOrder);
    into.erase(std::unique(into.begin(), into.end()), into.end());
}

PendingOutcome SettlePendingImport(Ledger& ledger, const PendingImport& mark, const StatisticsStamp& now,
                                   const std::string& fileName) {
    PendingVerdict verdict = mark.verdict;
    if (verdict == PendingVerdict::Open) verdict = JudgePendingImport(mark, now);
    bool landed = verdict == PendingVerdict::Landed;
    if (verdict == PendingVerdict::Unknown) landed = now.exists && now.plays >= mark.after.plays;
    if (!landed) return PendingOutcome::NotLanded;
    MergeEntries(ledger.entries, ParsePendingPlays(mark.plays, fileName));
    return PendingOutcome::Landed;
}

}  // namespace spintallies
