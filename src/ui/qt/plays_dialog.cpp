/*
 * Lists recent plays and lets the person remove one after a question. ShowPlays copies the plays
 * into rows_ and rebuilds the list in the same order, so a row's position in the list is also its
 * index in rows_, which CurrentPlay relies on. The button, the keys caught by eventFilter and the
 * row menu all end in AskToRemove, which keeps at most one question open. A Yes only hands the
 * play's id to removePlay; the list itself changes when ShowPlays is called again.
 */
#include "ui/qt/plays_dialog.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "ui/qt/chart_tree_watch.h"
#include "ui/qt/qt_keys.h"

namespace spintallies {

PlaysDialog::PlaysDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("recentPlays"));
    setWindowTitle(QString::fromUtf8(kRecentPlaysTitle));
    note_ = new QLabel(this);
    note_->setWordWrap(true);
    note_->setVisible(false);
    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("playsList"));
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setAllColumnsShowFocus(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setColumnCount(static_cast<int>(kPlayColumnCount));
    QStringList captions;
    int width = 0;
    for (const PlayColumnShape& shape : kPlayColumns) {
        captions << QString::fromUtf8(shape.caption);
        width += shape.width;
    }
    list_->setHeaderLabels(captions);
    for (size_t c = 0; c < kPlayColumns.size(); ++c) list_->setColumnWidth(static_cast<int>(c), kPlayColumns[c].width);
    list_->header()->setStretchLastSection(true);
    // Key presses reach the list itself, while a right-click reaches its viewport, so eventFilter
    // has to watch both.
    list_->installEventFilter(this);
    list_->viewport()->installEventFilter(this);

    remove_ = new QPushButton(QString::fromUtf8(kRemovePlayButton), this);
    close_ = new QPushButton(QString::fromUtf8(kRecentPlaysClose), this);
    // Push buttons in a QDialog are auto-default, so Enter pressed in the list could otherwise
    // click one of them.
    remove_->setAutoDefault(false);
    close_->setAutoDefault(false);
    rowMenu_ = new QMenu(this);
    rowMenu_->setObjectName(QStringLiteral("mnuPlay"));
    for (const PlayMenuEntry& e : kPlayRowMenu) {
        // The entry is captured by value because the action is triggered long after the loop has
        // ended.
        rowMenu_->addAction(QString::fromUtf8(e.caption), this, [this, e] { RunCommand(e.command); });
    }

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(remove_);
    buttons->addStretch();
    buttons->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note_);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
    resize(width + 40, 420);

    connect(remove_, &QPushButton::clicked, this, [this] { AskToRemove(); });
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    connect(list_, &QTreeWidget::currentItemChanged, this, [this] { remove_->setEnabled(CurrentPlay() != nullptr); });
    remove_->setEnabled(false);
}

void PlaysDialog::ShowPlays(const RecentPlays& plays) {
    const RecentPlayRow* was = CurrentPlay();
    // CurrentPlay points into rows_, so the id is copied out before the assignment below replaces
    // those rows.
    const std::string id = was ? was->id : std::string();
    const auto index = static_cast<size_t>(was ? list_->indexOfTopLevelItem(list_->currentItem()) : 0);
    rows_ = plays.rows;
    list_->clear();
    QList<QTreeWidgetItem*> items;
    for (const RecentPlayRow& row : rows_) {
        QStringList cells;
        for (const std::string& cell : row.cells) cells << QString::fromUtf8(cell);
        items << new QTreeWidgetItem(cells);
    }
    list_->addTopLevelItems(items);
    if (!items.isEmpty()) list_->setCurrentItem(items.value(static_cast<int>(RowToKeepCurrent(rows_, id, index))));
    note_->setText(QString::fromUtf8(plays.note));
    note_->setVisible(!plays.note.empty());
    // Set here as well as on currentItemChanged, since an empty list gets no new current item.
    remove_->setEnabled(CurrentPlay() != nullptr);
}

// Null when no row is current or its index is beyond rows_. The pointer is good only until
// ShowPlays replaces rows_.
const RecentPlayRow* PlaysDialog::CurrentPlay() const {
    QTreeWidgetItem* item = list_->currentItem();
    const int i = item ? list_->indexOfTopLevelItem(item) : -1;
    return i >= 0 && static_cast<size_t>(i) < rows_.size() ? &rows_[static_cast<size_t>(i)] : nullptr;
}

void PlaysDialog::RunCommand(PlayCommand command) {
    switch (command) {
    case PlayCommand::Remove: AskToRemove(); break;
    }
}

void PlaysDialog::AskToRemove() {
    const RecentPlayRow* play = CurrentPlay();
    if (!play) return;
    // The box deletes itself on closing and the QPointer then turns null, so a non-null question_
    // is one still open. Asking again raises it, and it keeps the play it was opened for even if
    // another row is current by now.
    if (question_) {
        question_->raise();
        return;
    }
    // Window-modal, not blocking: the ticks go on while it is asked.
    auto* box = new QMessageBox(QMessageBox::Question, QString::fromUtf8(kRemovePlayQuestionTitle),
                                QString::fromUtf8(RemovePlayQuestion(*play)), QMessageBox::Yes | QMessageBox::No, this);
    box->setObjectName(QStringLiteral("removeQuestion"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setDefaultButton(QMessageBox::Yes);
    box->setEscapeButton(QMessageBox::No);
    // The id is copied because ShowPlays may replace rows_ while the question is open, leaving
    // `play` dangling. An unset removePlay makes Yes do nothing.
    connect(box, &QMessageBox::finished, this, [this, box, id = play->id] {
        if (box->clickedButton() == box->button(QMessageBox::Yes) && removePlay) removePlay(id);
    });
    question_ = box;
    box->open();
}

void PlaysDialog::OpenMenu(MenuAsked asked, QTreeWidgetItem* row, QPoint at) {
    if (!PlayMenuOpens(asked) || !row) return;
    // Made current before the menu opens, because the menu's command acts on CurrentPlay and not
    // on the row passed here.
    list_->setCurrentItem(row);
    rowMenu_->popup(at);
}

bool PlaysDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        auto* e = static_cast<QKeyEvent*>(event);
        if (const std::optional<PlayCommand> command = PlayCommandOfKey(KeyPressOf(*e))) {
            e->accept();
            RunCommand(*command);
            return true;
        }
        // Other keys go on to the list, which moves through its rows with them.
        if (!IsMenuKey(*e)) return false;
        e->accept();
        QTreeWidgetItem* current = list_->currentItem();
        // Scrolled into view before KeyboardMenuPlace is asked where the menu goes.
        if (current) list_->scrollToItem(current);
        OpenMenu(current ? MenuAsked::KeyOnCurrentRow : MenuAsked::KeyWithoutCurrentRow, current,
                 KeyboardMenuPlace(*list_));
        return true;
    }
    if ((watched == list_ || watched == list_->viewport()) && event->type() == QEvent::ContextMenu) {
        auto* e = static_cast<QContextMenuEvent*>(event);
        // A context menu asked for by keyboard belongs to the current row, whatever lies under the
        // mouse.
        if (e->reason() == QContextMenuEvent::Keyboard) {
            QTreeWidgetItem* current = list_->currentItem();
            OpenMenu(current ? MenuAsked::KeyOnCurrentRow : MenuAsked::KeyWithoutCurrentRow, current,
                     KeyboardMenuPlace(*list_));
        } else if (watched == list_->viewport()) {
            // itemAt expects viewport coordinates, which pos() gives only for an event sent to the
            // viewport; hence the split by `watched`.
            QTreeWidgetItem* row = list_->itemAt(e->pos());
            OpenMenu(row ? MenuAsked::RightClickOnRow : MenuAsked::RightClickOnListSpace, row, e->globalPos());
        } else {
            return false;
        }
        e->accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace spintallies
