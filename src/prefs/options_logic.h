// What the options dialog does, free of any window: the entries filter, the
// slider configurations, what Apply turns the dialog's controls into, and the
// Ctrl+Tab tab cycling. The Windows and Qt dialogs only mirror these values.
#pragma once

#include <string>

#include "prefs/settings.h"

namespace spintallies {

// Filters an entries text: every character that is not a digit is removed
// (all its occurrences at once, the character moved into its place is not
// looked at in the same pass), then, if the text is still longer than
// maxLength, its first character (one only).
std::string DigitsOnly(int maxLength, std::string text);

// The text the entries box settles on after a change: DigitsOnly with the
// maximum length 3, again and again until it no longer changes the text.
std::string SettleEntriesText(const std::string& text);

// Which of the two target option buttons is selected.
enum class TargetChoice { None, Percentage, Seconds };

// A slider's range, marks and tool tip. The minimum is always 0.
struct SliderConfig {
    int Minimum = 0;
    int Maximum = 0;
    int SelectionStart = 0;
    int TickFrequency = 0;
    const char* ToolTip = "";
};

// The configuration the slider takes when a button is chosen; None gives the
// seconds configuration, the one the slider has before any choice.
SliderConfig SliderConfigFor(TargetChoice choice);

// The value a slider holds once its range is set: clamped into it.
int ClampToSlider(const SliderConfig& config, int value);

// What the slider's value means, shown beside it as it moves: "30 seconds"
// (with minutes from two on: "150 seconds (2:30)"), "1 second", "60%"; empty
// while neither button is chosen (the slider then counts for nothing).
std::string SliderValueText(TargetChoice choice, int value);

// The dialog's title: the words of the menu item that opens it.
inline constexpr const char* kOptionsTitle = "Preferences";

// Said beside the entries box: what 0 means.
inline constexpr const char* kEntriesHint = "0 shows every entry.";

// What the dialog shows when it is loaded from the settings.
struct OptionsView {
    TargetChoice Choice = TargetChoice::None;
    SliderConfig Slider;
    int SliderValue = 0;
    bool LogChecked = false;
    std::string EntriesText;
};

OptionsView OptionsViewFromSettings(const Settings& settings);

// The state of the dialog's controls at Apply or OK.
struct OptionsInput {
    TargetChoice Choice = TargetChoice::None;
    int SliderValue = 0;
    bool LogChecked = false;
    std::string EntriesText;
};

// The settings after Apply: the dialog's values put into `settings`. An
// entries box without a number keeps the previous Entries. Bringing the play
// in progress in line with them, saving and refreshing the chart are the
// caller's next steps.
Settings ApplyOptions(const OptionsInput& input, const Settings& settings);

// Ctrl+Tab: the tab after `current` (1-based), the first after the last.
int NextTab(int current, int tabCount);

// True for the key press that cycles the tabs: Tab with Ctrl as the only modifier.
bool IsTabCycleKey(bool isTabKey, bool ctrl, bool shift, bool alt);

}  // namespace spintallies
