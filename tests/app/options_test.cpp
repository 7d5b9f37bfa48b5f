/*
 * Checks what the input of the options dialog does to the settings, to the play in progress and to
 * the prefs file. Most cases are rows of a table: each sets up an AppState, passes one input
 * through ApplyOptionsToProgram, which touches no files, and compares the settings and the
 * detector with the row. The tests after the table cover a slider value clamped beforehand, and
 * ApplyAndSaveOptions with files in memory, once when the write works and once when it fails.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include "core/errors.h"
#include "prefs/prefs_file.h"
#include "stats/memory_files.h"

namespace spintallies {
namespace {

// The rows fill this by position, so a field added or moved here shifts the values of every row.
// Inside a row, Settings reads entries, target, unit, counting rule; the input reads button,
// slider value, only-tagged box, text of the entries box.
struct ApplyCase {
    const char* name;
    Settings before;
    DetectorState detectorBefore;
    OptionsInput input;
    Settings after;
    // Expected in the detector, in seconds even when the setting is a percentage: a target of 30
    // percent on a 245-second song leaves 30 in the settings and 74 here.
    int32_t targetSeconds;
    // Must be 0 or 1: it is compared with a flag, so another non-zero number would never match.
    int32_t playLogged;
};

// A case prints as its name.
void PrintTo(const ApplyCase& c, std::ostream* os) { *os << c.name; }

// Leaves PlayCounted at its default, so a row with PlayLogged 1 is a play that was handled but not
// marked as counted; wrap it in Counted for one that was.
DetectorState Detector(int32_t trackLength, int32_t targetSeconds, int32_t playLogged) {
    DetectorState d;
    d.TrackLength = trackLength;
    d.TargetSeconds = targetSeconds;
    d.PlayLogged = playLogged != 0;
    return d;
}

// Works on its own copy, so it can wrap a Detector call inside a row.
DetectorState Counted(DetectorState d) {
    d.PlayCounted = true;
    return d;
}

class ApplyOptionsTest : public ::testing::TestWithParam<ApplyCase> {};

TEST_P(ApplyOptionsTest, SettingsAndPlayInProgress) {
    const ApplyCase& c = GetParam();
    AppState state;
    state.settings = c.before;
    state.detector = c.detectorBefore;
    ApplyOptionsToProgram(state, c.input);
    const Settings& s = state.settings;
    const DetectorState& d = state.detector;
    EXPECT_EQ(s.Target, c.after.Target);
    EXPECT_EQ(s.Unit, c.after.Unit);
    EXPECT_EQ(s.Counting, c.after.Counting);
    EXPECT_EQ(s.Entries, c.after.Entries);
    EXPECT_EQ(d.TargetSeconds, c.targetSeconds);
    EXPECT_EQ(d.PlayLogged, c.playLogged);
    // The length belongs to the player, and percentage targets are worked out from it, so applying
    // options must leave it alone.
    EXPECT_EQ(d.TrackLength, c.detectorBefore.TrackLength);
}

// Each name becomes part of a test name, so it must be unique and made of letters and digits. In
// NeitherButton the detector starts at 44, unlike both the old target 30 and the slider's 90, so a
// recalculation would show. Across the Log rows, PlayLogged falls from 1 to 0 only if the rule was
// not AnySong before, the box is now off and the play was not counted.
INSTANTIATE_TEST_SUITE_P(
    Cases, ApplyOptionsTest,
    ::testing::Values(
        ApplyCase{"SecondsUnchanged", {50, 30, TargetUnit::Seconds, TagRule::OnlyTagged}, Detector(200, 30, 1),
                  {TargetChoice::Seconds, 30, true, "50"}, {50, 30, TargetUnit::Seconds, TagRule::OnlyTagged}, 30, 1},
        ApplyCase{"SecondsNewTarget", {50, 30, TargetUnit::Seconds, TagRule::OnlyTagged}, Detector(200, 30, 1),
                  {TargetChoice::Seconds, 120, true, "20"}, {20, 120, TargetUnit::Seconds, TagRule::OnlyTagged}, 120, 1},
        // 245 / 100 * 30 = 73.5, which goes to the even neighbour 74.
        ApplyCase{"PercentageHalfGoesToEven", {50, 30, TargetUnit::Seconds, TagRule::OnlyTagged}, Detector(245, 30, 0),
                  {TargetChoice::Percentage, 30, true, "50"}, {50, 30, TargetUnit::Percentage, TagRule::OnlyTagged}, 74, 0},
        // 5 / 100 * 50 = 2.5 goes down to 2.
        ApplyCase{"PercentageHalfDownToEven", {50, 30, TargetUnit::Seconds, TagRule::OnlyTagged}, Detector(5, 30, 0),
                  {TargetChoice::Percentage, 50, true, "50"}, {50, 50, TargetUnit::Percentage, TagRule::OnlyTagged}, 2, 0},
        ApplyCase{"PercentageUnknownLength", {50, 30, TargetUnit::Seconds, TagRule::OnlyTagged}, Detector(0, 30, 0),
                  {TargetChoice::Percentage, 60, true, "50"}, {50, 60, TargetUnit::Percentage, TagRule::OnlyTagged}, 0, 0},
        // Neither button: only Target follows the slider.
        ApplyCase{"NeitherButton", {50, 30, TargetUnit{5}, TagRule::OnlyTagged}, Detector(200, 44, 0),
                  {TargetChoice::None, 90, true, "50"}, {50, 90, TargetUnit{5}, TagRule::OnlyTagged}, 44, 0},
        // Switching only-tagged-songs off lets the play in progress count again.
        ApplyCase{"LogSwitchedOffReopensPlay", {50, 30, TargetUnit::Seconds, TagRule::OnlyTagged}, Detector(200, 30, 1),
                  {TargetChoice::Seconds, 30, false, "50"}, {50, 30, TargetUnit::Seconds, TagRule::AnySong}, 30, 0},
        // ... but never a play already counted: it would count twice.
        ApplyCase{"LogSwitchedOffKeepsACountedPlayHandled", {50, 30, TargetUnit::Seconds, TagRule::OnlyTagged}, Counted(Detector(200, 30, 1)),
                  {TargetChoice::Seconds, 30, false, "50"}, {50, 30, TargetUnit::Seconds, TagRule::AnySong}, 30, 1},
        ApplyCase{"LogSwitchedOffFromOddValue", {50, 30, TargetUnit::Seconds, TagRule{2}}, Detector(200, 30, 1),
                  {TargetChoice::Seconds, 30, false, "50"}, {50, 30, TargetUnit::Seconds, TagRule::AnySong}, 30, 0},
        ApplyCase{"LogStaysOffPlayStaysHandled", {50, 30, TargetUnit::Seconds, TagRule::AnySong}, Detector(200, 30, 1),
                  {TargetChoice::Seconds, 30, false, "50"}, {50, 30, TargetUnit::Seconds, TagRule::AnySong}, 30, 1},
        ApplyCase{"LogSwitchedOnPlayStaysHandled", {50, 30, TargetUnit::Seconds, TagRule::AnySong}, Detector(200, 30, 1),
                  {TargetChoice::Seconds, 30, true, "50"}, {50, 30, TargetUnit::Seconds, TagRule::OnlyTagged}, 30, 1},
        ApplyCase{"EntriesZero", {50, 30, TargetUnit::Seconds, TagRule::OnlyTagged}, Detector(200, 30, 0),
                  {TargetChoice::Seconds, 30, true, "0"}, {0, 30, TargetUnit::Seconds, TagRule::OnlyTagged}, 30, 0},
        ApplyCase{"EntriesLeadingZeros", {50, 30, TargetUnit::Seconds, TagRule::OnlyTagged}, Detector(200, 30, 0),
                  {TargetChoice::Seconds, 30, true, "007"}, {7, 30, TargetUnit::Seconds, TagRule::OnlyTagged}, 30, 0},
        ApplyCase{"EntriesMostTheBoxHolds", {50, 30, TargetUnit::Seconds, TagRule::OnlyTagged}, Detector(200, 30, 0),
                  {TargetChoice::Seconds, 30, true, "999"}, {999, 30, TargetUnit::Seconds, TagRule::OnlyTagged}, 30, 0},
        // An empty entries box has no number: the previous Entries stay.
        ApplyCase{"EmptyEntriesKeepsPrevious", {75, 30, TargetUnit::Seconds, TagRule::OnlyTagged}, Detector(200, 30, 0),
                  {TargetChoice::Seconds, 30, true, ""}, {75, 30, TargetUnit::Seconds, TagRule::OnlyTagged}, 30, 0}),
    [](const ::testing::TestParamInfo<ApplyCase>& info) { return info.param.name; });

TEST(ApplyOptionsToProgram, PercentageChosenAboveHundredTakesTheClampedSlider) {
    // The slider stood on 250 seconds; choosing percentage lowers its maximum.
    int value = ClampToSlider(SliderConfigFor(TargetChoice::Percentage), 250);
    AppState state;
    state.detector = Detector(300, 30, 0);
    ApplyOptionsToProgram(state, {TargetChoice::Percentage, value, true, "50"});
    EXPECT_EQ(state.settings.Target, 100);
    EXPECT_EQ(state.settings.Unit, TargetUnit::Percentage);
    // 100 percent of 300 seconds; the unclamped 250 would have meant 750.
    EXPECT_EQ(state.detector.TargetSeconds, 300);
}

TEST(ApplyAndSaveOptions, WritesPrefsWithTheNewSettings) {
    testing::MemoryFileSystem files;
    AppState state;
    state.data = DataFilesIn("data");
    ApplyAndSaveOptions(state, {TargetChoice::Percentage, 40, false, "12"}, files);
    EXPECT_EQ(state.settings.Entries, 12);
    // Stops the test here if nothing was written, because the lookup below throws when the file is
    // absent.
    ASSERT_EQ(files.writes, 1);
    // Formats the settings as they stand after the call, so a file written from the old ones would
    // differ.
    EXPECT_EQ(files.files.at(state.data.prefs), FormatPrefs(state.settings));
}

TEST(ApplyAndSaveOptions, AFailedWriteChangesNothing) {
    testing::MemoryFileSystem files;
    files.failWrites = true;
    AppState state;
    state.data = DataFilesIn("data");
    state.detector.TrackLength = 200;
    // A copy, since a reference would compare the settings with themselves after the call.
    const Settings before = state.settings;
    const int32_t targetBefore = state.detector.TargetSeconds;
    // The error must reach the caller with the state as it was, so new values may not be left in
    // place when the write throws. Had they been applied, the target would be 90 and the entries
    // 5.
    EXPECT_THROW(ApplyAndSaveOptions(state, {TargetChoice::Seconds, 90, true, "5"}, files), SpinTalliesError);
    EXPECT_EQ(state.settings.Target, before.Target);
    EXPECT_EQ(state.settings.Entries, before.Entries);
    // The play in progress keeps its target too, not just the settings.
    EXPECT_EQ(state.detector.TargetSeconds, targetBefore);
    EXPECT_TRUE(files.files.empty());
}

}  // namespace
}  // namespace spintallies
