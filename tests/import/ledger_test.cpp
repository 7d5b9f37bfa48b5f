// The ledger of imported plays: its file, and how the mark of an import that
// stopped half-way is settled.
#include "import/ledger.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/errors.h"

namespace spintallies {
namespace {

// Three plays in ledger order: by the first number, then by time. The two plays under 1 show that
// one song may have several times, and -5000 that a time may be negative.
Ledger Sample() {
    Ledger ledger;
    ledger.entries = {{1, 1000}, {1, 90000}, {7, -5000}};
    return ledger;
}

// An import's mark: local.dat "old" (10 plays) before, "new" (12) after.
PendingImport SampleMark(PendingVerdict verdict = PendingVerdict::Open) {
    PendingImport mark;
    mark.verdict = verdict;
    mark.before = StampStatistics("old", 10);
    mark.after = StampStatistics("new", 12);
    // These plays stand in descending order, 9 before 2, so settling has to put them in their
    // places in the ledger; appending them would leave it out of order.
    mark.plays = FormatPendingPlays({{9, 5}, {2, 7}});
    return mark;
}

TEST(Ledger, ReadsBackWhatItWrote) {
    const Ledger ledger = Sample();
    EXPECT_EQ(ParseLedger(FormatLedger(ledger)).entries, ledger.entries);
    EXPECT_EQ(ParseLedger(FormatLedger(Ledger{})).entries.size(), 0u);
    // Pending plays come back in the order they were given. Unlike the ledger, they need not be
    // sorted to be read.
    const std::vector<LedgerEntry> pending = {{9, 5}, {2, 7}};
    EXPECT_EQ(ParsePendingPlays(FormatPendingPlays(pending)), pending);
}

// A merge keeps the order and drops entries already present: three entries and three more, with
// {1, 1000} in both, make five. Merging again must change nothing, because settling a mark can be
// repeated after a crash.
TEST(Ledger, MergingTheSamePlaysAgainChangesNothing) {
    std::vector<LedgerEntry> entries = Sample().entries;
    MergeEntries(entries, {{9, 5}, {1, 1000}, {2, 7}});
    const std::vector<LedgerEntry> once = {{1, 1000}, {1, 90000}, {2, 7}, {7, -5000}, {9, 5}};
    EXPECT_EQ(entries, once);
    MergeEntries(entries, {{2, 7}, {9, 5}});
    EXPECT_EQ(entries, once);
}

struct DamageCase {
    std::string name;
    // Edits the bytes of a well-formed ledger in place, or replaces them altogether.
    std::function<void(std::string&)> damage;
};

// GoogleTest prints a failing parameter with this; without it the message would show the raw bytes
// of the struct.
std::ostream& operator<<(std::ostream& os, const DamageCase& c) { return os << c.name; }

class DamagedLedger : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedLedger, IsRefusedNamingTheFile) {
    std::string bytes = FormatLedger(Sample());
    GetParam().damage(bytes);
    try {
        ParseLedger(bytes);
        // FAIL returns from the test, so a ledger read without an error cannot pass by skipping
        // the checks in the handler.
        FAIL() << "a damaged ledger was read";
    } catch (const SpinTalliesError& e) {
        EXPECT_EQ(e.kind, ErrorKind::Format);
        EXPECT_EQ(e.file, "imported.dat");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedLedger,
    ::testing::Values(DamageCase{"CutShort", [](std::string& b) { b.resize(b.size() - 20); }},
                      DamageCase{"ByteChanged", [](std::string& b) { b[40] ^= 1; }},
                      DamageCase{"NotALedger", [](std::string& b) { b = "rookie\r\n"; }},
                      DamageCase{"Empty", [](std::string& b) { b.clear(); }},
                      DamageCase{"PlayListedTwice",
                                 [](std::string& b) {
                                     // FormatLedger writes the entries as they are given, without
                                     // dropping duplicates, so the repeat has to be caught on
                                     // reading.
                                     Ledger twice;
                                     twice.entries = {{1, 1000}, {1, 1000}};
                                     b = FormatLedger(twice);
                                 }},
                      DamageCase{"OutOfOrder",
                                 [](std::string& b) {
                                     // The first number outranks the time: 7 before 1 is out of
                                     // order although time 0 is earlier than 1000.
                                     Ledger backwards;
                                     backwards.entries = {{7, 0}, {1, 1000}};
                                     b = FormatLedger(backwards);
                                 }}),
    [](const auto& info) { return info.param.name; });

TEST(Ledger, DamagedPendingPlaysAreRefusedNamingTheMark) {
    std::string bytes = FormatPendingPlays({{9, 5}, {2, 7}});
    // One byte short, one byte too many, and nothing at all. Empty input is refused too, not taken
    // for a list of no plays.
    for (const std::string& damaged : {bytes.substr(0, bytes.size() - 1), bytes + "x", std::string()}) {
        try {
            ParsePendingPlays(damaged);
            FAIL() << "damaged plays were read";
        } catch (const SpinTalliesError& e) {
            EXPECT_EQ(e.kind, ErrorKind::Format);
            // The error names the mark's file here, where a damaged ledger names imported.dat, so
            // the two parsers cannot share one fixed file name.
            EXPECT_EQ(e.file, "imported.pending");
        }
    }
}

struct SettleCase {
    std::string name;
    PendingVerdict verdict;
    // The stamp of local.dat as found when the mark is settled, to be compared with the mark's
    // before and after stamps.
    StatisticsStamp now;
    PendingOutcome outcome;
};

std::ostream& operator<<(std::ostream& os, const SettleCase& c) { return os << c.name; }

class SettlesPending : public ::testing::TestWithParam<SettleCase> {};

TEST_P(SettlesPending, ByVerdictOrLocalDatAsFound) {
    Ledger ledger = Sample();
    EXPECT_EQ(SettlePendingImport(ledger, SampleMark(GetParam().verdict), GetParam().now), GetParam().outcome);
    const std::vector<LedgerEntry> merged = {{1, 1000}, {1, 90000}, {2, 7}, {7, -5000}, {9, 5}};
    // Only a landed import adds its two plays; any other outcome must leave the ledger's three
    // entries as they were.
    EXPECT_EQ(ledger.entries, GetParam().outcome == PendingOutcome::Landed ? merged : Sample().entries);
    // Settled again (a crash before the mark was removed): nothing doubles.
    SettlePendingImport(ledger, SampleMark(GetParam().verdict), GetParam().now);
    EXPECT_EQ(ledger.entries, GetParam().outcome == PendingOutcome::Landed ? merged : Sample().entries);
}

constexpr PendingVerdict kOpen = PendingVerdict::Open;

// Where the number of plays decides, the limit is the 12 of the mark's after stamp, not the 10
// before. Open with 13 lands and with 11 does not; Unknown lands at exactly 12 and not at 11,
// though 11 is more than before. A missing local.dat counts as not landed. A Landed verdict holds
// even at 3 plays, and NotLanded even when the stamp equals the import's own result.
INSTANTIATE_TEST_SUITE_P(
    Stamps, SettlesPending,
    ::testing::Values(
        SettleCase{"OpenAndImportLanded", kOpen, StampStatistics("new", 12), PendingOutcome::Landed},
        SettleCase{"OpenAndImportDidNotLand", kOpen, StampStatistics("old", 10), PendingOutcome::NotLanded},
        SettleCase{"OpenFileGone", kOpen, StampNoStatistics(), PendingOutcome::NotLanded},
        // Written since by a program that keeps no mark: the plays decide.
        SettleCase{"OpenPlayRecordedSinceLanding", kOpen, StampStatistics("new+1", 13), PendingOutcome::Landed},
        SettleCase{"OpenPlayRecordedWithoutIt", kOpen, StampStatistics("old+1", 11), PendingOutcome::NotLanded},
        // A writer's verdict decides, whatever the plays say now.
        SettleCase{"LandedThenFewerPlays", PendingVerdict::Landed, StampStatistics("other", 3),
                   PendingOutcome::Landed},
        SettleCase{"NotLandedThenMorePlays", PendingVerdict::NotLanded, StampStatistics("old+5", 15),
                   PendingOutcome::NotLanded},
        SettleCase{"NotLandedThoughNowTheResult", PendingVerdict::NotLanded, StampStatistics("new", 12),
                   PendingOutcome::NotLanded},
        SettleCase{"UnknownWithMorePlays", PendingVerdict::Unknown, StampStatistics("x", 12),
                   PendingOutcome::Landed},
        SettleCase{"UnknownWithFewerPlays", PendingVerdict::Unknown, StampStatistics("x", 11),
                   PendingOutcome::NotLanded}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace spintallies
