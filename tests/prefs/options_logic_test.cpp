/*
 * Checks the logic behind the options window without opening one: filtering the entries box,
 * setting up and labelling the slider, turning stored settings into what the window shows, and the
 * key that changes tabs. The functions are called with plain values and their results compared.
 * Stored values outside the usual choices still have to give a view that can be shown.
 */
#include "prefs/options_logic.h"

#include <gtest/gtest.h>

namespace spintallies {
namespace {

struct FilterCase {
    const char* name;
    // Goes to the single pass; SettleEntriesText takes no maximum, so the last column holds for 3
    // whatever stands here.
    int maxLength;
    const char* text;
    const char* once;     // one DigitsOnly pass
    const char* settled;  // what the entries box settles on (maximum 3)
};

// A case prints as its name.
void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }

class DigitsOnlyTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(DigitsOnlyTest, FiltersLikeTheEntriesBox) {
    const FilterCase& c = GetParam();
    EXPECT_EQ(DigitsOnly(c.maxLength, c.text), c.once);
    EXPECT_EQ(SettleEntriesText(c.text), c.settled);
}

// A pass removes a wrong character everywhere at once, but what slides into a place already
// checked is missed: in "abc", removing a moves b to the front, c goes next, and b is left for a
// later pass. Length is cut by one character from the front in each pass, so "123456" gives
// "23456" first and settles on "456". The literal with \xE9 is split because the following 9 would
// otherwise be read as part of the hex escape.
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

// SelectionStart is the mark on the slider, 60 percent or 30 seconds, and must lie between that
// choice's own limits.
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

// The number beside the slider, as it moves.
TEST(SliderConfig, SaysWhatTheValueMeans) {
    const struct {
        TargetChoice choice;
        int value;
        const char* text;
    } cases[] = {
        {TargetChoice::Seconds, 30, "30 seconds"},     {TargetChoice::Seconds, 1, "1 second"},
        {TargetChoice::Seconds, 0, "0 seconds"},       {TargetChoice::Seconds, 119, "119 seconds"},
        {TargetChoice::Seconds, 125, "125 seconds (2:05)"}, {TargetChoice::Seconds, 300, "300 seconds (5:00)"},
        {TargetChoice::Percentage, 60, "60%"},         {TargetChoice::Percentage, 0, "0%"},
        {TargetChoice::None, 30, ""},
    };
    // One second is singular and zero is plural. Longer times also get minutes, with the seconds
    // in two digits: 125 is 2 * 60 + 5, so "(2:05)", while 119 still stands alone. With no choice
    // made the text is empty. The value is printed on failure because the rows have no names.
    for (const auto& c : cases) EXPECT_EQ(SliderValueText(c.choice, c.value), c.text) << c.value;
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
    // With no button chosen the slider has the seconds range, up to 300, so the target of 250 fits
    // and is kept.
    s.Unit = TargetUnit{7};  // neither button
    s.Target = 250;
    // Neither of the values 0 and 1 used elsewhere; the box must show as unchecked.
    s.Counting = TagRule{2};
    // One digit too many for the entries box, which drops the first and shows "234".
    s.Entries = 1234;
    OptionsView v = OptionsViewFromSettings(s);
    EXPECT_EQ(v.Choice, TargetChoice::None);
    EXPECT_EQ(v.SliderValue, 250);
    EXPECT_FALSE(v.LogChecked);
    EXPECT_EQ(v.EntriesText, "234");

    s.Unit = TargetUnit::Percentage;
    s.Target = 250;  // above the percentage maximum: the slider holds 100
    EXPECT_EQ(OptionsViewFromSettings(s).SliderValue, 100);
}

struct TabCase {
    const char* name;
    bool tab, ctrl, shift, alt;
    // Tabs count from 1, so after tab 2 of 2 comes 1, not 0.
    int current, count;
    bool cycles;
    // Compared just when the key cycles; the 0 in the other rows is a filler and no tab number.
    int next;
};

// A case prints as its name.
void PrintTo(const TabCase& c, std::ostream* os) { *os << c.name; }

class TabCycleTest : public ::testing::TestWithParam<TabCase> {};

TEST_P(TabCycleTest, CtrlTabOnly) {
    const TabCase& c = GetParam();
    EXPECT_EQ(IsTabCycleKey(c.tab, c.ctrl, c.shift, c.alt), c.cycles);
    if (c.cycles) {
        EXPECT_EQ(NextTab(c.current, c.count), c.next);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TabCycleTest,
                         ::testing::Values(TabCase{"CtrlTabGoesToTheNextTab", true, true, false, false, 1, 2, true, 2},
                                           TabCase{"CtrlTabWrapsToTheFirst", true, true, false, false, 2, 2, true, 1},
                                           TabCase{"CtrlShiftTabDoesNotCycle", true, true, true, false, 2, 2, false, 0},
                                           TabCase{"CtrlAltTabDoesNotCycle", true, true, false, true, 1, 2, false, 0},
                                           TabCase{"TabAloneDoesNotCycle", true, false, false, false, 1, 2, false, 0},
                                           TabCase{"CtrlAloneDoesNotCycle", false, true, false, false, 1, 2, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace spintallies
