#include "import/ledger.h"

#include <algorithm>
#include <cstring>

#include "core/errors.h"
#include "core/file_stamp.h"

namespace spintallies {

namespace {

constexpr std::string_view kMagic = "SpinTallies imported plays 1\n";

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

void PutStamp(std::string& out, const StatisticsStamp& s) {
    Put64(out, s.exists ? 1 : 0);
    Put64(out, s.size);
    Put64(out, s.check);
    Put64(out, static_cast<uint64_t>(s.plays));
}

StatisticsStamp GetStamp(Reader& r) {
    StatisticsStamp s;
    s.exists = r.Get64() != 0;
    s.size = r.Get64();
    s.check = r.Get64();
    s.plays = static_cast<int64_t>(r.Get64());
    return s;
}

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

}  // namespace

StatisticsStamp StampStatistics(std::string_view bytes, int64_t plays) {
    return StatisticsStamp{true, bytes.size(), ContentCheck(bytes), plays};
}

StatisticsStamp StampNoStatistics() { return StatisticsStamp{}; }

std::string FormatLedger(const Ledger& ledger) {
    std::string out(kMagic);
    out.reserve(kMagic.size() + 16 * (ledger.entries.size() + ledger.pending.entries.size()) + 128);
    PutEntries(out, ledger.entries);
    Put64(out, ledger.hasPending ? 1 : 0);
    if (ledger.hasPending) {
        PutStamp(out, ledger.pending.before);
        PutStamp(out, ledger.pending.after);
        PutEntries(out, ledger.pending.entries);
    }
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
    if (!std::is_sorted(ledger.entries.begin(), ledger.entries.end(), LedgerOrder)) {
        r.Damaged("its plays are out of order");
    }
    ledger.hasPending = r.Get64() != 0;
    if (ledger.hasPending) {
        ledger.pending.before = GetStamp(r);
        ledger.pending.after = GetStamp(r);
        ledger.pending.entries = GetEntries(r);
    }
    if (r.pos != r.bytes.size()) r.Damaged("it has bytes after its end");
    return ledger;
}

void MergeEntries(std::vector<LedgerEntry>& into, std::vector<LedgerEntry> more) {
    std::sort(more.begin(), more.end(), LedgerOrder);
    const size_t middle = into.size();
    into.insert(into.end(), more.begin(), more.end());
    std::inplace_merge(into.begin(), into.begin() + static_cast<std::ptrdiff_t>(middle), into.end(), LedgerOrder);
}

PendingOutcome SettlePending(Ledger& ledger, const StatisticsStamp& now) {
    if (!ledger.hasPending) return PendingOutcome::None;
    bool landed;
    if (now == ledger.pending.after) {
        landed = true;
    } else if (now == ledger.pending.before) {
        landed = false;
    } else {
        landed = now.exists && now.plays >= ledger.pending.after.plays;
    }
    if (landed) MergeEntries(ledger.entries, std::move(ledger.pending.entries));
    ledger.hasPending = false;
    ledger.pending = PendingImport{};
    return landed ? PendingOutcome::Landed : PendingOutcome::NotLanded;
}

}  // namespace spintallies
