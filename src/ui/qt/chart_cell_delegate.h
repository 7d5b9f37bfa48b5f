// The cells of the Linux chart list: a text too long for its column shows cut
// at the end with "…" between two letters (ui/model/list_text.h), measured in
// the list's font.
#pragma once

#include <QStyledItemDelegate>
#include <QTreeWidget>

namespace spintallies {

class ChartCellDelegate : public QStyledItemDelegate {
public:
    explicit ChartCellDelegate(QTreeWidget* tree);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Whether the cell of `item` in `column` shows shortened where it is now.
    bool IsCut(QTreeWidgetItem* item, int column) const;

private:
    struct Shown {
        QString text;
        bool cut = false;
    };
    // What the cell drawn with `option` (its text and place filled in) shows.
    Shown Fit(const QStyleOptionViewItem& option) const;
    void PaintPosition(QPainter* painter, const QStyleOptionViewItem& option) const;

    QTreeWidget* tree_;
};

}  // namespace spintallies
