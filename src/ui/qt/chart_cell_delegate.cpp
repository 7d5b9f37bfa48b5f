/*
 * Draws the cells of the chart list and answers whether a cell's text had to be shortened.
 * Painting and IsCut each fill a style option from the model and hand it to Fit, so the tip and
 * the drawn cell agree as long as both options carry the same rectangle and font. Column 0 takes a
 * path of its own, which places picture and number by hand and leaves the text whole.
 */
#include "ui/qt/chart_cell_delegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <string>

#include "ui/model/list_text.h"
#include "ui/model/skin_geometry.h"

namespace spintallies {

namespace {

// Cutting works on code points, so a character that takes two units in a QString is not split in
// half.
std::u32string CodePoints(const QString& text) {
    const QList<uint> ucs4 = text.toUcs4();
    return std::u32string(ucs4.begin(), ucs4.end());
}

QString FromCodePoints(const std::u32string& text) {
    return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
}

const QStyle* StyleOf(const QStyleOptionViewItem& option) {
    return option.widget ? option.widget->style() : QApplication::style();
}

}  // namespace

ChartCellDelegate::ChartCellDelegate(QTreeWidget* tree) : QStyledItemDelegate(tree), tree_(tree) {}

ChartCellDelegate::Shown ChartCellDelegate::Fit(const QStyleOptionViewItem& option) const {
    const QStyle* style = StyleOf(option);
    // The style draws the text inside its rectangle less a margin on either side.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &option, option.widget);
    // The margin comes off both sides: a style metric of 2 gives a margin of 3, and a text
    // rectangle 100 wide then has room for 94.
    const int room = textRect.width() - 2 * margin;
    const QFontMetrics metrics(option.font);
    const TextWidth width = [&metrics](std::u32string_view t) {
        return static_cast<int32_t>(metrics.horizontalAdvance(FromCodePoints(std::u32string(t))));
    };
    const std::u32string whole = CodePoints(option.text);
    const std::u32string shown = FitCellText(whole, room, width);
    return {FromCodePoints(shown), shown != whole};
}

void ChartCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    if (index.column() == 0) {
        PaintPosition(painter, opt);
        return;
    }
    opt.text = Fit(opt).text;
    opt.textElideMode = Qt::ElideNone;  // already cut here, between letters
    StyleOf(opt)->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
}

// The position cell as the Windows list draws it: the movement picture at
// its place, the number right after it, never cut (the style's own margins
// around a picture leave room for one digit only).
void ChartCellDelegate::PaintPosition(QPainter* painter, const QStyleOptionViewItem& option) const {
    // The style still draws the cell's background and selection, so column 0 looks like the
    // others. Text and icon are taken out first, or they would appear twice.
    QStyleOptionViewItem background = option;
    background.text.clear();
    background.icon = QIcon();
    background.features &= ~QStyleOptionViewItem::HasDecoration;
    StyleOf(option)->drawControl(QStyle::CE_ItemViewItem, &background, painter, option.widget);
    const QRect cell = option.rect;
    painter->save();
    painter->setClipRect(cell);
    if (!option.icon.isNull()) {
        const QRect picture(cell.left() + kMovementPictureLeft, cell.top() + (cell.height() - kMovementCellHeight) / 2,
                            kMovementCellWidth, kMovementCellHeight);
        option.icon.paint(painter, picture);
    }
    const bool selected = option.state & QStyle::State_Selected;
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(option.font);
    painter->drawText(cell.adjusted(kPositionTextLeft, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, option.text);
    painter->restore();
}

// The item must be a top-level one. For another, indexOfTopLevelItem gives -1, the index is
// invalid and the answer is false.
bool ChartCellDelegate::IsCut(QTreeWidgetItem* item, int column) const {
    if (column == 0) return false;  // a position is never cut
    const QModelIndex index = tree_->model()->index(tree_->indexOfTopLevelItem(item), column);
    if (!index.isValid()) return false;
    // The cell as the list lays it out.
    QStyleOptionViewItem opt;
    opt.initFrom(tree_->viewport());
    opt.widget = tree_;
    opt.font = tree_->font();
    opt.fontMetrics = QFontMetrics(opt.font);
    opt.decorationSize = tree_->iconSize();
    opt.decorationPosition = QStyleOptionViewItem::Left;
    opt.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    // initFrom has put the whole viewport's rectangle here; Fit needs the cell's own.
    opt.rect = tree_->visualRect(index);
    // Comes after the defaults, because the model's text and any font set for this cell must win
    // over them.
    initStyleOption(&opt, index);
    return Fit(opt).cut;
}

}  // namespace spintallies
