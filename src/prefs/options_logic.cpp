/*
 * Turns stored settings into what the dialog shows, and the dialog's controls back into settings,
 * with no state of its own. OptionsViewFromSettings picks the choice first, because the slider's
 * range and then its clamped value follow from it. SettleEntriesText runs in both directions, so
 * the box and the stored number go through the same filter.
 */
#include "prefs/options_logic.h"

#include <algorithm>

namespace spintallies {

std::string DigitsOnly(int maxLength, std::string text) {
    // The index moves on after an erase, so with "a-5" the first pass takes out "a", skips the "-"
    // now at index 0 and returns "-5"; the second pass made by SettleEntriesText gives "5".
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c > 57 || c < 48) {
            text.erase(std::remove(text.begin(), text.end(), static_cast<char>(c)), text.end());
        }
    }
    if (maxLength >= 0 && text.size() > static_cast<size_t>(maxLength)) text.erase(0, 1);
    return text;
}

std::string SettleEntriesText(const std::string& text) {
    std::string current = text;
    for (;;) {
        std::string next = DigitsOnly(3, current);
        // Every pass that changes the text shortens it, so the loop ends; "12345" goes through
        // "2345" to "345".
        if (next == current) return current;
        current = std::move(next);
    }
}

SliderConfig SliderConfigFor(TargetChoice choice) {
    if (choice == TargetChoice::Percentage) return {0, 100, 60, 10, "Select Percentage"};
    return {0, 300, 30, 15, "Select Time In Seconds"};
}

int ClampToSlider(const SliderConfig& config, int value) {
    return std::clamp(value, config.Minimum, config.Maximum);
}

std::string SliderValueText(TargetChoice choice, int value) {
    if (choice == TargetChoice::Percentage) return std::to_string(value) + "%";
    if (choice != TargetChoice::Seconds) return "";
    std::string text = std::to_string(value) + (value == 1 ? " second" : " seconds");
    // From two minutes on, the seconds are padded to two digits: 125 gives "125 seconds (2:05)".
    if (value >= 120) {
        const int seconds = value % 60;
        text += " (" + std::to_string(value / 60) + (seconds < 10 ? ":0" : ":") + std::to_string(seconds) + ")";
    }
    return text;
}

OptionsView OptionsViewFromSettings(const Settings& settings) {
    OptionsView view;
    if (settings.Unit == TargetUnit::Percentage) view.Choice = TargetChoice::Percentage;
    if (settings.Unit == TargetUnit::Seconds) view.Choice = TargetChoice::Seconds;
    view.Slider = SliderConfigFor(view.Choice);
    view.SliderValue = ClampToSlider(view.Slider, settings.Target);
    view.LogChecked = settings.Counting == TagRule::OnlyTagged;
    view.EntriesText = SettleEntriesText(std::to_string(settings.Entries));
    return view;
}

Settings ApplyOptions(const OptionsInput& input, const Settings& before) {
    Settings settings = before;
    settings.Target = input.SliderValue;
    if (input.Choice == TargetChoice::Percentage) settings.Unit = TargetUnit::Percentage;
    if (input.Choice == TargetChoice::Seconds) settings.Unit = TargetUnit::Seconds;
    settings.Counting = input.LogChecked ? TagRule::OnlyTagged : TagRule::AnySong;
    const std::string digits = SettleEntriesText(input.EntriesText);
    // At most three digits are left here, so std::stoi cannot overflow.
    if (!digits.empty()) settings.Entries = std::stoi(digits);
    return settings;
}

int NextTab(int current, int tabCount) {
    if (tabCount <= 0) return current;
    // A current tab outside 1 to tabCount also leads to tab 1.
    return current >= tabCount || current < 1 ? 1 : current + 1;
}

bool IsTabCycleKey(bool isTabKey, bool ctrl, bool shift, bool alt) {
    return isTabKey && ctrl && !shift && !alt;
}

}  // namespace spintallies
