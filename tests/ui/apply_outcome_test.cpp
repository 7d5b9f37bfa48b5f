/*
 * Runs the options dialog's apply step against an in-memory file system and checks both the
 * outcome it returns and the state it leaves. Each test builds a fresh Dialog, passes text for the
 * entries box through Apply, then reads the ApplyOutcome beside the settings, the detector and the
 * written file. Together the tests fix one rule: settings and detector change only if the
 * preferences were written.
 */
#include "ui/model/apply_outcome.h"

#include <gtest/gtest.h>

#include "prefs/prefs_file.h"
#include "stats/memory_files.h"

namespace spintallies {
namespace {

struct Dialog {
    AppState state;
    testing::MemoryFileSystem files;

    // These starting values differ from what Apply asks for, so a setting that was not carried
    // over shows up in the checks.
    Dialog() {
        state.data = DataFilesIn("/data");
        state.settings.Unit = TargetUnit::Seconds;
        state.settings.Target = 30;
        state.settings.Counting = TagRule::OnlyTagged;
        state.settings.Entries = 50;
        state.detector.TrackLength = 200;
        state.detector.TargetSeconds = 30;
        state.detector.PlayLogged = true;
    }

    ApplyOutcome Apply(const char* entries) {
        OptionsInput in;
        in.Choice = TargetChoice::Percentage;
        in.SliderValue = 50;
        in.LogChecked = false;
        in.EntriesText = entries;
        return SaveThenApplyOptions(state, in, files);
    }
};

TEST(ApplyOutcome, SavedSettingsAreTakenAndTheChartRebuilt) {
    Dialog d;
    const ApplyOutcome o = d.Apply("12");
    EXPECT_TRUE(o.saved);
    EXPECT_TRUE(o.refreshChart);
    EXPECT_TRUE(o.message.empty());
    EXPECT_FALSE(o.entriesText);
    ASSERT_EQ(d.files.writes, 1);
    // The state is formatted after the call, so this ties the written file to the new settings,
    // not the old ones.
    EXPECT_EQ(d.files.files.at(d.state.data.prefs), FormatPrefs(d.state.settings));
    EXPECT_EQ(d.state.settings.Entries, 12);
    EXPECT_EQ(d.state.settings.Unit, TargetUnit::Percentage);
    EXPECT_EQ(d.state.settings.Target, 50);
    EXPECT_EQ(d.state.settings.Counting, TagRule::AnySong);
    EXPECT_EQ(d.state.detector.TargetSeconds, 100);  // half of the 200-second song
    EXPECT_FALSE(d.state.detector.PlayLogged);        // only-tagged switched off
}

TEST(ApplyOutcome, FailedSaveChangesNothingAndSaysSo) {
    Dialog d;
    d.files.failWrites = true;
    // Copies, because they must keep the values from before the call.
    const Settings before = d.state.settings;
    const DetectorState detectorBefore = d.state.detector;
    // The box is empty here too, yet after a failed save no replacement text comes back.
    const ApplyOutcome o = d.Apply("");
    EXPECT_FALSE(o.saved);
    EXPECT_FALSE(o.refreshChart);
    EXPECT_FALSE(o.entriesText);
    EXPECT_NE(o.message.find("prefs.dat"), std::string::npos) << o.message;
    EXPECT_NE(o.message.find("not saved"), std::string::npos) << o.message;
    EXPECT_EQ(d.state.settings.Entries, before.Entries);
    EXPECT_EQ(d.state.settings.Unit, before.Unit);
    EXPECT_EQ(d.state.settings.Target, before.Target);
    EXPECT_EQ(d.state.settings.Counting, before.Counting);
    EXPECT_EQ(d.state.detector.TargetSeconds, detectorBefore.TargetSeconds);
    EXPECT_EQ(d.state.detector.PlayLogged, detectorBefore.PlayLogged);
}

TEST(ApplyOutcome, EmptyEntriesBoxShowsTheEntriesThatStay) {
    Dialog d;
    const ApplyOutcome o = d.Apply("x");  // no digit: no number
    EXPECT_TRUE(o.saved);
    EXPECT_EQ(d.state.settings.Entries, 50);
    ASSERT_TRUE(o.entriesText);
    EXPECT_EQ(*o.entriesText, "50");
}

}  // namespace
}  // namespace spintallies
