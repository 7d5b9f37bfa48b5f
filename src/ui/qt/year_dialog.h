// "Year in review…" in the Linux program: the year to review (each year with
// plays, newest first, then all time), "Open in browser", "Save as…" (the
// system's save chooser, opening where the last page was saved) and Close.
// What is offered and written is ui/model/year_in_review.h's.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <functional>
#include <vector>

#include "ui/model/year_in_review.h"

namespace spintallies {

class YearDialog : public QDialog {
public:
    // `saveFolder` is where the save chooser opens, and becomes the folder of
    // each page saved; it must outlive the dialog.
    YearDialog(QWidget* parent, std::vector<ReviewChoice> choices, size_t shown, QString& saveFolder);

    // Run with the choice on "Open in browser", and with the choice and the
    // path chosen once the save chooser is accepted.
    std::function<void(const ReviewChoice&)> openPage;
    std::function<void(const ReviewChoice&, const QString& path)> savePage;

    ReviewChoice Chosen() const;

    // What the tests look at.
    QComboBox* Years() const { return years_; }
    QPushButton* OpenButton() const { return open_; }
    QPushButton* SaveButton() const { return save_; }
    QPushButton* CloseButton() const { return close_; }
    QPointer<QFileDialog> SaveChooser() const { return chooser_; }

private:
    void ChooseWhereToSave();

    std::vector<ReviewChoice> choices_;
    QString& saveFolder_;
    QComboBox* years_ = nullptr;
    QPushButton* open_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* close_ = nullptr;
    QPointer<QFileDialog> chooser_;
};

}  // namespace spintallies
