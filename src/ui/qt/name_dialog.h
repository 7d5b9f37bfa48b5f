// The rename and never-count dialogs of a chart row in the Linux window: the
// fields, boxes and sentences of ui/model/name_edit_dialog.h, the sentence and
// OK renewed at each change from the table in memory.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <vector>

#include "stats/song_table.h"
#include "ui/model/name_edit_dialog.h"

namespace spintallies {

class NameEditDialog : public QDialog {
public:
    // The table is read at each change; it outlives the dialog (the program's).
    NameEditDialog(const NameDialog& dialog, const SongTable& table, QWidget* parent);

    // The dialog as the person has left it.
    const NameDialog& Dialog() const { return dialog_; }

    // What the tests look at: the fields in NameDialogFields' order.
    const std::vector<QLineEdit*>& Fields() const { return fields_; }
    QCheckBox* OnlyByBox() const { return onlyBy_; }
    QCheckBox* KeepRuleBox() const { return keepRule_; }
    QCheckBox* HistoryBox() const { return history_; }
    QLabel* Summary() const { return summary_; }
    QPushButton* OkButton() const { return ok_; }

private:
    // Takes in the controls and shows what follows from them.
    void Renew();

    NameDialog dialog_;
    const SongTable& table_;
    std::vector<NameFieldShape> shapes_;
    std::vector<QLineEdit*> fields_;
    QCheckBox* onlyBy_ = nullptr;
    QCheckBox* keepRule_ = nullptr;
    QCheckBox* history_ = nullptr;
    QLabel* question_ = nullptr;
    QLabel* warning_ = nullptr;
    QLabel* summary_ = nullptr;
    QPushButton* ok_ = nullptr;
};

}  // namespace spintallies
