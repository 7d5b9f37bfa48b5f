#include "prefs/options_logic.h"

#include <gtest/gtest.h>

namespace spintallies {
namespace {

struct FilterCase {
    const char* name;
    int maxLength;
    const char* text;
    const char* once;     // one DigitsOnly pass
    const char* settled;  // what the entries box settles on (maximum 3)
};

class DigitsOnlyTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(DigitsOnlyTest, FiltersLikeTheEntriesBox) {
    const FilterCase& c = GetParam();
    EXPECT_EQ(DigitsOnly(c.maxLength, c.text), c.once);
    EXPECT_EQ(SettleEntriesText(c.text), c.settled);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DigitsOnlyTest,
    ::testing::Values(
        FilterCase{"Empty", 3, "", "", ""},
        FilterCase{"ThreeDigitsStay", 3, "123", "123", "123"},
        FilterCase{"FourthDigitPushesOutTheFirst", 3, "1234", "234", "234"},
        FilterCase{"TypedLetterIsRemoved", 3, "123a", "123", "123"},
        // x and z go in the first pass (y and w move into the checked places),
        // then the first character because five remain; later passes take y, w.
        FilterCase{"PastedMixture", 3, "123xyzw", "23yw", "23"},
        FilterCase{"EveryOccurrenceGoesAtOnce", 3, "a1a2a", "12", "12"},
        FilterCase{"OnlyOneCharacterCutPerPass", 3, "123456", "23456", "456"},
        FilterCase{"NoDigitsAtAll", 3, "abc", "b", ""},
        FilterCase{"BytesAboveAsciiAreNotDigits", 3, "9\xE9" "9", "99", "99"},
        FilterCase{"ColonAndSlashAreJustOutsideTheDigits", 3, "/0:", "0", "0"}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return info.param.name; });

TEST(SliderConfig, PercentageAndSecondsConfigurations) {
    SliderConfig p = SliderConfigFor(TargetChoice::Percentage);
    EXPECT_EQ(p.Minimum, 0);
    EXPECT_EQ(p.Maximum, 100);
    EXPECT_EQ(p.SelectionStart, 60);
    EXPECT_EQ(p.TickFrequency, 10);
    EXPECT_STREQ(p.ToolTip, "Select Percentage");

    SliderConfig s = SliderConfigFor(TargetChoice::Seconds);
    EXPECT_EQ(s.Minimum, 0);
    EXPECT_EQ(s.Maximum, 300);
    EXPECT_EQ(s.SelectionStart, 30);
    EXPECT_EQ(s.TickFrequency, 15);
    EXPECT_STREQ(s.ToolTip, "Select Time In Seconds");

    // Before either button is chosen the slider has the seconds configuration.
    EXPECT_EQ(SliderConfigFor(TargetChoice::None).Maximum, 300);
}

TEST(OptionsView, DefaultSettingsOpenOnSecondsWithThirtyAndFifty) {
    OptionsView v = OptionsViewFromSettings(Settings{});
    EXPECT_EQ(v.Choice, TargetChoice::Seconds);
    EXPECT_EQ(v.Slider.Maximum, 300);
    EXPECT_EQ(v.SliderValue, 30);
    EXPECT_TRUE(v.LogChecked);
    EXPECT_EQ(v.EntriesText, "50");
}

TEST(OptionsView, OddSettingsLoad) {
    Settings s;
    s.TargetType = 7;  // neither button
    s.Target = 250;
    s.IDchklog = 2;
    s.Entries = 1234;
    OptionsView v = OptionsViewFromSettings(s);
    EXPECT_EQ(v.Choice, TargetChoice::None);
    EXPECT_EQ(v.SliderValue, 250);
    EXPECT_FALSE(v.LogChecked);
    EXPECT_EQ(v.EntriesText, "234");

    s.TargetType = 0;
    s.Target = 250;  // above the percentage maximum: the slider holds 100
    EXPECT_EQ(OptionsViewFromSettings(s).SliderValue, 100);
}

struct ApplyCase {
    const char* name;
    Settings before;
    DetectorState detectorBefore;
    OptionsInput input;
    Settings after;
    int32_t targetSeconds;
    int32_t playLogged;
};

DetectorState Detector(int32_t trackLength, int32_t targetSeconds, int32_t playLogged) {
    DetectorState d;
    d.TrackLength = trackLength;
    d.TargetSeconds = targetSeconds;
    d.PlayLogged = playLogged;
    return d;
}

class ApplyOptionsTest : public ::testing::TestWithParam<ApplyCase> {};

TEST_P(ApplyOptionsTest, SettingsAndPlayInProgress) {
    const ApplyCase& c = GetParam();
    Settings s = c.before;
    DetectorState d = c.detectorBefore;
    ApplyOptions(c.input, s, d);
    EXPECT_EQ(s.Target, c.after.Target);
    EXPECT_EQ(s.TargetType, c.after.TargetType);
    EXPECT_EQ(s.IDchklog, c.after.IDchklog);
    EXPECT_EQ(s.Entries, c.after.Entries);
    EXPECT_EQ(d.TargetSeconds, c.targetSeconds);
    EXPECT_EQ(d.PlayLogged, c.playLogged);
    EXPECT_EQ(d.TrackLength, c.detectorBefore.TrackLength);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ApplyOptionsTest,
    ::testing::Values(
        ApplyCase{"SecondsUnchanged", {50, 30, 1, 1}, Detector(200, 30, 1),
                  {TargetChoice::Seconds, 30, true, "50"}, {50, 30, 1, 1}, 30, 1},
        ApplyCase{"SecondsNewTarget", {50, 30, 1, 1}, Detector(200, 30, 1),
                  {TargetChoice::Seconds, 120, true, "20"}, {20, 120, 1, 1}, 120, 1},
        // 245 / 100 * 30 = 73.5, which goes to the even neighbour 74.
        ApplyCase{"PercentageHalfGoesToEven", {50, 30, 1, 1}, Detector(245, 30, 0),
                  {TargetChoice::Percentage, 30, true, "50"}, {50, 30, 0, 1}, 74, 0},
        // 5 / 100 * 50 = 2.5 goes down to 2.
        ApplyCase{"PercentageHalfDownToEven", {50, 30, 1, 1}, Detector(5, 30, 0),
                  {TargetChoice::Percentage, 50, true, "50"}, {50, 50, 0, 1}, 2, 0},
        ApplyCase{"PercentageUnknownLength", {50, 30, 1, 1}, Detector(0, 30, 0),
                  {TargetChoice::Percentage, 60, true, "50"}, {50, 60, 0, 1}, 0, 0},
        // Neither button: only Target follows the slider.
        ApplyCase{"NeitherButton", {50, 30, 5, 1}, Detector(200, 44, 0),
                  {TargetChoice::None, 90, true, "50"}, {50, 90, 5, 1}, 44, 0},
        // Switching only-tagged-songs off lets the play in progress count again.
        ApplyCase{"LogSwitchedOffReopensPlay", {50, 30, 1, 1}, Detector(200, 30, 1),
                  {TargetChoice::Seconds, 30, false, "50"}, {50, 30, 1, 0}, 30, 0},
        ApplyCase{"LogSwitchedOffFromOddValue", {50, 30, 1, 2}, Detector(200, 30, 1),
                  {TargetChoice::Seconds, 30, false, "50"}, {50, 30, 1, 0}, 30, 0},
        ApplyCase{"LogStaysOffPlayStaysHandled", {50, 30, 1, 0}, Detector(200, 30, 1),
                  {TargetChoice::Seconds, 30, false, "50"}, {50, 30, 1, 0}, 30, 1},
        ApplyCase{"LogSwitchedOnPlayStaysHandled", {50, 30, 1, 0}, Detector(200, 30, 1),
                  {TargetChoice::Seconds, 30, true, "50"}, {50, 30, 1, 1}, 30, 1},
        ApplyCase{"EntriesZero", {50, 30, 1, 1}, Detector(200, 30, 0),
                  {TargetChoice::Seconds, 30, true, "0"}, {0, 30, 1, 1}, 30, 0},
        ApplyCase{"EntriesLeadingZeros", {50, 30, 1, 1}, Detector(200, 30, 0),
                  {TargetChoice::Seconds, 30, true, "007"}, {7, 30, 1, 1}, 30, 0},
        ApplyCase{"EntriesMostTheBoxHolds", {50, 30, 1, 1}, Detector(200, 30, 0),
                  {TargetChoice::Seconds, 30, true, "999"}, {999, 30, 1, 1}, 30, 0},
        // An empty entries box has no number: the previous Entries stay.
        ApplyCase{"EmptyEntriesKeepsPrevious", {75, 30, 1, 1}, Detector(200, 30, 0),
                  {TargetChoice::Seconds, 30, true, ""}, {75, 30, 1, 1}, 30, 0}),
    [](const ::testing::TestParamInfo<ApplyCase>& info) { return info.param.name; });

TEST(ApplyOptions, PercentageChosenAboveHundredTakesTheClampedSlider) {
    // The slider stood on 250 seconds; choosing percentage lowers its maximum.
    int value = ClampToSlider(SliderConfigFor(TargetChoice::Percentage), 250);
    Settings s;
    DetectorState d = Detector(300, 30, 0);
    ApplyOptions({TargetChoice::Percentage, value, true, "50"}, s, d);
    EXPECT_EQ(s.Target, 100);
    EXPECT_EQ(s.TargetType, 0);
    EXPECT_EQ(d.TargetSeconds, 300);
}

struct TabCase {
    bool tab, ctrl, shift, alt;
    int current, count;
    bool cycles;
    int next;
};

class TabCycleTest : public ::testing::TestWithParam<TabCase> {};

TEST_P(TabCycleTest, CtrlTabOnly) {
    const TabCase& c = GetParam();
    EXPECT_EQ(IsTabCycleKey(c.tab, c.ctrl, c.shift, c.alt), c.cycles);
    if (c.cycles) {
        EXPECT_EQ(NextTab(c.current, c.count), c.next);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TabCycleTest,
                         ::testing::Values(TabCase{true, true, false, false, 1, 2, true, 2},
                                           TabCase{true, true, false, false, 2, 2, true, 1},
                                           TabCase{true, true, true, false, 2, 2, false, 0},
                                           TabCase{true, true, false, true, 1, 2, false, 0},
                                           TabCase{true, false, false, false, 1, 2, false, 0},
                                           TabCase{false, true, false, false, 1, 2, false, 0}));

}  // namespace
}  // namespace spintallies
