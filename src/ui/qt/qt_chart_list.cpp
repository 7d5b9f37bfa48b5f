/*
 * Fills a tree widget it does not own with chart rows, turning stored-form text into Qt's on the
 * way. AddRow appends a row with its first column, and SetCell then fills the others by row
 * number.
 */
#include "ui/qt/qt_chart_list.h"

#include <QHeaderView>

#include "ui/qt/qt_text.h"

namespace spintallies {

QtChartList::QtChartList(QTreeWidget* tree, const std::array<QIcon, 5>& movement)
    : tree_(tree), movement_(movement) {}

void QtChartList::Clear() { tree_->clear(); }

void QtChartList::AddRow(const std::string& text, MovementImage image) {
    auto* item = new QTreeWidgetItem(tree_);
    item->setText(0, FromCp1252(text));
    if (image != MovementImage::None) item->setIcon(0, movement_[static_cast<size_t>(image)]);
}

void QtChartList::SetCell(int row, int cell, const std::string& text) {
    // Rows count from 1 here and from 0 in the tree, so row 3 is item 2. A row that does not exist
    // is ignored, as is cell 0, which AddRow writes.
    QTreeWidgetItem* item = tree_->topLevelItem(row - 1);
    if (!item || cell < 1) return;
    item->setText(cell, FromCp1252(text));
}

void QtChartList::Refresh() { tree_->viewport()->update(); }

void QtChartList::ApplyColumns(const std::vector<ChartColumn>& columns) {
    const int count = static_cast<int>(columns.size());
    tree_->setColumnCount(count);
    QStringList captions;
    for (const ChartColumn& c : columns) captions << FromCp1252(c.caption);
    tree_->setHeaderLabels(captions);
    for (int i = 0; i < count; ++i) tree_->header()->resizeSection(i, columns[static_cast<size_t>(i)].width);
}

}  // namespace spintallies
