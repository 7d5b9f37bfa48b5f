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
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Options..."));
    setAttribute(Qt::WA_DeleteOnClose);  // OK and Cancel unload it
    setModal(false);
    setFixedSize(330, 236);

    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("tbsOptions"));
    tabs_->setGeometry(8, 8, 314, 24);
    tabs_->addTab(QStringLiteral("Logging"));
    tabs_->setTabToolTip(0, QStringLiteral("Logging"));
    tabs_->addTab(QStringLiteral("Display"));
    tabs_->setTabToolTip(1, QStringLiteral("Display Options"));
    tabs_->setFocusPolicy(Qt::NoFocus);
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) { ShowTab(index); });

    for (size_t i = 0; i < panels_.size(); ++i) {
        panels_[i] = new QWidget(this);
        panels_[i]->setObjectName(QStringLiteral("picOptions%1").arg(i));
        panels_[i]->setGeometry(8, 32, 314, 160);
    }

    // Tab 1, "Logging".
    auto* fraLog1 = new QGroupBox(QStringLiteral("Position To Log Current Track"), panels_[0]);
    fraLog1->setObjectName(QStringLiteral("fraLog1"));
    fraLog1->setGeometry(6, 6, 302, 148);
    Label(fraLog1, "Label1", QStringLiteral("Seconds:"), QRect(16, 26, 60, 18));
    option2_ = new QRadioButton(fraLog1);
    option2_->setObjectName(QStringLiteral("Option2"));
    option2_->setGeometry(78, 26, 20, 18);
    Label(fraLog1, "Label2", QStringLiteral("Percentage:"), QRect(130, 26, 80, 18));
    option1_ = new QRadioButton(fraLog1);
    option1_->setObjectName(QStringLiteral("Option1"));
    option1_->setGeometry(212, 26, 20, 18);
    slider_ = new QSlider(Qt::Horizontal, fraLog1);
    slider_->setObjectName(QStringLiteral("Slider1"));
    slider_->setGeometry(12, 52, 278, 36);
    slider_->setTickPosition(QSlider::TicksBelow);
    auto* lblLog = Label(fraLog1, "lblLog", QStringLiteral("Only Log Songs Which Have An ID Tag"),
                         QRect(16, 98, 150, 34));
    lblLog->setWordWrap(true);
    chkLog_ = new QCheckBox(fraLog1);
    chkLog_->setObjectName(QStringLiteral("chkLog"));
    chkLog_->setGeometry(172, 106, 20, 18);
    connect(option1_, &QRadioButton::clicked, this, [this] { Choose(TargetChoice::Percentage); });
    connect(option2_, &QRadioButton::clicked, this, [this] { Choose(TargetChoice::Seconds); });

    // Tab 2, "Display".
    auto* fraDisplay1 = new QGroupBox(QStringLiteral("Chart Entries"), panels_[1]);
    fraDisplay1->setObjectName(QStringLiteral("fraDisplay1"));
    fraDisplay1->setGeometry(6, 6, 302, 70);
    auto* lblTop100 = Label(fraDisplay1, "lblTop100", QStringLiteral("Number Of Entries To Show In The Chart:"),
                            QRect(12, 20, 226, 40));
    lblTop100->setWordWrap(true);  // desktop fonts run wider than the Windows one
    txtEntries_ = new QLineEdit(fraDisplay1);
    txtEntries_->setObjectName(QStringLiteral("txtEntries"));
    txtEntries_->setGeometry(244, 28, 44, 22);
    connect(txtEntries_, &QLineEdit::textChanged, this, [this] { FilterEntries(); });

    // Below the tabs, left to right.
    auto* cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(80, 200, 76, 26);
    auto* cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(162, 200, 76, 26);
    auto* cmdApply = new QPushButton(QStringLiteral("Apply"), this);
    cmdApply->setObjectName(QStringLiteral("cmdApply"));
    cmdApply->setGeometry(244, 200, 76, 26);
    cmdOK->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);
    cmdApply->setAutoDefault(false);
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        if (Apply()) close();
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { close(); });
    connect(cmdApply, &QPushButton::clicked, this, [this] { Apply(); });

    // Form_Load: the controls from the settings.
    const OptionsView view = OptionsViewFromSettings(state_.settings);
    Choose(view.Choice);
    option1_->setChecked(view.Choice == TargetChoice::Percentage);
    option2_->setChecked(view.Choice == TargetChoice::Seconds);
    if (view.Choice == TargetChoice::None) {
        // Neither button: exclusive radio buttons cannot show that once one
        // was on, so switch exclusivity off while none is chosen.
        option1_->setAutoExclusive(false);
        option2_->setAutoExclusive(false);
        option1_->setChecked(false);
        option2_->setChecked(false);
        option1_->setAutoExclusive(true);
        option2_->setAutoExclusive(true);
    }
    slider_->setValue(view.SliderValue);
    chkLog_->setChecked(view.LogChecked);
    txtEntries_->setText(QString::fromStdString(view.EntriesText));
    ShowTab(0);

    // The dialog sees key presses before its controls (Ctrl+Tab).
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
}

void OptionsDialog::Choose(TargetChoice choice) {
    choice_ = choice;
    const SliderConfig config = SliderConfigFor(choice);
    slider_->setMinimum(config.Minimum);
    slider_->setMaximum(config.Maximum);
    slider_->setTickInterval(config.TickFrequency);
    slider_->setPageStep(config.TickFrequency);
    slider_->setToolTip(QString::fromLatin1(config.ToolTip));
}

void OptionsDialog::ShowTab(int index) {
    for (int i = 0; i < tabs_->count(); ++i) {
        const bool selected = i == index;
        Panel(i)->setVisible(selected);
        Panel(i)->setEnabled(selected);
    }
}

void OptionsDialog::AddPage(const QString& title, const QString& toolTip, QWidget* page,
                            std::function<bool()> apply) {
    page->setParent(this);
    page->setGeometry(panels_[0]->geometry());
    extraPanels_.push_back(page);
    extraApply_.push_back(std::move(apply));
    const int index = tabs_->addTab(title);
    tabs_->setTabToolTip(index, toolTip);
    for (QWidget* child : page->findChildren<QWidget*>()) child->installEventFilter(this);
    page->installEventFilter(this);
    ShowTab(tabs_->currentIndex());
}

void OptionsDialog::FilterEntries() {
    const std::string text = txtEntries_->text().toStdString();
    const std::string settled = SettleEntriesText(text);
    if (settled != text) txtEntries_->setText(QString::fromStdString(settled));
}

bool OptionsDialog::Apply() {
    OptionsInput input;
    input.Choice = choice_;
    input.SliderValue = slider_->value();
    input.LogChecked = chkLog_->isChecked();
    input.EntriesText = txtEntries_->text().toStdString();
    const ApplyOutcome outcome = SaveThenApplyOptions(state_, input, files_);
    if (!outcome.message.empty()) {
        QMessageBox::warning(this, QStringLiteral("SpinTallies"), QString::fromUtf8(outcome.message));
    }
    if (outcome.entriesText) txtEntries_->setText(QString::fromStdString(*outcome.entriesText));
    if (outcome.refreshChart && refreshChart_) refreshChart_();
    if (!outcome.saved) return false;
    bool saved = true;
    for (const std::function<bool()>& apply : extraApply_) saved = apply() && saved;
    return saved;
}

bool OptionsDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = key->modifiers();
        if (IsTabCycleKey(key->key() == Qt::Key_Tab, mods.testFlag(Qt::ControlModifier),
                          mods.testFlag(Qt::ShiftModifier), mods.testFlag(Qt::AltModifier) ||
                                                                mods.testFlag(Qt::MetaModifier))) {
            tabs_->setCurrentIndex(NextTab(tabs_->currentIndex() + 1, tabs_->count()) - 1);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace spintallies
