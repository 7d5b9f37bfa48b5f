/*
 * Writes and reads a mark holding two stamps of local.dat, one from before an import and one from
 * after it, and tells from a fresh stamp which of them the file matches. SettleOpenImport goes
 * through all of it in order: parse the mark, stamp the present file, judge, write the mark back.
 * A verdict other than Open is not judged again there, so the first judgement stands.
 */
#include "stats/pending_import.h"

#include "core/checked_fields.h"
#include "core/errors.h"
#include "core/file_stamp.h"

namespace spintallies {

namespace {

// The file: the magic line, then 64-bit little-endian numbers: the verdict,
// the stamps before and after (exists, size, check, plays), the length of the
// plays and their bytes; last the check of everything before it.
constexpr std::string_view kMagic = "SpinTallies pending import 1\n";

// The numbers carry no tags, so their order is the format and GetStamp must read them in the same
// one.
void PutStamp(std::string& out, const StatisticsStamp& s) {
    PutField(out, s.exists ? 1 : 0);
    PutField(out, s.size);
    PutField(out, s.check);
    PutField(out, static_cast<uint64_t>(s.plays));
}

StatisticsStamp GetStamp(FieldReader& r) {
    StatisticsStamp s;
    const uint64_t exists = r.Get();
    if (exists > 1) r.Damaged("a stamp of local.dat is not readable");
    s.exists = exists == 1;
    s.size = r.Get();
    s.check = r.Get();
    s.plays = static_cast<int64_t>(r.Get());
    return s;
}

}  // namespace

StatisticsStamp StampStatistics(std::string_view bytes, int64_t plays) {
    return StatisticsStamp{true, bytes.size(), ContentCheck(bytes), plays};
}

StatisticsStamp StampNoStatistics() { return StatisticsStamp{}; }

bool SameStatistics(const StatisticsStamp& a, const StatisticsStamp& b) {
    if (a.exists != b.exists) return false;
    // With no file on either side, size and check are not looked at.
    return !a.exists || (a.size == b.size && a.check == b.check);
}

std::string FormatPendingImport(const PendingImport& mark) {
    std::string out(kMagic);
    // Eleven numbers are written: the verdict, four for each stamp, the length and the check.
    out.reserve(kMagic.size() + 8 * 12 + mark.plays.size());
    PutField(out, static_cast<uint64_t>(mark.verdict));
    PutStamp(out, mark.before);
    PutStamp(out, mark.after);
    PutField(out, mark.plays.size());
    out += mark.plays;
    PutCheck(out);
    return out;
}

PendingImport ParsePendingImport(std::string_view bytes, const std::string& fileName) {
    FieldReader r = OpenCheckedFields(bytes, kMagic, fileName, "the mark of an import");
    PendingImport mark;
    const uint64_t verdict = r.Get();
    // The range is tested before the cast, with Unknown as the last verdict; one added after it
    // would be refused until this line changes.
    if (verdict > static_cast<uint64_t>(PendingVerdict::Unknown)) r.Damaged("its verdict is not one it knows");
    mark.verdict = static_cast<PendingVerdict>(verdict);
    mark.before = GetStamp(r);
    mark.after = GetStamp(r);
    const uint64_t length = r.Get();
    // The plays run to the end of what is left, so both a cut text and extra bytes show up here.
    if (length != r.Left()) r.Damaged("the length of its plays does not match");
    mark.plays.assign(r.bytes.substr(r.pos));
    return mark;
}

PendingVerdict JudgePendingImport(const PendingImport& mark, const StatisticsStamp& now) {
    // The result is tested first: when an import changes no byte, both stamps match and it counts
    // as landed.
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
        // Other kinds of error go on to the caller, who then knows not to replace local.dat.
        if (e.kind == ErrorKind::Format) return;
        throw;
    }
    if (mark.verdict != PendingVerdict::Open) return;
    // The 0 for the plays does no harm, as the judgement leaves them out, and it spares parsing
    // the file.
    const StatisticsStamp now =
        files.Exists(statisticsPath) ? StampStatistics(files.ReadAll(statisticsPath), 0) : StampNoStatistics();
    mark.verdict = JudgePendingImport(mark, now);
    files.ReplaceWhole(markPath, FormatPendingImport(mark));
}

}  // namespace spintallies
