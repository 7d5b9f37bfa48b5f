#include "stats/pending_import.h"

#include "core/errors.h"
#include "core/file_stamp.h"

namespace spintallies {

namespace {

// The file: the magic line, then 64-bit little-endian numbers: the verdict,
// the stamps before and after (exists, size, check, plays), the length of the
// plays and their bytes; last the check of everything before it.
constexpr std::string_view kMagic = "SpinTallies pending import 1\n";

void Put64(std::string& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void PutStamp(std::string& out, const StatisticsStamp& s) {
    Put64(out, s.exists ? 1 : 0);
    Put64(out, s.size);
    Put64(out, s.check);
    Put64(out, static_cast<uint64_t>(s.plays));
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
    StatisticsStamp GetStamp() {
        StatisticsStamp s;
        const uint64_t exists = Get64();
        if (exists > 1) Damaged("a stamp of local.dat is not readable");
        s.exists = exists == 1;
        s.size = Get64();
        s.check = Get64();
        s.plays = static_cast<int64_t>(Get64());
        return s;
    }
};

}  // namespace

StatisticsStamp StampStatistics(std::string_view bytes, int64_t plays) {
    return StatisticsStamp{true, bytes.size(), ContentCheck(bytes), plays};
}

StatisticsStamp StampNoStatistics() { return StatisticsStamp{}; }

bool SameStatistics(const StatisticsStamp& a, const StatisticsStamp& b) {
    if (a.exists != b.exists) return false;
    return !a.exists || (a.size == b.size && a.check == b.check);
}

std::string FormatPendingImport(const PendingImport& mark) {
    std::string out(kMagic);
    out.reserve(kMagic.size() + 8 * 12 + mark.plays.size());
    Put64(out, static_cast<uint64_t>(mark.verdict));
    PutStamp(out, mark.before);
    PutStamp(out, mark.after);
    Put64(out, mark.plays.size());
    out += mark.plays;
    Put64(out, ContentCheck(out));
    return out;
}

PendingImport ParsePendingImport(std::string_view bytes, const std::string& fileName) {
    Reader r{bytes, 0, fileName};
    if (bytes.substr(0, kMagic.size()) != kMagic) r.Damaged("it is not the mark of an import");
    if (bytes.size() < kMagic.size() + 8) r.Damaged("it is cut short");
    Reader tail{bytes.substr(bytes.size() - 8), 0, fileName};
    if (tail.Get64() != ContentCheck(bytes.substr(0, bytes.size() - 8))) r.Damaged("its check does not match");
    r.bytes = bytes.substr(0, bytes.size() - 8);
    r.pos = kMagic.size();
    PendingImport mark;
    const uint64_t verdict = r.Get64();
    if (verdict > static_cast<uint64_t>(PendingVerdict::Unknown)) r.Damaged("its verdict is not one it knows");
    mark.verdict = static_cast<PendingVerdict>(verdict);
    mark.before = r.GetStamp();
    mark.after = r.GetStamp();
    const uint64_t length = r.Get64();
    if (length != r.bytes.size() - r.pos) r.Damaged("the length of its plays does not match");
    mark.plays.assign(r.bytes.substr(r.pos));
    return mark;
}

PendingVerdict JudgePendingImport(const PendingImport& mark, const StatisticsStamp& now) {
    if (SameStatistics(now, mark.after)) return PendingVerdict::Landed;
    if (SameStatistics(now, mark.before)) return PendingVerdict::NotLanded;
    return PendingVerdict::Unknown;
}

void SettleOpenImport(const std::string& statisticsPath, FileSystem& files) {
    const std::string markPath = PathBeside(statisticsPath, kPendingImportFileName);
    if (!files.Exists(markPath)) return;
    PendingImport mark;
    try {
        mark = ParsePendingImport(files.ReadAll(markPath), FileNameOf(markPath));
    } catch (const SpinTalliesError& e) {
        if (e.kind == ErrorKind::Format) return;
        throw;
    }
    if (mark.verdict != PendingVerdict::Open) return;
    const StatisticsStamp now =
        files.Exists(statisticsPath) ? StampStatistics(files.ReadAll(statisticsPath), 0) : StampNoStatistics();
    mark.verdict = JudgePendingImport(mark, now);
    files.ReplaceWhole(markPath, FormatPendingImport(mark));
}

}  // namespace spintallies
