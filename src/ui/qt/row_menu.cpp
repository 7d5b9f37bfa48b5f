/*
 * Builds a chart row's menu from the model's table and carries out the copy command. RowCells
 * takes a row's texts as plain strings, so RunRowCommand needs neither the tree nor the item any
 * more.
 */
#include "ui/qt/row_menu.h"

#include <QClipboard>
#include <QGuiApplication>

#include "ui/qt/qt_text.h"

namespace spintallies {

void FillRowMenu(QMenu& menu, ChartKind kind, const std::function<void(RowCommand)>& onRow,
                 const std::function<void(MenuCommand)>& onWindow) {
    // The menu is reused, so the items of the previous filling go first.
    menu.clear();
    for (const PopupItem& item : RowMenu(kind)) {
        const QString caption = QString::fromUtf8(item.caption);
        switch (item.kind) {
        case PopupItemKind::Row:
            // The callback and command are captured by value because the action outlives both this
            // call and the loop's item.
            menu.addAction(caption, &menu, [onRow, command = item.row] { onRow(command); });
            break;
        case PopupItemKind::Separator:
            menu.addSeparator();
            break;
        case PopupItemKind::Window:
            menu.addAction(caption, &menu, [onWindow, command = item.window] { onWindow(command); });
            break;
        }
    }
}

std::vector<std::string> RowCells(const QTreeWidgetItem& row) {
    std::vector<std::string> cells;
    for (int c = 0; c < row.columnCount(); ++c) cells.push_back(ToCp1252(row.text(c)));
    return cells;
}

void RunRowCommand(RowCommand command, const std::vector<ChartColumn>& columns, const std::vector<std::string>& cells) {
    switch (command) {
    case RowCommand::Copy:
        // The copied text is read as UTF-8, whereas the cells handed in are in stored form.
        QGuiApplication::clipboard()->setText(QString::fromUtf8(RowCopyText(columns, cells)));
        break;
    default:  // the name dialogs: the window opens them (MainWindow::OpenNameDialog)
        break;
    }
}

}  // namespace spintallies
