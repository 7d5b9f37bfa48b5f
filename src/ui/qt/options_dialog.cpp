/*
 * Builds the options dialog, fills its controls from the settings and writes them back on Apply or
 * OK. The two built-in panels and any pages added later share one rectangle, and ShowTab leaves
 * just the current one visible. Choose sets what the slider measures and its range, so it has to
 * run before a slider value is set. Apply gathers the controls into an OptionsInput, has it saved,
 * and then runs the callbacks of the added pages. An event filter on the dialog and its controls
 * catches the tab-cycling key before a control can use it.
 */
#include "ui/qt/options_dialog.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include "core/errors.h"
#include "ui/model/apply_outcome.h"

namespace spintallies {

namespace {

QLabel* Label(QWidget* parent, const char* name, const QString& text, const QRect& place) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(place);
    return label;
}

}  // namespace

OptionsDialog::OptionsDialog(AppState& state, FileSystem& files, std::function<void()> refreshChart)
    : QDialog(nullptr), state_(state), files_(files), refreshChart_(std::move(refreshChart)) {
    setObjectName(QStringLiteral("optionsDialog"));
    setWindowTitle(QString::fromLatin1(kOptionsTitle));
    // Closing deletes the object, so it must be created with new, and a pointer kept elsewhere
    // dangles after close().
    setAttribute(Qt::WA_DeleteOnClose);  // OK and Cancel unload it
    setModal(false);
    setFixedSize(330, 236);

    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("tabs"));
    tabs_->setGeometry(8, 8, 314, 24);
    tabs_->addTab(QStringLiteral("Logging"));
    tabs_->setTabToolTip(0, QStringLiteral("Logging"));
    tabs_->addTab(QStringLiteral("Display"));
    tabs_->setTabToolTip(1, QStringLiteral("Display Options"));
    // The tab bar takes no keyboard focus; the keyboard changes tabs through eventFilter instead.
    tabs_->setFocusPolicy(Qt::NoFocus);
    // Connected after the first addTab, which itself emits currentChanged. Were it connected
    // earlier, ShowTab would run while panels_ still holds null pointers.
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) { ShowTab(index); });

    for (size_t i = 0; i < panels_.size(); ++i) {
        panels_[i] = new QWidget(this);
        panels_[i]->setObjectName(QStringLiteral("panel%1").arg(i));
        panels_[i]->setGeometry(8, 32, 314, 160);
    }

    // Tab 1, "Logging".
    auto* targetFrame = new QGroupBox(QStringLiteral("Position To Log Current Track"), panels_[0]);
    targetFrame->setObjectName(QStringLiteral("targetFrame"));
    targetFrame->setGeometry(6, 6, 302, 148);
    Label(targetFrame, "secondsLabel", QStringLiteral("Seconds:"), QRect(16, 26, 60, 18));
    secondsButton_ = new QRadioButton(targetFrame);
    secondsButton_->setObjectName(QStringLiteral("secondsButton"));
    secondsButton_->setGeometry(78, 26, 20, 18);
    Label(targetFrame, "percentageLabel", QStringLiteral("Percentage:"), QRect(130, 26, 80, 18));
    percentageButton_ = new QRadioButton(targetFrame);
    percentageButton_->setObjectName(QStringLiteral("percentageButton"));
    percentageButton_->setGeometry(212, 26, 20, 18);
    slider_ = new QSlider(Qt::Horizontal, targetFrame);
    slider_->setObjectName(QStringLiteral("targetSlider"));
    slider_->setGeometry(12, 52, 278, 36);
    slider_->setTickPosition(QSlider::TicksBelow);
    // What the slider's value means, as it moves.
    sliderValue_ = Label(targetFrame, "sliderValueLabel", QString(), QRect(170, 84, 120, 14));
    sliderValue_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Catches changes made in code as well as by hand, including the clamping when Choose narrows
    // the range. sliderValue_ has to exist by then.
    connect(slider_, &QSlider::valueChanged, this, [this] { ShowSliderValue(); });
    auto* onlyTaggedLabel = Label(targetFrame, "onlyTaggedLabel", QStringLiteral("Only Log Songs Which Have An ID Tag"),
                         QRect(16, 98, 150, 34));
    onlyTaggedLabel->setWordWrap(true);
    onlyTaggedCheck_ = new QCheckBox(targetFrame);
    onlyTaggedCheck_->setObjectName(QStringLiteral("onlyTaggedCheck"));
    onlyTaggedCheck_->setGeometry(172, 106, 20, 18);
    // clicked is emitted for the user's clicks but not by setChecked, so the opening code below
    // can set the buttons without running Choose again.
    connect(percentageButton_, &QRadioButton::clicked, this, [this] { Choose(TargetChoice::Percentage); });
    connect(secondsButton_, &QRadioButton::clicked, this, [this] { Choose(TargetChoice::Seconds); });

    // Tab 2, "Display".
    auto* entriesFrame = new QGroupBox(QStringLiteral("Chart Entries"), panels_[1]);
    entriesFrame->setObjectName(QStringLiteral("entriesFrame"));
    entriesFrame->setGeometry(6, 6, 302, 88);
    auto* entriesLabel = Label(entriesFrame, "entriesLabel", QStringLiteral("Number Of Entries To Show In The Chart:"),
                            QRect(12, 20, 226, 40));
    entriesLabel->setWordWrap(true);  // desktop fonts run wider than the Windows one
    entriesBox_ = new QLineEdit(entriesFrame);
    entriesBox_->setObjectName(QStringLiteral("entriesBox"));
    entriesBox_->setGeometry(244, 28, 44, 22);
    // textChanged also fires for setText, so the text from the settings and the text Apply puts
    // back pass through the filter too.
    connect(entriesBox_, &QLineEdit::textChanged, this, [this] { FilterEntries(); });
    Label(entriesFrame, "entriesHint", QString::fromLatin1(kEntriesHint), QRect(12, 64, 280, 16));

    // Below the tabs, left to right.
    auto* okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setGeometry(80, 200, 76, 26);
    auto* cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setGeometry(162, 200, 76, 26);
    auto* applyButton = new QPushButton(QStringLiteral("Apply"), this);
    applyButton->setObjectName(QStringLiteral("applyButton"));
    applyButton->setGeometry(244, 200, 76, 26);
    // Push buttons in a QDialog are auto-default unless told otherwise; without these three lines
    // Enter in the entries box would click one of them.
    okButton->setAutoDefault(false);
    cancelButton->setAutoDefault(false);
    applyButton->setAutoDefault(false);
    connect(okButton, &QPushButton::clicked, this, [this] {
        // A failed save keeps the dialog open, with the user's input still in the controls.
        if (Apply()) close();
    });
    connect(cancelButton, &QPushButton::clicked, this, [this] { close(); });
    connect(applyButton, &QPushButton::clicked, this, [this] { Apply(); });

    // Opening: the controls from the settings.
    const OptionsView view = OptionsViewFromSettings(state_.settings);
    // Must come before setValue below: a new QSlider runs from 0 to 99, so a saved value of 150
    // would be cut to 99 before the real range was set.
    Choose(view.Choice);
    percentageButton_->setChecked(view.Choice == TargetChoice::Percentage);
    secondsButton_->setChecked(view.Choice == TargetChoice::Seconds);
    if (view.Choice == TargetChoice::None) {
        // Neither button: exclusive radio buttons cannot show that once one
        // was on, so switch exclusivity off while none is chosen.
        percentageButton_->setAutoExclusive(false);
        secondsButton_->setAutoExclusive(false);
        percentageButton_->setChecked(false);
        secondsButton_->setChecked(false);
        percentageButton_->setAutoExclusive(true);
        secondsButton_->setAutoExclusive(true);
    }
    slider_->setValue(view.SliderValue);
    onlyTaggedCheck_->setChecked(view.LogChecked);
    entriesBox_->setText(QString::fromStdString(view.EntriesText));
    ShowTab(0);

    // The dialog sees key presses before its controls (Ctrl+Tab).
    installEventFilter(this);
    // findChildren goes through all levels, but finds only what exists now; AddPage installs the
    // filter on later pages itself.
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // Centres the dialog on the primary screen: at 1920 by 1080 with the fixed 330 by 236, the
        // offsets are 795 and 422.
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
}

void OptionsDialog::Choose(TargetChoice choice) {
    // Stored first, because the range changes below can move the slider and so call
    // ShowSliderValue, which reads choice_.
    choice_ = choice;
    const SliderConfig config = SliderConfigFor(choice);
    slider_->setMinimum(config.Minimum);
    slider_->setMaximum(config.Maximum);
    slider_->setTickInterval(config.TickFrequency);
    slider_->setPageStep(config.TickFrequency);
    slider_->setToolTip(QString::fromLatin1(config.ToolTip));
    // Called outright since the slider may keep its value, and so emit nothing, while the meaning
    // of that value has changed.
    ShowSliderValue();
}

void OptionsDialog::ShowSliderValue() {
    sliderValue_->setText(QString::fromStdString(SliderValueText(choice_, slider_->value())));
}

// Walks all tabs and asks Panel for each, so every tab needs its panel: tabs 0 and 1 use panels_,
// tab 2 uses extraPanels_[0]. Panels out of sight are disabled as well as hidden.
void OptionsDialog::ShowTab(int index) {
    for (int i = 0; i < tabs_->count(); ++i) {
        const bool selected = i == index;
        Panel(i)->setVisible(selected);
        Panel(i)->setEnabled(selected);
    }
}

void OptionsDialog::AddPage(const QString& title, const QString& toolTip, QWidget* page,
                            std::function<bool()> apply) {
    // Hands ownership to the dialog. Reparenting also hides the widget, so its visibility is
    // settled by ShowTab at the end.
    page->setParent(this);
    page->setGeometry(panels_[0]->geometry());
    // The panel is stored before its tab is added, so that Panel can answer for the new index as
    // soon as the tab count includes it.
    extraPanels_.push_back(page);
    extraApply_.push_back(std::move(apply));
    const int index = tabs_->addTab(title);
    tabs_->setTabToolTip(index, toolTip);
    for (QWidget* child : page->findChildren<QWidget*>()) child->installEventFilter(this);
    page->installEventFilter(this);
    // Appending a tab leaves the current one as it was and emits no currentChanged, so the panels
    // are brought into line here.
    ShowTab(tabs_->currentIndex());
}

void OptionsDialog::FilterEntries() {
    const std::string text = entriesBox_->text().toStdString();
    const std::string settled = SettleEntriesText(text);
    // setText emits textChanged and enters this method again. The comparison ends that: once
    // SettleEntriesText returns its input unchanged, nothing more is set.
    if (settled != text) entriesBox_->setText(QString::fromStdString(settled));
}

bool OptionsDialog::Apply() {
    OptionsInput input;
    input.Choice = choice_;
    input.SliderValue = slider_->value();
    input.LogChecked = onlyTaggedCheck_->isChecked();
    input.EntriesText = entriesBox_->text().toStdString();
    const ApplyOutcome outcome = SaveThenApplyOptions(state_, input, files_);
    // The message is tested apart from outcome.saved, so a warning can be shown even when the save
    // went through.
    if (!outcome.message.empty()) {
        QMessageBox::warning(this, QStringLiteral("SpinTallies"), QString::fromUtf8(outcome.message));
    }
    if (outcome.entriesText) entriesBox_->setText(QString::fromStdString(*outcome.entriesText));
    // An empty std::function throws when called, so a dialog made without a refresh callback is
    // allowed for here.
    if (outcome.refreshChart && refreshChart_) refreshChart_();
    // When the main settings were not saved, the added pages are not applied either.
    if (!outcome.saved) return false;
    bool saved = true;
    // apply() stands first so that each page is run even after another has failed. With false from
    // the first page and true from the second, both run and the result is false; the other order
    // would skip the second.
    for (const std::function<bool()>& apply : extraApply_) saved = apply() && saved;
    return saved;
}

bool OptionsDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = key->modifiers();
        // Alt and Meta are passed as one flag, so IsTabCycleKey cannot tell them apart.
        if (IsTabCycleKey(key->key() == Qt::Key_Tab, mods.testFlag(Qt::ControlModifier),
                          mods.testFlag(Qt::ShiftModifier), mods.testFlag(Qt::AltModifier) ||
                                                                mods.testFlag(Qt::MetaModifier))) {
            // NextTab counts tabs from 1 and Qt from 0: on index 1 of three tabs it is given 2 and
            // 3, and an answer of 3 selects index 2. The change of index then runs ShowTab through
            // the signal.
            tabs_->setCurrentIndex(NextTab(tabs_->currentIndex() + 1, tabs_->count()) - 1);
            // Ends the event here; passed on, Tab could also move the focus between the controls.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace spintallies
