// "Recent plays…" in the Linux program: the latest plays of the journal,
// newest first, with a line above them when some are not listed; "Remove this
// play" (the button, Delete, or the row's menu from a right-click, Shift+F10
// or the menu key) asks first, naming the play, then hands the play on.
// What is listed, asked and told is ui/model/recent_plays.h's.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <functional>
#include <string>
#include <vector>

#include "ui/model/recent_plays.h"

namespace spintallies {

class PlaysDialog : public QDialog {
public:
    explicit PlaysDialog(QWidget* parent);

    // Shows these plays; the play current before stays current (RowToKeepCurrent).
    void ShowPlays(const RecentPlays& plays);

    // Run with the play's id once the person said Yes to removing it.
    std::function<void(const std::string& id)> removePlay;

    // What the tests look at.
    QTreeWidget* List() const { return list_; }
    QLabel* Note() const { return note_; }
    QPushButton* RemoveButton() const { return remove_; }
    QPushButton* CloseButton() const { return close_; }
    QMenu* RowMenu() const { return rowMenu_; }
    QPointer<QMessageBox> Question() const { return question_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The current row's question; Yes removes it.
    void AskToRemove();
    void RunCommand(PlayCommand command);
    void OpenMenu(MenuAsked asked, QTreeWidgetItem* row, QPoint at);
    const RecentPlayRow* CurrentPlay() const;

    std::vector<RecentPlayRow> rows_;
    QLabel* note_ = nullptr;
    QTreeWidget* list_ = nullptr;
    QPushButton* remove_ = nullptr;
    QPushButton* close_ = nullptr;
    QMenu* rowMenu_ = nullptr;
    QPointer<QMessageBox> question_;
};

}  // namespace spintallies
