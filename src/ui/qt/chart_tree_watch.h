// What the chart list hears beyond Qt's own handling: Shift+F10 and the menu
// key open a menu under the current row, a right-click one at the mouse
// (ui/model/row_menu.h says which); the chart window's keys
// (ui/model/keys.h) switch and page the charts; the tip of a row shows
// the whole row when a cell of it shows cut; a middle or right click on a
// header section (pressed and released on the same one) switches charts as a
// left click does, and the list shows no menu of its own for it.
#pragma once

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QObject>
#include <QPoint>
#include <QTreeWidget>
#include <functional>

#include "ui/model/chart_view.h"
#include "ui/qt/chart_cell_delegate.h"

namespace spintallies {

// Whether a key press opens a menu (not a repeat of one).
bool IsMenuKey(const QKeyEvent& e);

// Where a menu opens from the keyboard, on the screen: below the
// current row when it shows, at the rows' top-left corner otherwise.
QPoint KeyboardMenuPlace(const QTreeWidget& tree);

class ChartTreeWatch : public QObject {
public:
    // Watches `tree` (its keys, its rows' tips, its header's clicks) for as
    // long as it lives; `view` gives the columns the tips name.
    ChartTreeWatch(QTreeWidget* tree, ChartCellDelegate* delegate, const ChartView& view);

    std::function<void()> openMenu;               // a key opened a menu
    // A right-click on the rows, at `at` on the screen: on `row`, or below the
    // rows (null).
    std::function<void(QTreeWidgetItem* row, QPoint at)> rightClick;
    std::function<void(int section)> clickHeader;  // a middle or right click on a section
    std::function<void(ChartCommand)> chartKey;    // a key of the chart window (ChartCommandOf)

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowRowTip(const QHelpEvent* e);

    // Looked at by address only: the filter also hears the list's parts while
    // the list is being destroyed.
    QTreeWidget* tree_;
    QObject* rows_;            // the tree's viewport
    QHeaderView* header_;
    QObject* headerSections_;  // the header's viewport
    ChartCellDelegate* delegate_;
    const ChartView& view_;
    int pressedHeaderSection_ = -1;  // the section a middle or right press began on
};

}  // namespace spintallies
