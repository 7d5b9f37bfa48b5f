/*
 * Filters the events of the chart tree, its viewport and the header's viewport, and turns them
 * into calls of the functions its owner has set. A handled event returns true and goes no further;
 * the others return false and get Qt's usual handling. A header click takes two events, with
 * pressedHeaderSection_ carrying the section from the press to the release.
 */
#include "ui/qt/chart_tree_watch.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <optional>
#include <string>
#include <vector>

#include "ui/model/keys.h"
#include "ui/model/list_text.h"
#include "ui/qt/picture_widgets.h"
#include "ui/qt/qt_keys.h"
#include "ui/qt/qt_text.h"

namespace spintallies {

bool IsMenuKey(const QKeyEvent& e) { return !e.isAutoRepeat() && OpensWindowMenu(KeyPressOf(e)); }

// Works in the viewport's coordinates until the last line maps the point to the screen. The row
// stays empty without a current item, or when that item has no valid rectangle.
QPoint KeyboardMenuPlace(const QTreeWidget& tree) {
    std::optional<Place> row;
    if (QTreeWidgetItem* current = tree.currentItem()) {
        const QRect r = tree.visualItemRect(current);
        if (r.isValid()) row = Place{r.x(), r.y(), r.width(), r.height()};
    }
    const QWidget* rows = tree.viewport();
    const Point at = KeyboardMenuPoint(row, rows->width(), rows->height());
    return rows->mapToGlobal(QPoint(at.x, at.y));
}

ChartTreeWatch::ChartTreeWatch(QTreeWidget* tree, ChartCellDelegate* delegate, const ChartView& view)
    : QObject(tree),
      tree_(tree),
      rows_(tree->viewport()),
      header_(tree->header()),
      headerSections_(tree->header()->viewport()),
      delegate_(delegate),
      view_(view) {
    // Qt sends keys to the tree but mouse and tip events to its viewport, and the header has a
    // viewport of its own, so three filters are needed.
    tree_->installEventFilter(this);
    rows_->installEventFilter(this);
    headerSections_->installEventFilter(this);
}

// The tip of the row under the mouse: the whole row when a cell shows cut.
void ChartTreeWatch::ShowRowTip(const QHelpEvent* e) {
    QTreeWidgetItem* item = tree_->itemAt(e->pos());
    if (!item) {
        QToolTip::hideText();
        return;
    }
    std::vector<std::string> cells;
    bool cut = false;
    for (int c = 0; c < tree_->columnCount(); ++c) {
        cells.push_back(ToCp1252(item->text(c)));
        // Once one cell is cut, the others are no longer measured, but their texts are still
        // collected for the tip.
        cut = cut || delegate_->IsCut(item, c);
    }
    const std::string tip = RowTip(view_.columns, cells, cut);
    if (tip.empty()) {
        QToolTip::hideText();
        return;
    }
    // The row's rectangle makes Qt take the tip away when the mouse leaves that row.
    QToolTip::showText(e->globalPos(), QString::fromUtf8(tip), tree_->viewport(), tree_->visualItemRect(item));
}

bool ChartTreeWatch::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tree_ && event->type() == QEvent::KeyPress) {
        auto* e = static_cast<QKeyEvent*>(event);
        if (const std::optional<ChartCommand> command = ChartCommandOf(KeyPressOf(*e))) {
            e->accept();
            if (chartKey) chartKey(*command);
            return true;
        }
        if (!IsMenuKey(*e)) return false;
        e->accept();
        if (openMenu) openMenu();
        return true;
    }
    if ((watched == tree_ || watched == rows_) && event->type() == QEvent::ContextMenu) {
        // The rows get the mouse's; the list gets the keyboard's (the menu key
        // when a press of it went unheard). One from the header passes on.
        auto* e = static_cast<QContextMenuEvent*>(event);
        if (e->reason() == QContextMenuEvent::Keyboard) {
            if (openMenu) openMenu();
        } else if (watched == rows_) {
            if (rightClick) rightClick(tree_->itemAt(e->pos()), e->globalPos());
        } else {
            return false;
        }
        e->accept();
        return true;
    }
    if (watched == rows_ && event->type() == QEvent::ToolTip) {
        ShowRowTip(static_cast<QHelpEvent*>(event));
        return true;
    }
    // The second press of a quick pair arrives as a double-click. If it were not counted as a
    // press, its release would find -1 and do nothing.
    const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    if (watched != headerSections_ || (!press && event->type() != QEvent::MouseButtonRelease)) return false;
    auto* e = static_cast<QMouseEvent*>(event);
    // The header reports left clicks itself (sectionClicked).
    if (e->button() == Qt::LeftButton || !WorksChartControls(MouseButtonOf(e->button()))) return false;
    const int section = header_->logicalIndexAt(e->position().toPoint());
    if (press) {
        pressedHeaderSection_ = section;
    } else {
        // A press on section 1 released on section 2 does nothing. A point beyond the sections
        // gives -1, which the first test keeps from matching the resting value.
        if (section >= 0 && section == pressedHeaderSection_ && clickHeader) clickHeader(section);
        pressedHeaderSection_ = -1;
    }
    return true;
}

}  // namespace spintallies
