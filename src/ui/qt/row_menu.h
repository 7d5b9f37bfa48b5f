// A chart row's menu in the Linux window (ui/model/row_menu.h): built from
// the model's table, and what the row's own items do.
#pragma once

#include <QMenu>
#include <QTreeWidgetItem>
#include <functional>
#include <string>
#include <vector>

#include "ui/model/row_menu.h"

namespace spintallies {

// Makes `menu` the row menu of the `kind` chart: a row's item calls `onRow`,
// a window's item `onWindow`, with its command.
void FillRowMenu(QMenu& menu, ChartKind kind, const std::function<void(RowCommand)>& onRow,
                 const std::function<void(MenuCommand)>& onWindow);

// The texts of a row, in stored form, the position first.
std::vector<std::string> RowCells(const QTreeWidgetItem& row);

// Does a row's command to the row whose texts (RowCells) were `cells` when
// its menu opened, in a list with `columns`: "Copy" puts its names on the
// clipboard. The other items open dialogs, which the window does.
void RunRowCommand(RowCommand command, const std::vector<ChartColumn>& columns, const std::vector<std::string>& cells);

}  // namespace spintallies
