// The options dialog, "Preferences": the same controls, slider
// configurations, entries filter, Ctrl+Tab, Apply, OK and Cancel as on
// Windows; what they do comes from the options logic (prefs/options_logic).
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <array>
#include <functional>
#include <vector>

#include "app/app_state.h"
#include "core/file_io.h"
#include "prefs/options_logic.h"

namespace spintallies {

class OptionsDialog : public QDialog {
public:
    // afterSave runs once Apply or OK has stored the settings: it rebuilds the chart on show.
    OptionsDialog(AppState& state, FileSystem& files, std::function<void()> refreshChart);

    // Apply: prefs.dat first, then settings, play in progress and
    // chart. False when prefs.dat could not be written: nothing changed and
    // the user has been told.
    bool Apply();

    // A page of the program's own after the two tabs (the Linux Players and
    // Start pages): a tab with `title`, `page` in the panel's place, and
    // `apply` run by Apply and OK after prefs.dat is written (false: it failed
    // and told).
    void AddPage(const QString& title, const QString& toolTip, QWidget* page, std::function<bool()> apply);

    QTabBar* Tabs() const { return tabs_; }
    QWidget* Panel(int index) const {
        return index < 2 ? panels_[static_cast<size_t>(index)] : extraPanels_[static_cast<size_t>(index - 2)];
    }
    QRadioButton* PercentageButton() const { return percentageButton_; }
    QRadioButton* SecondsButton() const { return secondsButton_; }
    QSlider* Slider() const { return slider_; }
    QCheckBox* LogCheck() const { return onlyTaggedCheck_; }
    QLineEdit* EntriesBox() const { return entriesBox_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Choose(TargetChoice choice);
    void ShowTab(int index);
    void FilterEntries();
    void ShowSliderValue();

    AppState& state_;
    FileSystem& files_;
    std::function<void()> refreshChart_;
    QTabBar* tabs_ = nullptr;
    std::array<QWidget*, 2> panels_{};
    QRadioButton* percentageButton_ = nullptr;  // percentage
    QRadioButton* secondsButton_ = nullptr;  // seconds
    QSlider* slider_ = nullptr;
    QLabel* sliderValue_ = nullptr;  // what the slider's value means
    QCheckBox* onlyTaggedCheck_ = nullptr;
    QLineEdit* entriesBox_ = nullptr;
    TargetChoice choice_ = TargetChoice::None;
    std::vector<QWidget*> extraPanels_;
    std::vector<std::function<bool()>> extraApply_;
};

}  // namespace spintallies
