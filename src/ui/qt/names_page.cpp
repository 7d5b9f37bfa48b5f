/*
 * Shows an editable NamesPage and lets the dialog's Apply and OK write it. Ticks and removals
 * change only page_, the copy read at construction; each one is followed by Show, which rebuilds
 * the list, boxes and problem text from page_. ApplyNamesPage alone is given the application state
 * and the file system to write to, so closing the dialog without it drops the edits.
 */
#include "ui/qt/names_page.h"

#include <QMessageBox>
#include <QSignalBlocker>

#include "ui/qt/options_dialog.h"

namespace spintallies {

NamesPageWidget::NamesPageWidget(AppState& state, FileSystem& files, QWidget* parent)
    : QWidget(parent), state_(state), files_(files), page_(ReadNamesPage(state, files)) {
    setObjectName(QStringLiteral("picOptionsNames"));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("lstRules"));
    list_->setGeometry(6, 4, 302, 60);
    remove_ = new QPushButton(QString::fromUtf8(kRemoveRuleButton), this);
    remove_->setObjectName(QStringLiteral("cmdRemoveRule"));
    remove_->setGeometry(6, 68, 70, 22);
    remove_->setAutoDefault(false);
    problems_ = new QLabel(this);
    problems_->setObjectName(QStringLiteral("lblRuleProblems"));
    problems_->setGeometry(82, 66, 226, 26);
    problems_->setWordWrap(true);
    for (size_t p = 0; p < kNamePresetCount; ++p) {
        const auto preset = static_cast<NamePreset>(p);
        const QString caption = QString::fromStdString(PresetBoxCaption(preset));
        presets_[p] = new QCheckBox(caption, this);
        presets_[p]->setObjectName(QStringLiteral("chkPreset%1").arg(p));
        presets_[p]->setToolTip(caption);
        presets_[p]->setGeometry(6, 94 + static_cast<int>(p) * 21, 302, 20);
        connect(presets_[p], &QCheckBox::toggled, this, [this, preset](bool on) {
            TickPreset(page_, preset, on);
            Show();
        });
    }
    connect(remove_, &QPushButton::clicked, this, [this] {
        const int row = list_->currentRow();
        if (row < 0) return;
        // List rows are filled in the order of NamesPageLines, so the row number serves as the
        // line's index.
        RemoveNamesPageLine(page_, static_cast<size_t>(row));
        Show();
        // Show has cleared the list and with it the selection. Removing row 2 of three leaves two
        // rows, and min(2, 1) selects row 1, the new last one.
        list_->setCurrentRow(std::min(row, list_->count() - 1));
    });
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) { remove_->setEnabled(row >= 0); });
    Show();
}

void NamesPageWidget::Show() {
    // clear() would otherwise emit currentRowChanged in mid-rebuild; with the signal held back,
    // the Remove button is set by hand below.
    const QSignalBlocker blockList(list_);
    list_->clear();
    for (const NamesPageLine& line : NamesPageLines(page_)) list_->addItem(QString::fromStdString(line.text));
    if (list_->count() == 0) {
        list_->addItem(QString::fromUtf8(kNoRulesLine));
        list_->item(0)->setFlags(Qt::NoItemFlags);
    }
    remove_->setEnabled(list_->currentRow() >= 0);
    for (size_t p = 0; p < kNamePresetCount; ++p) {
        // Without the blocker setChecked would emit toggled, which runs TickPreset and Show again
        // from inside this loop.
        const QSignalBlocker block(presets_[p]);
        presets_[p]->setChecked(PresetTicked(page_, static_cast<NamePreset>(p)));
    }
    QStringList problems;
    for (const std::string& p : NamesPageProblems(page_)) problems << QString::fromStdString(p);
    problems_->setText(problems.join(QLatin1Char('\n')));
    problems_->setToolTip(problems_->text());
}

bool NamesPageWidget::Apply() {
    const std::optional<std::string> failure = ApplyNamesPage(page_, state_, files_);
    // Runs on success and on failure, so the controls show page_ as the attempt left it before any
    // message opens.
    Show();
    if (failure) {
        QMessageBox::warning(this, QStringLiteral("SpinTallies"), QString::fromStdString(*failure));
        return false;
    }
    return true;
}

void AddNamesPage(OptionsDialog& dialog, AppState& state, FileSystem& files) {
    // Created without a parent; AddPage makes it a child of the dialog, which then owns both the
    // page and the callback holding this pointer.
    auto* page = new NamesPageWidget(state, files);
    dialog.AddPage(QString::fromUtf8(kNamesPageTitle), QString::fromUtf8(kNamesPageTip), page,
                   [page] { return page->Apply(); });
}

}  // namespace spintallies
