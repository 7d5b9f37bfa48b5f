/*
 * Offers the review choices in a combo box and hands the one picked to the owner's callbacks.
 * Opening calls openPage at once; saving goes through a file chooser that runs without blocking,
 * and savePage follows only when a path is accepted. Either callback may be left unset, and the
 * button then has no page to hand over. The save folder is the caller's own string, so it carries
 * over to the next dialog.
 */
#include "ui/qt/year_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace spintallies {

YearDialog::YearDialog(QWidget* parent, std::vector<ReviewChoice> choices, size_t shown, QString& saveFolder)
    : QDialog(parent), choices_(std::move(choices)), saveFolder_(saveFolder) {
    setWindowTitle(QString::fromUtf8(kYearDialogTitle));
    years_ = new QComboBox(this);
    for (const ReviewChoice& c : choices_) years_->addItem(QString::fromStdString(ReviewChoiceCaption(c)));
    // An index past the end leaves the first entry current, as the combo box selects it when it is
    // added.
    if (shown < choices_.size()) years_->setCurrentIndex(static_cast<int>(shown));
    open_ = new QPushButton(QString::fromUtf8(kYearDialogOpen), this);
    save_ = new QPushButton(QString::fromUtf8(kYearDialogSave), this);
    close_ = new QPushButton(QString::fromUtf8(kYearDialogClose), this);
    open_->setDefault(true);

    auto* form = new QFormLayout;
    form->addRow(QString::fromUtf8(kYearDialogLabel), years_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(open_);
    buttons->addWidget(save_);
    buttons->addStretch();
    buttons->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(open_, &QPushButton::clicked, this, [this] {
        if (openPage && !choices_.empty()) openPage(Chosen());
    });
    connect(save_, &QPushButton::clicked, this, [this] { ChooseWhereToSave(); });
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
}

ReviewChoice YearDialog::Chosen() const {
    const int i = years_->currentIndex();
    // An empty combo box has index -1, which gives a default choice rather than a read outside the
    // vector.
    return i >= 0 && static_cast<size_t>(i) < choices_.size() ? choices_[static_cast<size_t>(i)] : ReviewChoice{};
}

void YearDialog::ChooseWhereToSave() {
    if (choices_.empty()) return;
    // The chooser deletes itself on closing, which sets this QPointer to null; while it is set, a
    // second click brings the open chooser forward.
    if (chooser_) {
        chooser_->raise();
        chooser_->activateWindow();
        return;
    }
    // Read once and captured by value below, so the suggested file name and the page saved belong
    // to the same choice.
    const ReviewChoice choice = Chosen();
    const QString name = QString::fromStdString(ReviewFileName(choice));
    const QString start = saveFolder_.isEmpty() ? name : QDir(saveFolder_).filePath(name);
    const QString filter = QString::fromUtf8(kSaveReviewFilterCaption) + QStringLiteral(" (") +
                           QString::fromUtf8(kSaveReviewFilterPattern) + QStringLiteral(")");
    chooser_ = new QFileDialog(this, QString::fromUtf8(kSaveReviewTitle), start, filter);
    chooser_->setAcceptMode(QFileDialog::AcceptSave);
    chooser_->setFileMode(QFileDialog::AnyFile);
    // Added to a name typed without a suffix: "review" becomes "review.html".
    chooser_->setDefaultSuffix(QStringLiteral("html"));
    chooser_->setAttribute(Qt::WA_DeleteOnClose);
    connect(chooser_, &QFileDialog::fileSelected, this, [this, choice](const QString& path) {
        if (path.isEmpty()) return;
        saveFolder_ = QFileInfo(path).absolutePath();  // the next page is saved here too
        if (savePage) savePage(choice, path);
    });
    // Returns at once; a cancelled chooser emits no fileSelected, so the folder stays as it was.
    chooser_->open();
}

}  // namespace spintallies
