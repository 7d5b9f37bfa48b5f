// The ledger of imported plays: its file, and how a pending import is settled
// against local.dat as it is found.
#include "import/ledger.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/errors.h"

namespace spintallies {
namespace {

Ledger Sample() {
    Ledger ledger;
    ledger.entries = {{1, 1000}, {1, 90000}, {7, -5000}};
    ledger.hasPending = true;
    ledger.pending.before = StampStatistics("old", 10);
    ledger.pending.after = StampStatistics("new", 12);
    ledger.pending.entries = {{9, 5}, {2, 7}};
    return ledger;
}

TEST(Ledger, ReadsBackWhatItWrote) {
    const Ledger ledger = Sample();
    const Ledger back = ParseLedger(FormatLedger(ledger));
    EXPECT_EQ(back.entries, ledger.entries);
    EXPECT_TRUE(back.hasPending);
    EXPECT_EQ(back.pending.before, ledger.pending.before);
    EXPECT_EQ(back.pending.after, ledger.pending.after);
    EXPECT_EQ(back.pending.entries, ledger.pending.entries);
    EXPECT_EQ(ParseLedger(FormatLedger(Ledger{})).entries.size(), 0u);
}

struct DamageCase {
    std::string name;
    std::function<void(std::string&)> damage;
};

std::ostream& operator<<(std::ostream& os, const DamageCase& c) { return os << c.name; }

class DamagedLedger : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedLedger, IsRefusedNamingTheFile) {
    std::string bytes = FormatLedger(Sample());
    GetParam().damage(bytes);
    try {
        ParseLedger(bytes);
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
                      DamageCase{"Empty", [](std::string& b) { b.clear(); }}),
    [](const auto& info) { return info.param.name; });

struct SettleCase {
    std::string name;
    StatisticsStamp now;
    PendingOutcome outcome;
};

std::ostream& operator<<(std::ostream& os, const SettleCase& c) { return os << c.name; }

class SettlesPending : public ::testing::TestWithParam<SettleCase> {};

TEST_P(SettlesPending, AgainstLocalDatAsFound) {
    Ledger ledger = Sample();
    EXPECT_EQ(SettlePending(ledger, GetParam().now), GetParam().outcome);
    EXPECT_FALSE(ledger.hasPending);
    if (GetParam().outcome == PendingOutcome::Landed) {
        EXPECT_EQ(ledger.entries, (std::vector<LedgerEntry>{{1, 1000}, {1, 90000}, {2, 7}, {7, -5000}, {9, 5}}));
    } else {
        EXPECT_EQ(ledger.entries, Sample().entries);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Stamps, SettlesPending,
    ::testing::Values(SettleCase{"ImportLanded", StampStatistics("new", 12), PendingOutcome::Landed},
                      SettleCase{"ImportDidNotLand", StampStatistics("old", 10), PendingOutcome::NotLanded},
                      SettleCase{"PlayRecordedSinceLanding", StampStatistics("new+1", 13), PendingOutcome::Landed},
                      SettleCase{"PlayRecordedWithoutIt", StampStatistics("old+1", 11), PendingOutcome::NotLanded},
                      SettleCase{"FileGone", StampNoStatistics(), PendingOutcome::NotLanded}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace spintallies
