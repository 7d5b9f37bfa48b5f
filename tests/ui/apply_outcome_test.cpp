#include "ui/model/apply_outcome.h"

#include <gtest/gtest.h>

#include "core/errors.h"

namespace spintallies {
namespace {

struct Dialog {
    Settings settings;
    DetectorState detector;
    std::vector<Settings> saved;
    bool failSave = false;

    Dialog() {
        settings.TargetType = 1;
        settings.Target = 30;
        settings.IDchklog = 1;
        settings.Entries = 50;
        detector.TrackLength = 200;
        detector.TargetSeconds = 30;
        detector.PlayLogged = 1;
    }

    ApplyOutcome Apply(const OptionsInput& input) {
        return SaveThenApplyOptions(input, settings, detector, [this](const Settings& s) {
            if (failSave) throw SpinTalliesError(ErrorKind::Io, "/data/prefs.dat", "the file cannot be written");
            saved.push_back(s);
        });
    }
};

OptionsInput Input(const char* entries) {
    OptionsInput in;
    in.Choice = TargetChoice::Percentage;
    in.SliderValue = 50;
    in.LogChecked = false;
    in.EntriesText = entries;
    return in;
}

TEST(ApplyOutcome, SavedSettingsAreTakenAndTheChartRebuilt) {
    Dialog d;
    const ApplyOutcome o = d.Apply(Input("12"));
    EXPECT_TRUE(o.saved);
    EXPECT_TRUE(o.refreshChart);
    EXPECT_TRUE(o.message.empty());
    EXPECT_FALSE(o.entriesText);
    ASSERT_EQ(d.saved.size(), 1u);
    EXPECT_EQ(d.saved[0].Entries, 12);
    EXPECT_EQ(d.settings.Entries, 12);
    EXPECT_EQ(d.settings.TargetType, 0);
    EXPECT_EQ(d.settings.Target, 50);
    EXPECT_EQ(d.settings.IDchklog, 0);
    EXPECT_EQ(d.detector.TargetSeconds, 100);  // half of the 200-second song
    EXPECT_EQ(d.detector.PlayLogged, 0);       // only-tagged switched off
}

TEST(ApplyOutcome, FailedSaveChangesNothingAndSaysSo) {
    Dialog d;
    d.failSave = true;
    const Settings before = d.settings;
    const DetectorState detectorBefore = d.detector;
    const ApplyOutcome o = d.Apply(Input(""));
    EXPECT_FALSE(o.saved);
    EXPECT_FALSE(o.refreshChart);
    EXPECT_FALSE(o.entriesText);
    EXPECT_NE(o.message.find("/data/prefs.dat"), std::string::npos) << o.message;
    EXPECT_NE(o.message.find("not saved"), std::string::npos) << o.message;
    EXPECT_EQ(d.settings.Entries, before.Entries);
    EXPECT_EQ(d.settings.TargetType, before.TargetType);
    EXPECT_EQ(d.settings.Target, before.Target);
    EXPECT_EQ(d.settings.IDchklog, before.IDchklog);
    EXPECT_EQ(d.detector.TargetSeconds, detectorBefore.TargetSeconds);
    EXPECT_EQ(d.detector.PlayLogged, detectorBefore.PlayLogged);
}

TEST(ApplyOutcome, EmptyEntriesBoxShowsTheEntriesThatStay) {
    Dialog d;
    const ApplyOutcome o = d.Apply(Input("x"));  // no digit: no number
    EXPECT_TRUE(o.saved);
    EXPECT_EQ(d.settings.Entries, 50);
    ASSERT_TRUE(o.entriesText);
    EXPECT_EQ(*o.entriesText, "50");
}

}  // namespace
}  // namespace spintallies
